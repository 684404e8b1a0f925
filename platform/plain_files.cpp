/*
 * Whole-file reading and writing on top of POSIX calls, giving the system's error number as the
 * result, plus thin folder queries. Exclusive creation and reading refuse a symbolic link at the
 * final name, and reading refuses anything but a regular file and anything above a size limit.
 */
#include "platform/plain_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace basicrt::internal {

int platform_create_file_exclusive(const std::string& path, const void* bytes, size_t size) {
  // Mode 0600 leaves the new file readable and writable by its owner only.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  const auto* next = static_cast<const char*>(bytes);
  size_t left = size;
  while (left > 0) {
    ssize_t n = write(fd, next, left);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns zero would loop forever, so it counts as an I/O error; on any failure
    // the half-written file is removed.
    if (n <= 0) {
      int error = n < 0 ? errno : EIO;
      close(fd);
      unlink(path.c_str());
      return error;
    }
    next += n;
    left -= static_cast<size_t>(n);
  }
  if (close(fd) != 0) {
    int error = errno;
    unlink(path.c_str());
    return error;
  }
  return 0;
}

int platform_read_file(const std::string& path, size_t limit, std::string* bytes) {
  // Without O_NONBLOCK the open of a named pipe waits for a writer that may
  // never come; what is not a regular file is refused below.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return EINVAL;
  }
  // Compared as unsigned 64-bit so the limit check holds for any file size; e.g. a 2 MB file with
  // a 1 MB limit gives EFBIG before anything is read.
  if (static_cast<unsigned long long>(info.st_size) > limit) {
    close(fd);
    return EFBIG;
  }
  bytes->assign(static_cast<size_t>(info.st_size), '\0');
  size_t got = 0;
  while (got < bytes->size()) {
    ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      close(fd);
      return error;
    }
    if (n == 0) break;  // the file shrank meanwhile: what was read is all there is
    got += static_cast<size_t>(n);
  }
  // Trims the buffer to the bytes actually read when the file ended early.
  bytes->resize(got);
  close(fd);
  return 0;
}

bool platform_remove_file(const std::string& path) { return unlink(path.c_str()) == 0; }

bool platform_change_directory(const std::string& path) { return chdir(path.c_str()) == 0; }

std::string platform_current_directory() {
  char* here = getcwd(nullptr, 0);
  if (here == nullptr) return std::string();
  std::string folder(here);
  free(here);
  return folder;
}

std::string platform_real_path(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return std::string();
  std::string resolved(real);
  free(real);
  return resolved;
}

bool platform_is_executable_file(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool platform_is_regular_file(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int platform_write_file(const std::string& path, const void* bytes, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return errno;
  bool written = std::fwrite(bytes, 1, size, file) == size;
  int saved = written ? 0 : errno;
  // A close failure is reported only when the write succeeded, so the first error wins.
  if (std::fclose(file) != 0 && written) saved = errno;
  return saved;
}

}  // namespace basicrt::internal
