// The running executable's own path.
#pragma once
#include <string>

namespace basicrt::internal {

std::string platform_module_path();
// Turns a program path (backslashes, drive letters) into a path of this system.
std::string platform_native_path(const char* path, size_t length);

}  // namespace basicrt::internal
