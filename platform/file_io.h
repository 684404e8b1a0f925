// Files of this system behind the runtime's numbered streams: opening,
// positioned reads and writes, size and identity, and advisory byte-range
// locks that belong to the open file (open-file-description locks, so that
// two opens of one file conflict even inside one process). Every function
// returns a negative errno value on failure.
#pragma once
#include <cstddef>
#include <cstdint>

namespace basicrt::internal {

// The identity of an open file (device and inode), to find other opens of it.
struct PlatformFileId {
  uint64_t device;
  uint64_t inode;
};

// Opens a path of this system. A directory is refused (-EISDIR). Writes beyond
// the process's file-size limit fail with -EFBIG instead of ending the process.
// A named pipe is opened without blocking: the open waits for the other end
// (a writer that has written or gone, or a reader) in short steps, and so do
// later reads and writes; each such wait gives up (-EINTR) once the test set
// by platform_file_wait_test answers true.
int platform_file_open(const char* path, bool read, bool write, bool create, bool truncate);
void platform_file_wait_test(bool (*abandon)());
// Whether the handle is a pipe or another file without positions (reads and
// writes then ignore the offset).
bool platform_file_is_stream(int handle);
int platform_file_close(int handle);
// Reads up to count bytes at offset; fewer only at the end of the file (on a
// pipe: whatever has arrived, waiting for at least one byte or the end).
int64_t platform_file_read_at(int handle, uint64_t offset, void* buffer, size_t count);
// Writes all count bytes at offset, or fails; the bytes written before a
// failure are reported through *written.
int64_t platform_file_write_at(int handle, uint64_t offset, const void* data, size_t count, size_t* written);
int64_t platform_file_size(int handle);
int platform_file_truncate(int handle);
int platform_file_identity(int handle, PlatformFileId* id);
// The identity of the file a path names.
int platform_path_identity(const char* path, PlatformFileId* id);
// Locks bytes offset .. offset + length - 1 (length 0: up to any end), shared
// when the file is open for reading only, else exclusive; never waits.
int platform_file_lock(int handle, uint64_t offset, uint64_t length, bool exclusive);
int platform_file_unlock(int handle, uint64_t offset, uint64_t length);

}  // namespace basicrt::internal
