// Sleeping through the operating system; also the SDL_Delay that SDL and the
// runtime call, so that every wait of the process sleeps the same way.
#include "platform/sleep.h"

#include <SDL/SDL.h>
#include <sched.h>

#include <cerrno>
#include <ctime>

namespace basicrt::internal {

void platform_sleep_ms(uint32_t ms) {
  if (ms == 0) {
    sched_yield();
    return;
  }
  struct timespec remaining {
    static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L
  };
  while (clock_nanosleep(CLOCK_MONOTONIC, 0, &remaining, &remaining) == EINTR) {
  }
}

}  // namespace basicrt::internal

extern "C" void SDL_Delay(Uint32 ms) { basicrt::internal::platform_sleep_ms(ms); }
