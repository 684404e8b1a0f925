// Event records dispatched by the statement event: ON KEY, controller buttons, ON TIMER.
#pragma once
#include <atomic>
#include <cstdint>

namespace basicrt::internal {

struct KeyEventRecord {
  uint32_t handler;
  int64_t argument;
  int8_t state;
  std::atomic<uint8_t> pending;
  int32_t key_code;
  int32_t second_code;
  uint8_t scan_code;
  uint8_t shift_mask;
};

struct ButtonEventRecord {
  uint32_t handler;
  int64_t argument;
  int8_t state;
  std::atomic<uint8_t> pending;
};

struct DeviceRecord {
  int32_t status;  // 1 = present
};

constexpr int KEY_EVENT_COUNT = 32;
constexpr int BUTTON_EVENT_COUNT = 65536;
constexpr int DEVICE_COUNT_MAX = 11;

extern KeyEventRecord key_events[KEY_EVENT_COUNT];
extern ButtonEventRecord* button_events;
extern DeviceRecord device_table[DEVICE_COUNT_MAX];
extern int32_t device_count;
extern std::atomic<int32_t> key_event_running;
extern std::atomic<int32_t> button_event_running;

// The program's event-dispatch table: called with a dispatched record's
// handler number and argument. It is the runtime's table of event routines
// (run_event_routine, event_routines.h), which ON KEY and ON TIMER GOSUB fill;
// a number that names no routine does nothing.
using EventDispatch = void (*)(uint32_t handler, int64_t argument);
extern EventDispatch event_dispatch;

void events_init();
void dispatch_events();
// Whether a record waits for its routine: nothing dispatches while the error
// handler runs, so its end raises the event flag again when one does.
bool events_waiting();

}  // namespace basicrt::internal
