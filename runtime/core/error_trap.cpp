// The error handler of ON ERROR GOTO and the three forms of RESUME.
#include "runtime/core/error_trap.h"

#include "runtime/core/event_routines.h"
#include "runtime/core/events.h"
#include "runtime/core/frame_state.h"

namespace basicrt::internal {

jmp_buf resume_targets;

namespace {
ErrorHandler current_handler = nullptr;
bool targets_armed = false;
// The numbered line of the failing statement: RESUME and RESUME NEXT return
// to it, so ERL must not keep naming the handler's lines.
double line_before_handler = 0;

constexpr int32_t ERROR_LABEL_NOT_DEFINED = 8;
constexpr int32_t ERROR_NO_RESUME = 19;
constexpr int32_t ERROR_RESUME_WITHOUT_ERROR = 20;

// Ends the handler for a RESUME; false (error 20 raised) outside a handler.
bool leave_handler() {
  if (error_pending()) return false;
  if (!error_state.in_handler) {
    raise_error(ERROR_RESUME_WITHOUT_ERROR);
    return false;
  }
  error_state.in_handler = 0;
  return true;
}
}  // namespace

void on_error_goto(ErrorHandler handler) {
  if (error_pending()) return;
  current_handler = handler;
  error_state.handler_set = handler != nullptr;
  if (handler == nullptr && error_state.in_handler) {
    // The handler gives up: its error is reported as if nothing trapped it.
    error_state.in_handler = 0;
    auto number = static_cast<uint32_t>(error_state.err_value);
    error_state.error_number.store(number, std::memory_order_relaxed);
    report_error(number);
  }
}

bool error_handler_present() { return current_handler != nullptr; }

void run_error_handler() {
  error_state.in_handler = 1;
  line_before_handler = error_state.erl_source;
  current_handler();
  if (error_state.in_handler) {
    error_state.in_handler = 0;
    error_state.error_number.store(ERROR_NO_RESUME, std::memory_order_relaxed);
    report_error(ERROR_NO_RESUME);
  }
}

void resume_next() {
  if (leave_handler()) error_state.erl_source = line_before_handler;
}

void resume_retry() {
  if (!leave_handler()) return;
  error_state.erl_source = line_before_handler;
  error_state.resume_retry = 1;
}

void resume_targets_arm() { targets_armed = true; }

void resume_line(int32_t target) {
  if (error_pending()) return;
  if (error_state.in_handler && !targets_armed) {
    raise_error(ERROR_LABEL_NOT_DEFINED);
    return;
  }
  if (!leave_handler()) return;
  // Event routines the error interrupted are left for good; events that came
  // meanwhile are dispatched at the first statement check after the jump.
  event_routines_abandon();
  if (events_waiting()) event_pending.store(1, std::memory_order_relaxed);
  std::longjmp(resume_targets, target);
}

}  // namespace basicrt::internal
