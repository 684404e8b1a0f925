// Whole-file calls for the runtime's own files (the chain state file), and
// the folder queries that go with them. Paths are paths of this system.
#pragma once
#include <cstddef>
#include <string>

namespace basicrt::internal {

// Creates path as a new file (never over an existing name, never through a
// symbolic link) with the bytes given, written whole. 0 on success, else the
// system's error number (EEXIST when the name is taken).
int platform_create_file_exclusive(const std::string& path, const void* bytes, size_t size);

// Writes path whole with the bytes given, replacing what it held. 0 on
// success, else the system's error number.
int platform_write_file(const std::string& path, const void* bytes, size_t size);

// Reads a regular file (not through a symbolic link) whole, when it holds at
// most `limit` bytes; never waits on anything else (a named pipe, a device).
// 0 on success, else the system's error number (EFBIG above the limit,
// EINVAL for what is not a regular file).
int platform_read_file(const std::string& path, size_t limit, std::string* bytes);

bool platform_remove_file(const std::string& path);
bool platform_change_directory(const std::string& path);
// The current directory, "" when it cannot be read.
std::string platform_current_directory();
// The absolute path with every symbolic link resolved, "" when it does not exist.
std::string platform_real_path(const std::string& path);
// A regular file that this process may run.
bool platform_is_executable_file(const std::string& path);
// A regular file.
bool platform_is_regular_file(const std::string& path);

}  // namespace basicrt::internal
