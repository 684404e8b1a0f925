// Event routines of ON KEY(n) GOSUB and ON TIMER GOSUB, and KEY(n) ON / OFF /
// STOP (TIMER ON / OFF / STOP is timer_switch, timer_statements.h).
//
// An event routine's lines (from its label to its RETURN) are translated into
// a function of its own; ON ... GOSUB names that function, which the
// runtime's event-dispatch table numbers for the event records. The statement
// check calls the routine between two statements on a frame of the return
// stack, and the routine's RETURN (gosub_return giving RETURN_TO_EVENT)
// returns from the function:
//
//   void key_routine_500() {                    // 500 PRINT "F1"
//     uint32_t statement_mark = temp_count;
//     int32_t return_point = 0;
//     BASIC_STATEMENT(500, ...);
//     BASIC_STATEMENT(510, return_point = gosub_return());   // 510 RETURN
//     if (return_point == RETURN_TO_EVENT) return;
//   }
//   BASIC_STATEMENT(20, on_key_gosub(1, key_routine_500));   // ON KEY(1) GOSUB 500
//   BASIC_STATEMENT(30, key_switch(1, EVENT_ON));            // KEY(1) ON
//   BASIC_STATEMENT(40, on_timer_gosub(0, 2, timer_routine_700));  // ON TIMER(2) GOSUB 700
//   BASIC_STATEMENT(50, timer_switch(0, EVENT_ON));          // TIMER ON
//
// Routines of one family do not interrupt each other, and none runs while the
// error handler does.
#pragma once
#include <cstdint>

#include "runtime/core/timer_statements.h"

namespace basicrt::internal {

using EventRoutine = void (*)();

// The states of key and timer events (KEY(n) and TIMER ON / OFF / STOP). A
// key that is OFF forgets its presses; one that is STOPped remembers one
// until it is switched ON. A timer raises events only while it is ON.
constexpr int32_t EVENT_OFF = TIMER_STATE_OFF;
constexpr int32_t EVENT_ON = TIMER_STATE_ON;
constexpr int32_t EVENT_STOP = TIMER_STATE_STOP;

// ON KEY(key) GOSUB routine (null: no routine); keys 1 to 31, else error 5.
void on_key_gosub(int32_t key, EventRoutine routine);
// KEY(key) ON / OFF / STOP; error 5 for another state.
void key_switch(int32_t key, int32_t state);
// ON TIMER([timer,] seconds) GOSUB routine: on_timer with the routine's
// number (timer 0 is the plain ON TIMER, others come from timer_create).
void on_timer_gosub(int32_t timer, double seconds, EventRoutine routine);

// The event-dispatch table: the number that names the routine in event
// records (0 for none), and the dispatch of a number to its routine. A number
// that names no routine does nothing.
uint32_t event_routine_number(EventRoutine routine);
void run_event_routine(uint32_t handler, int64_t argument);
// RESUME to a line leaves the routines that were running: their families may
// run again and their return-stack frames go.
void event_routines_abandon();

}  // namespace basicrt::internal
