/*
 * Paces a loop with one due time, next_pass, kept across calls. The first call, or a call that
 * comes more than one period after the due time, only sets the next due time. Any other call
 * sleeps until the due time and then moves it on by one period.
 */
#include "runtime/input/rate_limit.h"

#include <chrono>
#include <cmath>

#include "platform/sleep.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/core/key_buffer.h"

namespace basicrt::internal {

namespace {
using Clock = std::chrono::steady_clock;
constexpr int32_t ERR_ILLEGAL = 5;
// No pass is held longer than a day.
constexpr double LONGEST_PERIOD = 86400.0;

Clock::time_point next_pass{};
}  // namespace

void rate_limit(double per_second) {
  if (error_pending()) return;
  // The negated test also rejects NaN. Infinity is rejected because it would give a zero period.
  if (!(per_second > 0) || std::isinf(per_second)) {
    raise_error(ERR_ILLEGAL);
    return;
  }
  const double seconds = std::fmin(1.0 / per_second, LONGEST_PERIOD);
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  Clock::time_point now = Clock::now();
  if (next_pass == Clock::time_point{} || now > next_pass + period) {
    next_pass = now + period;
    return;
  }
  program_wait_begin();
  while (now < next_pass && stop_requested.load(std::memory_order_relaxed) == 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next_pass - now).count();
    // Sleeping at most 32 ms at a time lets a stop request end the wait within about that long.
    platform_sleep_ms(static_cast<uint32_t>(left < 1 ? 0 : (left > 32 ? 32 : left)));
    now = Clock::now();
  }
  program_wait_end();
  next_pass += period;
}

}  // namespace basicrt::internal
