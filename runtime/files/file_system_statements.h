// KILL, NAME, CHDIR, MKDIR, RMDIR, FILES and the existence tests. Names may be
// written with backslashes and drive letters; they are case-sensitive here.
// A name holding a NUL byte is "Bad file name" (error 64). Each does nothing
// (gives 0) while an error is pending.
#pragma once
#include <cstdint>
#include <string>

namespace basicrt::internal {

struct BasicString;

// KILL pattern (DOS wildcards): the number of files deleted.
int32_t kill_files(BasicString* pattern);
// NAME old AS new: never replaces an existing file.
void rename_file(BasicString* old_name, BasicString* new_name);
void change_directory(BasicString* path);
void make_directory(BasicString* path);
void remove_directory(BasicString* path);
// FILES [pattern]: the current directory, the matching names in columns, and
// the free space, printed on the screen.
void list_files(BasicString* pattern, bool pattern_given);
int32_t file_exists(BasicString* path);
int32_t directory_exists(BasicString* path);
// FILES's 18-character entry for a name.
std::string files_entry(const std::string& name, bool is_directory);

}  // namespace basicrt::internal
