// Opening a picture or sound file that a statement reads whole.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace basicrt::internal {

// Opens path for reading when it is a regular file; anything else (a named
// pipe, a device, a folder) is refused without waiting for a writer. The
// stream reads in the normal blocking way; *size receives the file's length.
// Null when the file cannot be opened or is not a regular file.
std::FILE* platform_open_media_file(const std::string& path, int64_t* size);

// Reads count bytes at offset of a file of `size` bytes; false unless every
// byte lies inside the file and was read.
bool platform_read_media_bytes(std::FILE* file, int64_t size, int64_t offset, void* out, int64_t count);

}  // namespace basicrt::internal
