// Files through open(2), pread/pwrite and open-file-description locks.
#include "platform/file_io.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace basicrt::internal {

namespace {
// Set on the first open so that SIGXFSZ is ignored once for the whole process; a write past the
// file-size limit then fails with EFBIG.
bool size_signal_ignored = false;
// The test installed by platform_file_wait_test; while null, waits never give up.
bool (*wait_abandoned)() = nullptr;
constexpr int WAIT_SLICE_MS = 50;

bool abandoned() { return wait_abandoned != nullptr && wait_abandoned(); }

// Waits until the descriptor is ready for `events` (or hung up); -EINTR when
// the wait is abandoned.
int wait_ready(int handle, short events) {
  // Polls in 50 ms slices so the abandon test is checked between them; a signal just starts
  // another slice, and a hangup or error also ends the wait with 0 because poll reports it as
  // ready.
  for (;;) {
    if (abandoned()) return -EINTR;
    pollfd ready{handle, events, 0};
    int n = poll(&ready, 1, WAIT_SLICE_MS);
    if (n > 0) return 0;
    if (n < 0 && errno != EINTR) return -errno;
  }
}

// A named pipe: a reader waits for a writer to write or to go, a writer for
// a reader to appear; the handle stays non-blocking.
int open_pipe(const char* path, int flags, bool read, bool write) {
  // O_NONBLOCK keeps open from blocking on the other end and stays on the handle, which is why
  // reads and writes later fall back to wait_ready on EAGAIN.
  flags |= O_NONBLOCK;
  for (;;) {
    int handle = open(path, flags, 0666);
    if (handle >= 0) {
      // An open for reading only waits for data or a hangup; a writer returns as soon as open
      // succeeds, which already needs a reader.
      if (read && !write) {
        int waited = wait_ready(handle, POLLIN);
        if (waited != 0) {
          close(handle);
          return waited;
        }
      }
      return handle;
    }
    // A non-blocking write-only open of a pipe without a reader fails with ENXIO, so only that and
    // EINTR are retried, every 25 ms.
    if (errno != ENXIO && errno != EINTR) return -errno;
    if (abandoned()) return -EINTR;
    pollfd none{-1, 0, 0};
    // poll on no descriptors serves as a sleep.
    poll(&none, 0, WAIT_SLICE_MS / 2);
  }
}

int lock_command(int handle, short type, uint64_t offset, uint64_t length) {
  // off_t is signed, so offsets or lengths above LLONG_MAX are refused before the cast.
  if (offset > static_cast<uint64_t>(LLONG_MAX) || length > static_cast<uint64_t>(LLONG_MAX)) return -EINVAL;
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  // F_OFD_SETLK never waits: a conflicting lock fails at once with the errno from fcntl.
  if (fcntl(handle, F_OFD_SETLK, &lock) != 0) return -errno;
  return 0;
}
}  // namespace

int platform_file_open(const char* path, bool read, bool write, bool create, bool truncate) {
  if (!size_signal_ignored) {
    // A write past RLIMIT_FSIZE must fail like a full disk, not kill the process.
    signal(SIGXFSZ, SIG_IGN);
    size_signal_ignored = true;
  }
  int flags = O_CLOEXEC | O_NOCTTY;
  // Asking for neither read nor write still opens read-only.
  flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  if (create) flags |= O_CREAT;
  if (truncate) flags |= O_TRUNC;
  struct stat named {};
  // Named pipes are recognised before opening because a blocking open would wait for the other end
  // with no way to give up.
  if (stat(path, &named) == 0 && S_ISFIFO(named.st_mode)) return open_pipe(path, flags, read, write);
  int handle;
  do {
    handle = open(path, flags, 0666);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return -errno;
  struct stat info {};
  // A directory can be opened read-only, so it is refused only after fstat.
  if (fstat(handle, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(handle);
    return -EISDIR;
  }
  return handle;
}

int platform_file_close(int handle) { return close(handle) == 0 ? 0 : -errno; }

void platform_file_wait_test(bool (*abandon)()) { wait_abandoned = abandon; }

bool platform_file_is_stream(int handle) {
  struct stat info {};
  return fstat(handle, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

int64_t platform_file_read_at(int handle, uint64_t offset, void* buffer, size_t count) {
  size_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < count) {
    // Beyond LLONG_MAX the offset no longer fits off_t; the bytes read so far are returned.
    if (offset + done > static_cast<uint64_t>(LLONG_MAX)) break;
    ssize_t n = pread(handle, out + done, count - done, static_cast<off_t>(offset + done));
    // pread fails with ESPIPE on a pipe or socket, so the offset is ignored and read is used
    // instead.
    if (n < 0 && errno == ESPIPE) {
      // A pipe: what has arrived, after a wait for the first byte.
      n = read(handle, out + done, count - done);
      if (n < 0 && errno == EAGAIN) {
        // Once some bytes have arrived they are returned rather than waiting for more.
        if (done > 0) break;
        int waited = wait_ready(handle, POLLIN);
        if (waited != 0) return waited;
        continue;
      }
      if (n > 0) {
        done += static_cast<size_t>(n);
        break;
      }
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      return -errno;
    }
    // Zero from pread marks the end of the file, and the short count is returned.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

int64_t platform_file_write_at(int handle, uint64_t offset, const void* data, size_t count, size_t* written) {
  size_t done = 0;
  const auto* in = static_cast<const char*>(data);
  while (done < count) {
    if (offset + done > static_cast<uint64_t>(LLONG_MAX)) {
      if (written != nullptr) *written = done;
      return -EFBIG;
    }
    ssize_t n = pwrite(handle, in + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == ESPIPE) {
      n = write(handle, in + done, count - done);
      if (n < 0 && errno == EAGAIN) {
        int waited = wait_ready(handle, POLLOUT);
        if (waited != 0) {
          if (written != nullptr) *written = done;
          return waited;
        }
        continue;
      }
    }
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes is reported as -ENOSPC so that the loop cannot spin.
    if (n <= 0) {
      if (written != nullptr) *written = done;
      return n < 0 ? -errno : -ENOSPC;
    }
    done += static_cast<size_t>(n);
  }
  if (written != nullptr) *written = done;
  return static_cast<int64_t>(done);
}

int64_t platform_file_size(int handle) {
  struct stat info {};
  if (fstat(handle, &info) != 0) return -errno;
  return static_cast<int64_t>(info.st_size);
}

int platform_file_truncate(int handle) { return ftruncate(handle, 0) == 0 ? 0 : -errno; }

int platform_file_identity(int handle, PlatformFileId* id) {
  struct stat info {};
  if (fstat(handle, &info) != 0) return -errno;
  id->device = static_cast<uint64_t>(info.st_dev);
  id->inode = static_cast<uint64_t>(info.st_ino);
  return 0;
}

int platform_path_identity(const char* path, PlatformFileId* id) {
  struct stat info {};
  if (stat(path, &info) != 0) return -errno;
  id->device = static_cast<uint64_t>(info.st_dev);
  id->inode = static_cast<uint64_t>(info.st_ino);
  return 0;
}

int platform_file_lock(int handle, uint64_t offset, uint64_t length, bool exclusive) {
  return lock_command(handle, exclusive ? F_WRLCK : F_RDLCK, offset, length);
}

int platform_file_unlock(int handle, uint64_t offset, uint64_t length) {
  return lock_command(handle, F_UNLCK, offset, length);
}

}  // namespace basicrt::internal
