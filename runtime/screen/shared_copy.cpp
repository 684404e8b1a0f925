#include "runtime/screen/shared_copy.h"

#include <cstdint>
#include <cstring>

namespace basicrt::internal {

#if defined(__SANITIZE_THREAD__)
#define SHARED_COPY_BY_BYTES 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SHARED_COPY_BY_BYTES 1
#endif
#endif

__attribute__((no_sanitize("thread"))) void shared_copy(void* out, const void* in, size_t bytes) {
#ifdef SHARED_COPY_BY_BYTES
  // The library's copy is checked by the sanitizer whatever calls it.
  const volatile uint8_t* from = static_cast<const volatile uint8_t*>(in);
  auto* to = static_cast<uint8_t*>(out);
  for (size_t i = 0; i < bytes; ++i) to[i] = from[i];
#else
  std::memcpy(out, in, bytes);
#endif
}

}  // namespace basicrt::internal
