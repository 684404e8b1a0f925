// Sleeping the calling thread.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// Sleeps ms milliseconds (interrupted sleeps resume); 0 yields.
void platform_sleep_ms(uint32_t ms);

}  // namespace basicrt::internal
