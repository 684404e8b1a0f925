// KILL, NAME, CHDIR, MKDIR, RMDIR, the existence tests and FILES's entries.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "runtime/files/file_system_statements.h"
#include "tests/files/files_fixture.h"
#include "tests/screen/screen_fixture.h"

using namespace basicrt::internal;

namespace {
using FileSystemTest = FilesTest;

TEST_F(FileSystemTest, KillDeletesWhatMatches) {
  for (const char* f : {"a.TMP", "b.TMP", "c.TMP", "keep.TXT", "a.tmp"}) write(f, "x");
  mkdir(path("dir.TMP").c_str(), 0777);
  // "*.TMP" also matches the folder dir.TMP, but only the three files are deleted and counted, and
  // a.tmp survives because the match is case-sensitive.
  EXPECT_EQ(kill_files(name("*.TMP")), 3);
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(access(path("a.tmp").c_str(), F_OK), 0) << "names are case-sensitive";
  EXPECT_EQ(access(path("keep.TXT").c_str(), F_OK), 0);
  EXPECT_EQ(kill_files(name("*.TMP")), 0);
  // Once the three files are gone, only the folder matches, which counts as no file and sets error
  // 53.
  EXPECT_EQ(take_error(), 53u) << "only a folder matches";
  EXPECT_EQ(kill_files(name("none?.*")), 0);
  EXPECT_EQ(take_error(), 53u);
  // A program path: backslashes and a drive letter.
  std::string dos = "C:" + folder + "\\a.tm?";
  // The temp folder written with backslashes and a "C:" prefix still resolves, so "a.tm?" deletes
  // a.tmp and returns 1.
  for (char& c : dos) if (c == '/') c = '\\';
  EXPECT_EQ(kill_files(bstr(dos)), 1);
  // A NUL inside the pattern sets error 64 and deletes nothing.
  EXPECT_EQ(kill_files(bstr(std::string("kee\0*", 5))), 0);
  EXPECT_EQ(take_error(), 64u);
  // While the program holds keep.TXT open, KILL refuses it with error 55.
  file_open(name("keep.TXT"), 3, 0, 0, 1, 0, false);
  EXPECT_EQ(kill_files(name("keep.*")), 0);
  EXPECT_EQ(take_error(), 55u) << "a file this program holds open";
}

TEST_F(FileSystemTest, NameNeverReplacesAFile) {
  write("old", "old");
  write("other", "other");
  rename_file(name("missing"), name("x"));
  EXPECT_EQ(take_error(), 53u);
  // Renaming onto an existing name sets error 5 and leaves both files as they were.
  rename_file(name("old"), name("other"));
  EXPECT_EQ(take_error(), 5u);
  EXPECT_EQ(read("other"), "other");
  EXPECT_EQ(read("old"), "old");
  rename_file(name("old"), name("new"));
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(read("new"), "old");
  // A NUL in the new name sets error 64, and the file keeps its old name.
  rename_file(name("new"), bstr(path("n") + std::string("\0x", 2)));
  EXPECT_EQ(take_error(), 64u);
  EXPECT_EQ(read("new"), "old");
}

TEST_F(FileSystemTest, DirectoriesAndExistence) {
  make_directory(name("docs"));
  EXPECT_EQ(take_error(), 0u);
  make_directory(name("docs"));
  // A second MKDIR of the same name sets 75; a missing parent sets 76.
  EXPECT_EQ(take_error(), 75u);
  make_directory(name("no/such"));
  EXPECT_EQ(take_error(), 76u);
  write("docs/f", "x");
  // A folder that still holds a file cannot be removed: error 75, and the folder stays.
  remove_directory(name("docs"));
  EXPECT_EQ(take_error(), 75u);
  // Both tests return -1 for true and 0 for false; file_exists gives 0 for a folder.
  EXPECT_EQ(directory_exists(name("docs")), -1);
  EXPECT_EQ(file_exists(name("docs")), 0);
  EXPECT_EQ(file_exists(name("docs/f")), -1);
  EXPECT_EQ(file_exists(name("docs/g")), 0);
  change_directory(name("missing"));
  EXPECT_EQ(take_error(), 76u);
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  change_directory(name("docs"));
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(file_exists(bstr("f")), -1);
  // Restores the process's folder, which change_directory altered, so later tests resolve names as
  // before.
  ASSERT_EQ(chdir(here), 0);
  remove_directory(name("missing"));
  EXPECT_EQ(take_error(), 76u);
}

TEST(FilesEntry, EightThreeLayout) {
  struct Case {
    const char* name;
    bool directory;
    const char* entry;
  } cases[] = {
      {"docs", true, "DOCS        <DIR> "},
      {"readme.txt", false, "README  .TXT      "},
      {"AUTOEXEC.BAT", false, "AUTOEXEC.BAT      "},
      {".", true, "        .   <DIR> "},
      {"..", true, "        ..  <DIR> "},
      {"a.backup", false, "A.BACKUP          "},
      {"a-long-file-name.text", false, "A-LONG-FILE-NAME.TEXT      "},
  };
  // Names that fit 8.3 get an eight-column uppercased name and a four-column extension with its
  // dot, then "<DIR> " or six spaces; longer names are written whole, so the entry widens.
  for (const Case& c : cases) EXPECT_EQ(files_entry(c.name, c.directory), c.entry) << c.name;
}
}  // namespace

namespace {
class FilesListing : public ScreenTest {
 protected:
  std::string row_text(int row) {
    std::string s;
    // Takes each cell's low byte as its character, over all 80 columns of the row.
    for (int column = 1; column <= 80; ++column) s.push_back(static_cast<char>(cell(dest_image, row, column) & 0xFF));
    return s;
  }
};

TEST_F(FilesListing, DirectoryLineEntriesAndFreeSpace) {
  char pattern[] = "/tmp/files_list_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string folder = pattern;
  ASSERT_EQ(mkdir((folder + "/docs").c_str(), 0777), 0);
  FILE* f = std::fopen((folder + "/readme.txt").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // Row 1 holds the current folder in upper case, row 2 the entries and row 3 the free space.
  list_files(text(folder + "\\"), true);
  EXPECT_EQ(pending_error(), 0u);
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  std::string current = here;
  for (char& c : current) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(row_text(1).substr(0, current.size() + 1), current + " ");
  std::string entries = row_text(2);
  for (const char* entry : {"DOCS        <DIR> ", "README  .TXT      ", "        .   <DIR> ", "        ..  <DIR> "})
    EXPECT_NE(entries.find(entry), std::string::npos) << entry;
  std::string free_line = row_text(3);
  EXPECT_EQ(free_line[0], ' ');
  EXPECT_NE(free_line.find(" Bytes free"), std::string::npos) << free_line;
  list_files(text(folder + "/*.none"), true);
  EXPECT_EQ(pending_error(), 53u);
  // A pattern matching nothing sets error 53, yet the current-folder line is still printed first,
  // on row 4.
  EXPECT_EQ(row_text(4).substr(0, current.size()), current) << "the directory line comes first";
  clear_error();
  std::string command = "rm -rf '" + folder + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}
}  // namespace
