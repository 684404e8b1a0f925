// TIMER and the rate limiter.
#include "runtime/text/timer_seconds.h"

#include <SDL/SDL.h>

#include <cmath>

#include "platform/sleep.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/text/rounding.h"

namespace basicrt::internal {

namespace {
constexpr uint32_t MS_PER_DAY = 86400000;
constexpr double CLASSIC_TICKS_PER_SECOND = 18.2;

uint32_t sdl_ticks() { return SDL_GetTicks(); }
}  // namespace

uint32_t (*tick_source)() = sdl_ticks;
uint32_t (*ms_of_day_source)() = frame_ms_of_day;
void (*rate_sleep)(uint32_t ms) = platform_sleep_ms;
double rate_last = 0;

// Unsigned subtraction copes with a tick counter that has wrapped, and the sum is taken modulo one
// day; for example, start_ms_of_day 86,399,000 plus 2,000 elapsed ticks gives 86,401,000, which
// becomes 1,000.
uint32_t frame_ms_of_day() { return (tick_source() - start_ticks + start_ms_of_day) % MS_PER_DAY; }

double timer_seconds(double accuracy, bool accuracy_given) {
  if (error_pending()) return 0;
  double steps = CLASSIC_TICKS_PER_SECOND;
  if (accuracy_given) {
    // A NaN fails accuracy > 0, so NaN, zero, negative and infinite accuracies all raise error 5.
    if (!(accuracy > 0) || std::isinf(accuracy)) {
      raise_error(5);
      return 0;
    }
    steps = 1 / accuracy;
  }
  double seconds = static_cast<double>(ms_of_day_source()) / 1000;
  // The time is counted in steps, rounded to a whole step, then turned back into seconds: 1,000 ms
  // at 18.2 steps per second is 18.2 steps, rounded to 18, giving 18 / 18.2, about 0.989 s.
  double scaled = seconds * steps;
  // An accuracy finer than a 64-bit step count can hold leaves the time as is.
  double result = seconds;
  if (std::fabs(scaled) < 9.0e18) result = static_cast<double>(round_to_integer(scaled)) / steps;
  // Plain TIMER narrows the value to float precision before it widens back to double.
  if (!accuracy_given) return static_cast<float>(result);
  return result;
}

void limit_rate(double rate) {
  if (error_pending()) return;
  if (!(rate > 0)) {
    raise_error(5);
    return;
  }
  double period = 1000 / rate;
  if (period > 60000) {
    raise_error(5);
    return;
  }
  double now = tick_source();
  // A zero baseline on the first call, or a tick count below it, only sets the baseline and never
  // sleeps.
  if (rate_last == 0 || rate_last > now) {
    rate_last = now;
    return;
  }
  double elapsed = now - rate_last;
  // A pass that comes early sleeps the rest of the period plus 1 ms, and the baseline moves by
  // exactly one period so the schedule does not drift; up to 16 ms late keeps the schedule, and
  // anything later starts again from now. At rate 50 (period 20), an elapsed time of 15 sleeps 6
  // ms.
  if (elapsed < period) {
    rate_sleep(static_cast<uint32_t>(period - elapsed + 1));
    rate_last += period;
  } else if (elapsed <= period + 16) {
    rate_last += period;
  } else {
    rate_last = now;
  }
}

}  // namespace basicrt::internal
