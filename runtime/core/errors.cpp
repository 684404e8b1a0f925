// Raising BASIC errors, the statement event, and the error report dialogs.
#include "runtime/core/errors.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <new>
#include <string>

#include "platform/message_box.h"
#include "platform/sleep.h"
#include "runtime/core/error_trap.h"
#include "runtime/core/events.h"
#include "runtime/core/frame_state.h"
#include "runtime/core/program_thread.h"
#include "runtime/core/upper_services.h"

namespace basicrt::internal {

ErrorState error_state;
int32_t (*dialog_leave_full_screen_hook)() = nullptr;
void (*dialog_return_full_screen_hook)(int32_t mode) = nullptr;
std::atomic<int32_t> retry_statement{0};

namespace {
constexpr auto RELAXED = std::memory_order_relaxed;

struct CriticalBox {
  const char* text;
  std::string caption;
};

// Critical errors that raise_error reports at once; false for the others.
bool critical_box(int32_t number, CriticalBox& box) {
  switch (number) {
    case 11:
      box = {"Division by zero", "Critical Error"};
      return true;
    case 256:
      box = {"Out of stack space", "Critical Error"};
      return true;
    case 257:
      box = {"Out of memory", "Critical Error #1"};
      return true;
    case 259:
      box = {"Cannot find dynamic library file", "Critical Error"};
      return true;
    case 260:
    case 261:
      box = {"Sub/Function does not exist in dynamic library", "Critical Error"};
      return true;
    default:
      break;
  }
  if (number >= 502 && number <= 518) {
    box = {"Out of memory", "Critical Error #" + std::to_string(number - 500)};
    return true;
  }
  return false;
}

bool stop_seen() { return stop_requested.load(RELAXED) != 0; }
// A critical box may be open on the main thread too, where the shutdown has
// not begun yet: a termination signal gives it up as well.
bool shutdown_seen() { return stop_seen() || termination_requested.load(RELAXED) != 0; }

// After a critical box the process ends with the critical status, its files
// written. Once the shutdown has begun (or a termination signal asks for it)
// the main thread ends the run and waits for the program thread: that thread
// leaves the exit to it.
[[noreturn]] void end_after_critical_box() {
  if (shutdown_seen() && on_program_thread()) {
    exit_code.store(EXIT_CRITICAL_ERROR, RELAXED);
    program_thread_finish();
  }
  end_process(EXIT_CRITICAL_ERROR);
}

// Memory that a library container cannot get is the critical "Out of memory"
// error, never an exception out of a statement. Should the report itself run
// out of memory, the process ends with the critical error's status at once.
std::atomic<int32_t> memory_exhausted{0};
void out_of_memory() {
  if (memory_exhausted.exchange(1) != 0) {
    static const char line[] = "Critical Error #1: Out of memory\n";
    ssize_t ignored = write(2, line, sizeof line - 1);
    (void)ignored;
    _exit(EXIT_CRITICAL_ERROR);
  }
  raise_error(257);
}
const bool memory_handler_installed = (std::set_new_handler(out_of_memory), true);

// Full screen keeps the keyboard and mouse from any other window: a box is
// shown with the program's screen in a window. Only the program thread waits
// for the display to switch.
int32_t leave_full_screen() {
  if (dialog_leave_full_screen_hook == nullptr || !on_program_thread()) return 0;
  return dialog_leave_full_screen_hook();
}

void return_to_full_screen(int32_t mode) {
  if (mode != 0 && dialog_return_full_screen_hook != nullptr) dialog_return_full_screen_hook(mode);
}

void handle_error() {
  uint32_t number = error_state.error_number.load(RELAXED);
  bool critical = number >= 300 && number <= 313;
  if (error_state.handler_set && !error_state.in_handler && !critical) {
    error_state.err_value = static_cast<int32_t>(number);
    error_state.error_number.store(0, RELAXED);
    error_state.erl_value = error_state.erl_source;
    if (error_handler_present()) {
      run_error_handler();
      return;
    }
    // A handler flag without a handler routine: the entry's prologue ends
    // the process.
    error_state.handler_jump_requested = 1;
    if (program_entry != nullptr) {
      program_entry();
    } else {
      program_prologue();
    }
    return;
  }
  report_error(number);
}
}  // namespace

void report_error(uint32_t number) {
  bool critical = number >= 300 && number <= 313;
  std::string text = "Line:" + std::to_string(static_cast<uint32_t>(error_state.error_line)) + "\n" +
                     error_message(number);
  if (!critical) text += "\nContinue?";
  std::string caption = (critical ? "Critical Error #" : "Unhandled Error #") + std::to_string(number);
  write_out_service();
  int32_t full_screen = leave_full_screen();
  if (critical) {
    platform_message_box(text.c_str(), caption.c_str(), MB_OK_STYLE, shutdown_seen);
    end_after_critical_box();
  }
  int answer = platform_message_box(text.c_str(), caption.c_str(), MB_YESNO_STYLE, stop_seen);
  if (answer == ANSWER_YES && !stop_seen()) {
    return_to_full_screen(full_screen);
    error_state.error_number.store(0, RELAXED);
    return;
  }
  // A No that the runtime had to give itself is no success: the run ends
  // through the usual shutdown, with a status of its own.
  if (answer == ANSWER_NOBODY) exit_code.store(EXIT_DIALOG_UNANSWERED, RELAXED);
  // Files before the end is requested, while a box can still report them.
  close_files_at_end_service(!stop_seen());
  end_requested.store(1, RELAXED);
  program_thread_finish();
}

bool is_critical_error(int32_t number) {
  CriticalBox box;
  return critical_box(number, box);
}

void raise_error(int32_t number) {
  CriticalBox box;
  if (critical_box(number, box)) {
    if (on_program_thread()) write_out_service();
    leave_full_screen();
    // The box gives up when the shutdown starts; the run still ends as a
    // critical error does, its files written.
    platform_message_box(box.text, box.caption.c_str(), MB_OK_STYLE, shutdown_seen);
    end_after_critical_box();
  }
  if (error_state.error_number.load(RELAXED) != 0) return;
  if (number <= 0) number = 5;
  error_state.error_number.store(static_cast<uint32_t>(number), RELAXED);
  event_pending.store(1, RELAXED);
}

void raise_trappable_error(int32_t number) {
  if (error_state.error_number.load(RELAXED) != 0) return;
  if (number <= 0) number = 5;
  error_state.error_number.store(static_cast<uint32_t>(number), RELAXED);
  event_pending.store(1, RELAXED);
}

void statement_event(int32_t line) {
  event_pending.store(0, RELAXED);
  retry_statement.store(0, RELAXED);
  if (files_hand_over.load(RELAXED) != 0) program_thread_finish();
  write_out_check_service();
  if (pause_state.load(RELAXED) != 0) write_out_service();
  while (pause_state.load(RELAXED) != 0 || stop_seen()) {
    if (stop_seen() || files_hand_over.load(RELAXED) != 0) program_thread_finish();
    SDL_Delay(10);
  }
  if (error_state.error_number.load(RELAXED) != 0) {
    error_state.error_line = line;
    handle_error();
    if (error_state.resume_retry) {
      error_state.resume_retry = 0;
      retry_statement.store(1, RELAXED);
    }
    // Events that came while the handler ran (or with the error) are
    // dispatched at the next statement check.
    if (!error_state.in_handler && events_waiting()) event_pending.store(1, RELAXED);
    return;
  }
  dispatch_events();
}

}  // namespace basicrt::internal
