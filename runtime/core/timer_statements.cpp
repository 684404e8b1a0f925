// ON TIMER and TIMER ON / OFF / STOP. The table changes only while the timer
// thread is held through its handshake.
#include "runtime/core/timer_statements.h"

#include <SDL/SDL.h>

#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/core/thread_handshake.h"

namespace basicrt::internal {

namespace {
constexpr double LONGEST_INTERVAL = 86400;

bool known_timer(int32_t timer) {
  if (timer >= 0 && timer < timer_count && timer_table[timer].used) return true;
  raise_error(5);
  return false;
}

// The interval counts from now; 0 would mean "never armed" to the timer
// thread, which then starts it on its next pass.
void start_interval(TimerRecord& t) { t.last_fired = SDL_GetTicks() * 0.001; }
}  // namespace

void on_timer(int32_t timer, double interval, uint32_t handler, int64_t argument) {
  if (error_pending()) return;
  if (!known_timer(timer)) return;
  if (!(interval > 0 && interval <= LONGEST_INTERVAL)) {
    raise_error(5);
    return;
  }
  suspend_timer_thread();
  TimerRecord& t = timer_table[timer];
  t.interval = interval;
  t.handler = handler;
  t.argument = argument;
  if (t.state == TIMER_STATE_ON) start_interval(t);
  resume_timer_thread();
}

void timer_switch(int32_t timer, int32_t state) {
  if (error_pending()) return;
  if (!known_timer(timer)) return;
  if (state != TIMER_STATE_ON && state != TIMER_STATE_OFF && state != TIMER_STATE_STOP) {
    raise_error(5);
    return;
  }
  suspend_timer_thread();
  TimerRecord& t = timer_table[timer];
  if (state == TIMER_STATE_ON && t.state != TIMER_STATE_ON) start_interval(t);
  t.state = static_cast<int8_t>(state);
  resume_timer_thread();
}

}  // namespace basicrt::internal
