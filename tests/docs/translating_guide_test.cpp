// docs/translating.md against the code: every C++ block of the guide (each
// part between empty lines) is cut word for word from a program that is built with the tests
// (tests/programs/guide_shape.cpp, guide_forms.cpp), and both programs run.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace {

std::string trimmed(const std::string& line) {
  size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  size_t last = line.find_last_not_of(" \t\r");
  return line.substr(first, last - first + 1);
}

// The non-empty lines of a text, each without its indentation.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!trimmed(line).empty()) lines.push_back(trimmed(line));
  return lines;
}

// The paragraphs (parts between empty lines) of the guide's C++ blocks.
std::vector<std::vector<std::string>> cpp_paragraphs(const std::string& guide) {
  std::vector<std::vector<std::string>> paragraphs;
  std::istringstream in(guide);
  bool inside = false, fresh = true;
  for (std::string line; std::getline(in, line);) {
    const std::string t = trimmed(line);
    if (!inside && t == "```cpp") {
      inside = fresh = true;
    } else if (inside && t == "```") {
      inside = false;
    } else if (inside && t.empty()) {
      fresh = true;
    } else if (inside) {
      if (fresh) paragraphs.emplace_back();
      fresh = false;
      paragraphs.back().push_back(t);
    }
  }
  return paragraphs;
}

bool holds(const std::vector<std::string>& program, const std::vector<std::string>& block) {
  for (size_t start = 0; start + block.size() <= program.size(); ++start) {
    size_t i = 0;
    while (i < block.size() && program[start + i] == block[i]) ++i;
    if (i == block.size()) return true;
  }
  return false;
}

TEST(TranslatingGuide, EveryCodeBlockIsCutFromAProgramThatIsBuilt) {
  const std::string root = TEST_SOURCE_DIR;
  const auto blocks = cpp_paragraphs(read_file(root + "/docs/translating.md"));
  const auto shape = lines_of(read_file(root + "/tests/programs/guide_shape.cpp"));
  const auto forms = lines_of(read_file(root + "/tests/programs/guide_forms.cpp"));
  ASSERT_GE(blocks.size(), 16u);
  for (const auto& block : blocks) {
    std::string text;
    for (const std::string& line : block) text += line + "\n";
    EXPECT_TRUE(holds(shape, block) || holds(forms, block)) << "a block of the guide that no program holds:\n" << text;
  }
}

TEST(TranslatingGuide, TheFormsRunAsTheGuideSays) {
  const std::string folder = temp_path("guide-forms");
  ASSERT_EQ(shell("mkdir -p " + folder), 0);
  std::string output;
  int status = shell("cd " + folder + " && env -u DISPLAY SDL_VIDEODRIVER=dummy BASICRT_KEEP_FOLDER=1 timeout 60 " +
                         program_path("guide_forms"),
                     &output);
  shell("rm -rf " + folder);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(output,
            "swap 2 1\n"                      // SWAP I%, J% of 1 and 2
            "name ABC- 7\n"                   // LEFT$(A$, 3) + "-" + STR$(N%)
            "library 1 30 5 12 A, B 1500 \"text\",12\n"  // DIM, READ and WRITE # of the guide
            "total 66 count 11 x 6\n"         // FOR adds 55, line 40 COUNT%; GOSUB and line 30; WHILE
            "err-erl 53020\n"                 // ERR 53 in line 20, seen by the handler
            "input Ann L\n"                   // INPUT, then INKEY$ and INPUT$(1)
            "record ANN  42\n"                // PUT #1 and GET #1 of the record
            "line text\n");                   // PRINT #2 and LINE INPUT #2
}

// The program's shape: it starts, shows its text and waits at END until it
// is told to stop.
TEST(TranslatingGuide, TheShapeRunsUntilItsEnd) {
  ChildResult r = run_program("guide_shape", {}, {}, 30, [](pid_t pid, const std::string&) {
    sleep(2);
    kill(pid, SIGTERM);
  });
  EXPECT_EQ(r.status, 0) << r.errors;
}

// The runtime's names live in their namespace: a program's own new_line and
// PI, in an unnamed namespace as the guide advises, build and are the ones called.
TEST(TranslatingGuide, AProgramsOwnNamesHideTheRuntimes) {
  std::string screen = temp_path("own_names") + ".txt";
  ChildResult r = run_program("own_names", {}, {"BASICRT_HEADLESS=1", "BASICRT_KEYS=", "BASICRT_SCRIPT_END=close",
                                                "BASICRT_SCREEN_TEXT=" + screen}, 30);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(read_file(screen).substr(0, 10), "OWN NAMES\n");
  std::remove(screen.c_str());
}

}  // namespace
