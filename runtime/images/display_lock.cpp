#include "runtime/images/display_lock.h"

#include "platform/sleep.h"
#include "runtime/core/frame_state.h"

namespace basicrt::internal {

std::atomic<int32_t> display_lock{0};
std::atomic<int32_t> display_running{0};
std::atomic<uint32_t> screen_change_count{0};

bool display_lock_take() {
  if (display_running.load(std::memory_order_relaxed) == 0 ||
      display_enabled.load(std::memory_order_relaxed) == 0)
    return false;
  if (display_lock.load(std::memory_order_relaxed) == 0)
    display_lock.store(1, std::memory_order_relaxed);
  // The grant also publishes the display routine's last reads of the screen.
  while (display_lock.load(std::memory_order_acquire) != 2) {
    // A shutting-down main thread draws no more frames and grants nothing.
    if (stop_requested.load(std::memory_order_relaxed) != 0) {
      display_lock.store(0, std::memory_order_relaxed);
      return false;
    }
    platform_sleep_ms(0);
  }
  return true;
}

void display_lock_release(bool taken) {
  if (taken) display_lock.store(0, std::memory_order_release);
}

void display_lock_grant() {
  int32_t expected = 1;
  if (display_lock.compare_exchange_strong(expected, 2, std::memory_order_acq_rel))
    platform_sleep_ms(0);
}

}  // namespace basicrt::internal
