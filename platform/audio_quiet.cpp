#include "platform/audio_quiet.h"

#include <dlfcn.h>

namespace basicrt::internal {

namespace {
// The sound-card library's error handler: a printf-like function.
void ignore_library_error(const char*, int, const char*, int, const char*, ...) {}

using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetErrorHandler = int (*)(ErrorHandler);
}  // namespace

void platform_quiet_audio_libraries() {
  // SDL reaches the library at run time, so it is looked up the same way; a
  // system without it has nothing to silence. The handle is kept open so the
  // handler stays installed for the run.
  void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (library == nullptr) return;
  auto set_handler = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
  if (set_handler != nullptr) set_handler(ignore_library_error);
}

}  // namespace basicrt::internal
