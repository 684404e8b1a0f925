// Statements on names in the file system.
#include "runtime/files/file_system_statements.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/module_path.h"
#include "platform/plain_files.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/files/stream_table.h"
#include "runtime/screen/text_cursor.h"
#include "runtime/screen/text_output.h"
#include "runtime/text/number_text.h"

namespace basicrt::internal {

namespace {
// BASIC error numbers that these statements raise. 75 also covers MKDIR on a name that already
// exists and RMDIR on a directory that is not empty.
constexpr int32_t ERR_ILLEGAL_CALL = 5;
constexpr int32_t ERR_FILE_NOT_FOUND = 53;
constexpr int32_t ERR_ALREADY_OPEN = 55;
constexpr int32_t ERR_BAD_FILE_NAME = 64;
constexpr int32_t ERR_ACCESS = 75;
constexpr int32_t ERR_PATH_NOT_FOUND = 76;

// The name as a path of this system; false (error 64 raised) when it holds a NUL.
bool native_name(const BasicString* s, std::string* path) {
  // A zero-length name skips the NUL search. NAME, CHDIR, MKDIR, RMDIR and the existence tests
  // check the resulting empty path themselves, while KILL lists with an empty directory and
  // pattern.
  auto length = static_cast<size_t>(s->length);
  if (length > 0 && std::memchr(s->data, 0, length) != nullptr) {
    raise_error(ERR_BAD_FILE_NAME);
    return false;
  }
  *path = platform_native_path(reinterpret_cast<const char*>(s->data), length);
  return true;
}

// Splits a pattern of this system after its last slash.
void split_pattern(const std::string& pattern, std::string* directory, std::string* name) {
  // For example, "dir/a*.txt" gives directory "dir/" and name "a*.txt". With no slash, the
  // directory is empty and the whole pattern is the name. The slash stays on the directory, so
  // kill_files can form a full path as directory + entry name.
  size_t slash = pattern.find_last_of('/');
  *directory = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
  *name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
}

// Whether a stream of this program holds the file open (deleting it then
// fails, as it must not vanish under the program).
bool held_open(const std::string& path) {
  // A path whose identity cannot be read counts as not held. Matching is by device and inode, so
  // another spelling of the same file is found too. Serial streams are skipped because they name
  // no file.
  PlatformFileId id{};
  if (platform_path_identity(path.c_str(), &id) != 0) return false;
  for (const StreamRecord& s : stream_table) {
    if (s.in_use && !stream_is_serial(s) && s.file_device == id.device && s.file_inode == id.inode) return true;
  }
  return false;
}

// errno values that mean the system refused or the file was busy. KILL turns them into error 55,
// NAME into error 75.
bool denied(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == EBUSY || error == ETXTBSY;
}

// Only ASCII a-z is changed; every other byte, including those of multibyte characters, stays as
// it is.
void upper(std::string& s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
}

// Temporaries made after `mark` are freed once the text is printed, so each call leaves the
// temporary count where it found it.
void print_text(const std::string& text, bool new_line) {
  uint32_t mark = temp_count;
  BasicString* s = string_from_literal(text.data(), static_cast<int32_t>(text.size()));
  if (!new_line) fit_print_width(s);
  print_string(s, new_line);
  free_temporaries(mark, 0);
}
}  // namespace

std::string files_entry(const std::string& name, bool is_directory) {
  std::string entry = name;
  upper(entry);
  // For example, "readme.txt" becomes "README.TXT" padded to 12 bytes. The point is at 6 and the
  // extension is 3 long, so ".TXT" moves to places 8 to 11 and places 6 and 7 are blanked, giving
  // "README  .TXT". ".." has a second point, so it takes the fixed form instead. Names of 12 or
  // more bytes are not padded, so their entry is longer than 18.
  if (entry.size() <= 11) {
    entry.resize(12, ' ');
    size_t point = name.find('.');
    size_t extension = point == std::string::npos ? 0 : name.size() - point - 1;
    // Names in 8.3 form put their extension in the last four places; a
    // longer extension or a later point keeps the name as it is.
    if (point != std::string::npos && point <= 7 && extension <= 3 && name.find('.', point + 1) == std::string::npos) {
      std::string moved = entry.substr(point, 4);
      for (size_t i = point; i < 8; ++i) entry[i] = ' ';
      entry.replace(8, 4, moved);
    } else if (name == "..") {
      entry = "        ..  ";
    }
  }
  entry += is_directory ? "<DIR> " : "      ";
  return entry;
}

// Matching entries are deleted in listing order, and directories are passed over. The first
// failure raises its error and returns the count deleted so far; those deletions stay done. No
// match, or only directories, gives error 53.
int32_t kill_files(BasicString* pattern) {
  if (error_pending()) return 0;
  std::string path;
  if (!native_name(pattern, &path)) return 0;
  std::string directory, name;
  split_pattern(path, &directory, &name);
  std::vector<DirectoryEntry> entries;
  platform_list_directory(directory, name, &entries);
  int32_t deleted = 0;
  for (const DirectoryEntry& e : entries) {
    if (e.is_directory) continue;
    std::string target = directory + e.name;
    // A file held open is never handed to the system. -EBUSY is chosen so that denied() maps it to
    // error 55.
    int result = held_open(target) ? -EBUSY : platform_delete_file(target);
    if (result != 0) {
      raise_error(denied(-result) ? ERR_ALREADY_OPEN : ERR_FILE_NOT_FOUND);
      return deleted;
    }
    ++deleted;
  }
  if (deleted == 0) raise_error(ERR_FILE_NOT_FOUND);
  return deleted;
}

// A NUL in either name gives 64 before anything is tried. After a failed rename, a source whose
// kind is 0 gives 53, whatever the failure code was.
void rename_file(BasicString* old_name, BasicString* new_name) {
  if (error_pending()) return;
  std::string from, to;
  if (!native_name(old_name, &from) || !native_name(new_name, &to)) return;
  if (from.empty() || to.empty()) {
    raise_error(ERR_BAD_FILE_NAME);
    return;
  }
  int result = platform_rename_no_replace(from, to);
  if (result == 0) return;
  if (platform_path_kind(from) == 0) {
    raise_error(ERR_FILE_NOT_FOUND);
  } else if (result == -EINVAL || result == -ENAMETOOLONG) {
    raise_error(ERR_BAD_FILE_NAME);
  } else if (denied(-result)) {
    raise_error(ERR_ACCESS);
  } else {
    raise_error(ERR_ILLEGAL_CALL);
  }
}

void change_directory(BasicString* path) {
  if (error_pending()) return;
  std::string native;
  if (!native_name(path, &native)) return;
  // An empty name and a refused change both give error 76.
  if (native.empty() || !platform_change_directory(native)) raise_error(ERR_PATH_NOT_FOUND);
}

void make_directory(BasicString* path) {
  if (error_pending()) return;
  std::string native;
  if (!native_name(path, &native)) return;
  // An empty name is treated as -ENOENT, so it gives 76 like a missing parent. An existing name
  // gives 75.
  int result = native.empty() ? -ENOENT : platform_make_directory(native);
  if (result != 0) raise_error(result == -EEXIST ? ERR_ACCESS : ERR_PATH_NOT_FOUND);
}

void remove_directory(BasicString* path) {
  if (error_pending()) return;
  std::string native;
  if (!native_name(path, &native)) return;
  // Systems report a non-empty directory as either ENOTEMPTY or EEXIST; both give 75. Every other
  // failure, including a missing directory, gives 76.
  int result = native.empty() ? -ENOENT : platform_remove_directory(native);
  if (result != 0) raise_error(result == -ENOTEMPTY || result == -EEXIST ? ERR_ACCESS : ERR_PATH_NOT_FOUND);
}

void list_files(BasicString* pattern, bool pattern_given) {
  if (error_pending()) return;
  std::string path;
  if (pattern_given && !native_name(pattern, &path)) return;
  // With no pattern, or one ending in a slash, "*" is appended, so "sub/" lists everything in sub.
  if (path.empty() || path.back() == '/') path += "*";
  std::string directory, name;
  split_pattern(path, &directory, &name);
  std::string current = platform_current_directory();
  if (current.empty()) {
    raise_error(ERR_ILLEGAL_CALL);
    return;
  }
  upper(current);
  // The current directory heads the listing even when nothing matches; error 53 comes after it.
  print_text(current, true);
  std::vector<DirectoryEntry> entries;
  platform_list_directory(directory, name, &entries);
  if (entries.empty()) {
    raise_error(ERR_FILE_NOT_FOUND);
    return;
  }
  for (const DirectoryEntry& e : entries) print_text(files_entry(e.name, e.is_directory), false);
  // Entries are printed without a line end, so a partly filled last line is ended here before the
  // free-space line.
  if (cursor_column() != 1) print_text(std::string(), true);
  int64_t free_bytes = platform_free_space(directory);
  if (free_bytes < 0) free_bytes = 0;
  // The number text is a temporary, so its bytes are copied into `line` before the temporaries are
  // freed.
  uint32_t mark = temp_count;
  BasicString* number = number_text_int64(free_bytes);
  std::string line(reinterpret_cast<const char*>(number->data), static_cast<size_t>(number->length));
  free_temporaries(mark, 0);
  print_text(line + " Bytes free", true);
}

int32_t file_exists(BasicString* path) {
  if (error_pending()) return 0;
  std::string native;
  if (!native_name(path, &native)) return 0;
  // Gives -1 (BASIC true) only for kind 1. An empty name gives 0 without asking the system.
  return !native.empty() && platform_path_kind(native) == 1 ? -1 : 0;
}

int32_t directory_exists(BasicString* path) {
  if (error_pending()) return 0;
  std::string native;
  if (!native_name(path, &native)) return 0;
  // The same test as file_exists, with kind 2.
  return !native.empty() && platform_path_kind(native) == 2 ? -1 : 0;
}

}  // namespace basicrt::internal
