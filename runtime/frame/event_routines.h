// Event routines of ON KEY(n) GOSUB and ON TIMER GOSUB, and the statements
// that switch their events: KEY(n) ON / OFF / STOP, TIMER ON / OFF / STOP.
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
//   BASIC_STATEMENT(30, key_event_state(1, EVENT_ON));       // KEY(1) ON
//
// Routines of one family do not interrupt each other, and none runs while the
// error handler does.
#pragma once
#include <cstdint>

using EventRoutine = void (*)();

// The states of an event: OFF forgets its events, ON dispatches them, STOP
// remembers one until it is switched ON again.
constexpr int8_t EVENT_OFF = 0;
constexpr int8_t EVENT_ON = 1;
constexpr int8_t EVENT_STOP = 2;

// ON KEY(key) GOSUB routine (null: no routine); keys 1 to 31, else error 5.
void on_key_gosub(int32_t key, EventRoutine routine);
// KEY(key) ON / OFF / STOP.
void key_event_state(int32_t key, int8_t state);
// ON TIMER([timer,] seconds) GOSUB routine: timer 0 is the plain ON TIMER,
// others come from timer_create; error 258 for a timer that does not exist,
// 5 for an interval that is not a positive number.
void on_timer_gosub(int32_t timer, double seconds, EventRoutine routine);
// TIMER [(timer)] ON / OFF / STOP. ON arms the timer: its first event comes
// one interval later.
void timer_event_state(int32_t timer, int8_t state);

// The event-dispatch table: the number that names the routine in event
// records (0 for none), and the dispatch of a number to its routine. A number
// that names no routine does nothing.
uint32_t event_routine_number(EventRoutine routine);
void run_event_routine(uint32_t handler, int64_t argument);
// RESUME to a line leaves the routines that were running: their families may
// run again and their return-stack frames go.
void event_routines_abandon();
