// Names in the file system: directory listing with DOS wildcards, free space,
// deleting, renaming without replacing, directories, and existence tests
// (changing and reading the current directory: platform/plain_files.h).
// Paths are paths of this system (see platform_native_path); names are
// case-sensitive. Failures are negative errno values.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace basicrt::internal {

struct DirectoryEntry {
  std::string name;
  bool is_directory;
};

// DOS wildcard match of one name: '*' any run of characters, '?' one
// character; "*.*" matches every name, and a pattern ending in a point
// also matches the name without it ("README." matches README).
bool platform_wildcard_match(const std::string& pattern, const std::string& name);
// Entries of a directory ("" is the current one) whose names match the
// pattern, in the order the file system gives them. -ENOENT / -ENOTDIR when
// the directory cannot be read.
int platform_list_directory(const std::string& directory, const std::string& pattern,
                            std::vector<DirectoryEntry>* entries);
// Bytes available to this program on the volume that holds the path ("" is
// the current directory); -errno when unknown.
int64_t platform_free_space(const std::string& path);
int platform_delete_file(const std::string& path);
// Renames without ever replacing an existing target (-EEXIST then).
int platform_rename_no_replace(const std::string& from, const std::string& to);
int platform_make_directory(const std::string& path);
int platform_remove_directory(const std::string& path);
// 0 missing, 1 a file (anything but a directory), 2 a directory.
int platform_path_kind(const std::string& path);

}  // namespace basicrt::internal
