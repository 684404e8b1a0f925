// BASIC errors: the pending error, the error table, the report dialogs and
// the statement event that the statement check calls.
#pragma once
#include <atomic>
#include <cstdint>

namespace basicrt::internal {

struct ErrorState {
  std::atomic<uint32_t> error_number;
  int32_t error_line;
  int32_t err_value;
  double erl_value;
  double erl_source;
  int32_t handler_set;
  int32_t in_handler;
  int32_t handler_jump_requested;
  int32_t resume_retry;
};
extern ErrorState error_state;
extern std::atomic<int32_t> retry_statement;

// True while an error waits for the statement check: operations then do nothing.
inline bool error_pending() {
  return error_state.error_number.load(std::memory_order_relaxed) != 0;
}

// The dialogs' step out of full screen, which holds the keyboard and mouse:
// leave it before a box (giving the mode left, 0 when windowed) and go back
// to it after Yes. The display fills them in at start-up.
extern int32_t (*dialog_leave_full_screen_hook)();
extern void (*dialog_return_full_screen_hook)(int32_t mode);

void raise_error(int32_t number);
// Raises an error through the program's error path even where raise_error
// would end the process: Division by zero (11) found by an arithmetic
// operation is trappable, while the floating-point exception signal, after
// which the program cannot go on, stays critical.
void raise_trappable_error(int32_t number);
void statement_event(int32_t line);

// Reports an error with the dialog: Yes clears it and the program goes on,
// No ends the program; a critical error ends the process after its box.
void report_error(uint32_t number);

// The message of an error number, or "Unprintable error".
const char* error_message(uint32_t number);
// Whether raise_error treats the number as critical (box, then the process ends).
bool is_critical_error(int32_t number);

}  // namespace basicrt::internal
