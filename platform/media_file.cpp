/*
 * Opens a file only when it is regular, then lets platform_read_media_bytes fetch byte ranges from
 * it, checked against the size recorded at open.
 */
#include "platform/media_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace basicrt::internal {

std::FILE* platform_open_media_file(const std::string& path, int64_t* size) {
  // Without O_NONBLOCK, opening a named pipe waits for a writer.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  int flags = fcntl(fd, F_GETFL);
  // The nonblocking flag served only the open; clearing it makes later reads wait for data as
  // usual.
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    close(fd);
    return nullptr;
  }
  *size = static_cast<int64_t>(info.st_size);
  return file;
}

bool platform_read_media_bytes(std::FILE* file, int64_t size, int64_t offset, void* out, int64_t count) {
  // Checking offset against size first keeps size - offset from going negative; e.g. size 100,
  // offset 90, count 20 is refused.
  if (offset < 0 || count < 0 || offset > size || count > size - offset) return false;
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
  return std::fread(out, 1, static_cast<size_t>(count), file) == static_cast<size_t>(count);
}

}  // namespace basicrt::internal
