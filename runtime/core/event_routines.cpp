// The event-dispatch table and the ON KEY / ON TIMER statements.
#include "runtime/core/event_routines.h"

#include <vector>

#include "runtime/core/errors.h"
#include "runtime/core/events.h"
#include "runtime/core/frame_state.h"
#include "runtime/core/program_thread.h"
#include "runtime/core/return_stack.h"
#include "runtime/core/thread_handshake.h"

namespace basicrt::internal {

namespace {
constexpr auto RELAXED = std::memory_order_relaxed;
constexpr int32_t ERROR_ILLEGAL_FUNCTION_CALL = 5;

// Entry 0 stands for "no routine".
std::vector<EventRoutine> routines{nullptr};
// Routines running now (one per family at most), and the return-stack depth
// below the first of them.
int32_t running_routines = 0;
uint32_t depth_below_routines = 0;

bool valid_key(int32_t key) {
  if (key >= 1 && key < KEY_EVENT_COUNT) return true;
  raise_error(ERROR_ILLEGAL_FUNCTION_CALL);
  return false;
}

// The main thread reads the key records while it translates keys: change
// them while its loop is paused. Early in a run the loop may not run yet; it
// serves the request on its first pass. Without a started runtime (tests of
// single statements) there is no main loop.
template <class Change>
void change_key_records(Change&& change) {
  bool running = program_entry != nullptr;
  if (running) suspend_main_loop();
  change();
  if (running) resume_main_loop();
}
}  // namespace

uint32_t event_routine_number(EventRoutine routine) {
  if (routine == nullptr) return 0;
  for (size_t i = 1; i < routines.size(); ++i) {
    if (routines[i] == routine) return static_cast<uint32_t>(i);
  }
  routines.push_back(routine);
  return static_cast<uint32_t>(routines.size() - 1);
}

void run_event_routine(uint32_t handler, int64_t) {
  if (handler == 0 || handler >= routines.size()) return;
  uint32_t depth = return_stack_depth;
  if (running_routines++ == 0) depth_below_routines = depth;
  return_stack_push_event();
  routines[handler]();
  --running_routines;
  return_stack_trim(depth);
}

void event_routines_abandon() {
  if (running_routines == 0) return;
  return_stack_trim(depth_below_routines);
  running_routines = 0;
  key_event_running.store(0, RELAXED);
  button_event_running.store(0, RELAXED);
  for (int32_t i = 0; i < timer_count; ++i) {
    int8_t running = 2;
    timer_table[i].pending.compare_exchange_strong(running, 0, std::memory_order_release, RELAXED);
  }
}

void on_key_gosub(int32_t key, EventRoutine routine) {
  if (error_pending() || !valid_key(key)) return;
  uint32_t number = event_routine_number(routine);
  change_key_records([&] { key_events[key].handler = number; });
}

void key_switch(int32_t key, int32_t state) {
  if (error_pending() || !valid_key(key)) return;
  if (state != EVENT_OFF && state != EVENT_ON && state != EVENT_STOP) {
    raise_error(ERROR_ILLEGAL_FUNCTION_CALL);
    return;
  }
  KeyEventRecord& record = key_events[key];
  change_key_records([&] {
    record.state = static_cast<int8_t>(state);
    if (state == EVENT_OFF) record.pending.store(0, RELAXED);
  });
  // Presses remembered while the key was stopped are dispatched now.
  if (state == EVENT_ON && record.pending.load(RELAXED) != 0) event_pending.store(1, RELAXED);
}

void on_timer_gosub(int32_t timer, double seconds, EventRoutine routine) {
  if (error_pending()) return;
  on_timer(timer, seconds, event_routine_number(routine), 0);
}

}  // namespace basicrt::internal
