/*
 * A spin lock: take swaps in 1 until it gets 0 back, sleeping zero milliseconds between tries;
 * release stores 0.
 */
#include "runtime/images/truetype_lock.h"

#include <atomic>
#include <cstdint>

#include "platform/sleep.h"

namespace basicrt::internal {

namespace {
std::atomic<int32_t> truetype_busy{0};
}  // namespace

void truetype_lock_take() {
  while (truetype_busy.exchange(1, std::memory_order_acquire) != 0) platform_sleep_ms(0);
}

void truetype_lock_release() { truetype_busy.store(0, std::memory_order_release); }

}  // namespace basicrt::internal
