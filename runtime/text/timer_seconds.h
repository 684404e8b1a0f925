// TIMER and the rate limiter.
//
// TIMER counts seconds since local midnight from the tick count and the two
// clock fields that start-up fills (start_ticks, start_ms_of_day), quantised
// to the 18.2 Hz tick of the classic PC clock unless an accuracy is given.
// The clock sources are function pointers so that tests can drive them.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// Millisecond tick count; SDL_GetTicks by default.
extern uint32_t (*tick_source)();
// Milliseconds since local midnight, below 86,400,000; by default
// (tick_source() - start_ticks + start_ms_of_day) mod 86,400,000.
extern uint32_t (*ms_of_day_source)();
// How the rate limiter sleeps; platform_sleep_ms by default.
extern void (*rate_sleep)(uint32_t ms);

// Tick count at which the rate limiter last released the program (0: never).
extern double rate_last;

// The default ms-of-day computation, for sources that wrap it.
uint32_t frame_ms_of_day();

// TIMER (accuracy_given false: single-precision value on 1/18.2 s steps)
// and TIMER(accuracy) (double-precision value on steps of accuracy seconds).
// An accuracy of 0 or less raises error 5 and gives 0.
double timer_seconds(double accuracy, bool accuracy_given);

// Holds a loop to `rate` passes per second. A rate of 0 or less, or slower
// than one pass per 60 seconds, raises error 5.
void limit_rate(double rate);

}  // namespace basicrt::internal
