#include "runtime/input/sleep_statement.h"

#include <SDL/SDL.h>

#include "platform/sleep.h"
#include "runtime/core/errors.h"
#include "runtime/core/events.h"
#include "runtime/core/frame_state.h"
#include "runtime/core/key_buffer.h"
#include "runtime/devices/key_press.h"

namespace basicrt::internal {

namespace {
constexpr auto RELAXED = std::memory_order_relaxed;
constexpr int32_t ERR_OVERFLOW = 6;

bool stopping() { return stop_requested.load(RELAXED) != 0; }

// A trapped event (ON TIMER, ON KEY, ... switched ON) that waits for its
// routine ends SLEEP, as a key does: the routine runs at the check after it.
bool event_due() { return !error_state.in_handler && events_waiting(); }

void sleep_for(int32_t seconds, bool seconds_given) {
  key_press_seen.store(0, RELAXED);
  if (!seconds_given || seconds < 1) {
    while (key_press_seen.load(RELAXED) == 0 && !stopping() && !event_due()) platform_sleep_ms(32);
    return;
  }
  uint64_t end = static_cast<uint64_t>(SDL_GetTicks()) + static_cast<uint64_t>(seconds) * 1000u;
  if (end >= 4294966296ull) {
    raise_error(ERR_OVERFLOW);
    return;
  }
  while (key_press_seen.load(RELAXED) == 0) {
    if (stopping() || event_due()) return;
    uint64_t now = SDL_GetTicks();
    if (now >= end) return;
    if (end - now > 64) {
      platform_sleep_ms(32);
    }
    // In the last 64 ms the tick count is polled without sleeping.
  }
}
}  // namespace

void sleep_statement(int32_t seconds, bool seconds_given) {
  if (error_pending()) return;
  program_wait_begin();
  sleep_for(seconds, seconds_given);
  program_wait_end();
}

}  // namespace basicrt::internal
