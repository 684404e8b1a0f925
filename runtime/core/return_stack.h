// The runtime's return stack: GOSUB pushes the point to come back to, RETURN
// takes it off again, and the event routines of ON KEY and ON TIMER run on a
// frame of their own. It starts at 65536 bytes and doubles whenever it
// fills; when it cannot grow, critical error 256 ("Out of stack space").
//
// Translated code gives every GOSUB of a function a return point number
// (1, 2, ...) and a label after it; RETURN takes the number back and jumps:
//
//   BASIC_GOSUB(20, 1, line_1000);          // 20 GOSUB 1000
//   ...
//   BASIC_STATEMENT(1050, return_point = gosub_return());   // 1050 RETURN
//   switch (return_point) {
//     case 1: goto return_point_1;
//     case RETURN_TO_EVENT: return;         // only in an event routine
//   }
//
// A RETURN without GOSUB raises error 3 and gives 0: the program goes on with
// the statement after the RETURN when the error is answered or trapped.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// What gosub_return gives when the frame it took was an event routine's.
constexpr int32_t RETURN_TO_EVENT = -1;
constexpr uint32_t RETURN_STACK_INITIAL_BYTES = 65536;
// The stack does not grow beyond this: a program that recurses without end
// meets "Out of stack space" instead of taking the machine's memory.
constexpr uint64_t RETURN_STACK_MAX_BYTES = 64ull << 20;

// Each frame is one 32-bit word: a GOSUB's return point, or RETURN_TO_EVENT.
extern int32_t* return_stack;
extern uint64_t return_stack_bytes;  // its capacity
extern uint32_t return_stack_depth;  // frames in use

// GOSUB: pushes the return point (a positive number); error 256 when the
// stack cannot grow. Does nothing while an error is pending.
void gosub_push(int32_t point);
// RETURN: takes the top frame and gives its return point; RETURN_TO_EVENT
// for an event routine's frame; 0 and error 3 when the stack is empty.
int32_t gosub_return();
// Pushes the frame an event routine runs on.
void return_stack_push_event();
// Drops frames above depth (an event routine that ended without RETURN).
void return_stack_trim(uint32_t depth);

// GOSUB target from the source line `line`, coming back to return_point_<point>.
#define BASIC_GOSUB(line, point, target)                   \
  do {                                                     \
    BASIC_STATEMENT((line), ::basicrt::internal::gosub_push(point)); \
    goto target;                                           \
  } while (0);                                             \
  [[maybe_unused]] return_point_##point:

}  // namespace basicrt::internal
