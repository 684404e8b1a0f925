// ON TIMER and TIMER ON / OFF / STOP: arming the entries of the ON TIMER
// table that the timer thread watches.
#pragma once
#include <cstdint>

namespace basicrt::internal {

constexpr int32_t TIMER_STATE_OFF = 0;
constexpr int32_t TIMER_STATE_ON = 1;
constexpr int32_t TIMER_STATE_STOP = 2;

// ON TIMER(interval) GOSUB: gives entry `timer` (0 is the plain ON TIMER's
// entry) its interval in seconds and its event routine (handler number and
// argument for the program's event dispatch). An armed entry starts a new
// interval. Error 5 for an unknown entry or an interval outside (0, 86400].
void on_timer(int32_t timer, double interval, uint32_t handler, int64_t argument);

// TIMER ON / OFF / STOP for entry `timer`. Switching an entry on starts its
// first interval at once: the first event comes one interval later.
void timer_switch(int32_t timer, int32_t state);

}  // namespace basicrt::internal
