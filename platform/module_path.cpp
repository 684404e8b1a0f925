// The executable's own path, and program paths turned into paths of this system.
#include "platform/module_path.h"

#include <unistd.h>

#include <cctype>
#include <vector>

namespace basicrt::internal {

std::string platform_module_path() {
  std::vector<char> buffer(65536);
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0) return std::string();
  return std::string(buffer.data(), static_cast<size_t>(n));
}

std::string platform_native_path(const char* path, size_t length) {
  std::string out(path, length);
  // A leading drive letter ("C:") has no meaning here.
  if (out.size() >= 2 && std::isalpha(static_cast<unsigned char>(out[0])) && out[1] == ':') out.erase(0, 2);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

}  // namespace basicrt::internal
