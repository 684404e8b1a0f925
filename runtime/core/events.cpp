// ON KEY, controller-button and ON TIMER records and their dispatch on the
// program thread.
#include "runtime/core/events.h"

#include <cstdlib>

#include "runtime/core/errors.h"
#include "runtime/core/event_routines.h"
#include "runtime/core/frame_state.h"

namespace basicrt::internal {

KeyEventRecord key_events[KEY_EVENT_COUNT];
ButtonEventRecord* button_events = nullptr;
DeviceRecord device_table[DEVICE_COUNT_MAX];
int32_t device_count = 0;
std::atomic<int32_t> key_event_running{0};
std::atomic<int32_t> button_event_running{0};
EventDispatch event_dispatch = run_event_routine;

namespace {
constexpr auto RELAXED = std::memory_order_relaxed;

// An unset dispatch drops the event, though serve_one and dispatch_events have already taken it
// from the record's pending count.
void run_routine(uint32_t handler, int64_t argument) {
  if (event_dispatch != nullptr) event_dispatch(handler, argument);
}

// Serves the first ready record of a family; false when none is ready.
template <class Record>
bool serve_one(Record& record, std::atomic<int32_t>& running) {
  // A record is served only with a routine, state 1 and a pending press, and only while no routine
  // of its family runs; one family's routines never nest.
  if (record.handler == 0 || record.state != 1 || record.pending.load(RELAXED) == 0 ||
      running.load(RELAXED) != 0) {
    return false;
  }
  running.store(1, RELAXED);
  // The count drops before the routine runs, so a press arriving during the routine is kept for a
  // later pass.
  record.pending.fetch_sub(1, RELAXED);
  run_routine(record.handler, record.argument);
  running.store(0, RELAXED);
  return true;
}

// Each present device owns a block of 256 records, numbered by its rank among present devices:
// with device 1 absent and device 2 present, device 2 uses records 0 to 255; 256 blocks fill
// BUTTON_EVENT_COUNT.
bool serve_button() {
  int ordinal = 0;
  for (int device = 1; device <= device_count && device < DEVICE_COUNT_MAX; ++device) {
    if (device_table[device].status != 1) continue;
    if (ordinal > 255) break;
    for (int button = 0; button < 256; ++button) {
      if (serve_one(button_events[ordinal * 256 + button], button_event_running)) return true;
    }
    ++ordinal;
  }
  return false;
}

bool serve_key() {
  for (int key = 1; key < KEY_EVENT_COUNT; ++key) {
    if (serve_one(key_events[key], key_event_running)) return true;
  }
  return false;
}
}  // namespace

void events_init() {
  if (button_events == nullptr) {
    button_events = static_cast<ButtonEventRecord*>(std::calloc(BUTTON_EVENT_COUNT, sizeof(ButtonEventRecord)));
    // Zeroed records have handler 0, so no button is served until a routine is set; error 257 is
    // critical and ends the process after its box.
    if (button_events == nullptr) raise_error(257);
  }
  // Default keys: F1-F10, the four cursor keys (with their keypad twins), F11, F12.
  for (int key = 1; key <= 10; ++key) key_events[key].key_code = 0x3B00 + (key - 1) * 0x100;
  key_events[11].key_code = 0x4800;
  key_events[11].second_code = 100264;
  key_events[12].key_code = 0x4B00;
  key_events[12].second_code = 100260;
  key_events[13].key_code = 0x4D00;
  key_events[13].second_code = 100262;
  key_events[14].key_code = 0x5000;
  key_events[14].second_code = 100258;
  key_events[30].key_code = 0x8500;
  key_events[31].key_code = 0x8600;
}

// Readiness here matches serve_one's test but ignores the running flags; a timer counts only at
// pending 1, since 2 marks one whose routine runs.
bool events_waiting() {
  auto ready = [](const auto& record) {
    return record.handler != 0 && record.state == 1 && record.pending.load(RELAXED) != 0;
  };
  for (int key = 1; key < KEY_EVENT_COUNT; ++key)
    if (ready(key_events[key])) return true;
  for (int32_t i = 0; i < timer_count; ++i) {
    const TimerRecord& timer = timer_table[i];
    if (timer.used && timer.handler != 0 && timer.state == 1 && timer.pending.load(RELAXED) == 1) return true;
  }
  if (button_events != nullptr && device_count > 0)
    for (int i = 0; i < BUTTON_EVENT_COUNT; ++i)
      if (ready(button_events[i])) return true;
  return false;
}

void dispatch_events() {
  // Records stay pending while the error handler runs; statement_event raises event_pending again
  // afterwards if events_waiting finds one.
  if (error_state.in_handler) return;
  // Buttons come first, then keys, each loop repeating until no record of the family is ready.
  while (serve_button()) {
  }
  while (serve_key()) {
  }
  for (int32_t i = 0; i < timer_count; ++i) {
    TimerRecord& timer = timer_table[i];
    if (!timer.used || timer.handler == 0 || timer.state != 1 || timer.pending.load(RELAXED) != 1) continue;
    // Pending 2 keeps this timer from being picked again while its routine runs;
    // event_routines_abandon turns 2 back to 0 when RESUME leaves the routine.
    timer.pending.store(2, RELAXED);
    run_routine(timer.handler, timer.argument);
    timer.pending.store(0, RELAXED);
  }
}

}  // namespace basicrt::internal
