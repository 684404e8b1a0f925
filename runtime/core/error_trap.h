// ON ERROR GOTO, RESUME, ERR and ERL as translated code uses them.
//
// The handler's lines (from its label to its RESUME) are translated into a
// function of their own. When a statement check finds an error and a handler
// is set, the handler is called from there, on top of the failing statement:
// RESUME NEXT and RESUME return to that statement's check (which goes on, or
// runs the statement again), so a program that traps any number of errors
// runs in constant stack. RESUME line jumps to the program's resume targets,
// a setjmp in its entry function: only the runtime's own statement-check
// frames (nothing with a destructor) lie between, all on the program thread.
//
//   void handler_9000() {                       // 9000 PRINT "Error"; ERR
//     uint32_t statement_mark = temp_count;
//     BASIC_STATEMENT(9000, ...);
//     BASIC_RESUME_NEXT(9010);                  // 9010 RESUME NEXT
//   }
//   BASIC_STATEMENT(10, on_error_goto(handler_9000));   // 10 ON ERROR GOTO 9000
//
// In the entry function, after the prologue, when some RESUME names a line:
//
//   BASIC_RESUME_TARGETS {
//     case 0: break;
//     case 100: goto line_100;
//   }
//
// An error while the handler runs is reported with the dialog, as in a
// program without handler; so are the critical errors. A handler that ends
// without RESUME reports error 19 ("No RESUME").
#pragma once
#include <csetjmp>
#include <cstdint>

#include "runtime/core/errors.h"
#include "runtime/core/statement_check.h"

namespace basicrt::internal {

using ErrorHandler = void (*)();

// ON ERROR GOTO handler; a null handler is ON ERROR GOTO 0, which inside the
// handler reports the error being handled with the dialog.
void on_error_goto(ErrorHandler handler);
// RESUME NEXT: the program goes on after the failing statement.
void resume_next();
// RESUME and RESUME 0: the failing statement runs again.
void resume_retry();
// RESUME line: the program goes on at the resume target `target` of its
// entry function. Returns only with an error pending: 20 outside a handler,
// 8 when the entry has no resume targets.
void resume_line(int32_t target);
// ERR and ERL.
inline int32_t basic_err() { return error_state.err_value; }
inline double basic_erl() { return error_state.erl_value; }
// A numbered source line begins: ERL reports it for errors from here on.
inline void basic_line_number(double number) { error_state.erl_source = number; }

// The statement event's side: runs the handler for the error it took over.
void run_error_handler();
// True when a handler routine is set.
bool error_handler_present();

extern jmp_buf resume_targets;
void resume_targets_arm();

#define BASIC_LINE_NUMBER(number) ::basicrt::internal::basic_line_number(number)
#define BASIC_RESUME_TARGETS       \
  ::basicrt::internal::resume_targets_arm(); \
  switch (setjmp(::basicrt::internal::resume_targets))
#define BASIC_RESUME_NEXT(line)                        \
  do {                                                 \
    BASIC_STATEMENT((line), ::basicrt::internal::resume_next()); \
    return;                                            \
  } while (0)
#define BASIC_RESUME(line)                              \
  do {                                                  \
    BASIC_STATEMENT((line), ::basicrt::internal::resume_retry()); \
    return;                                             \
  } while (0)
#define BASIC_RESUME_LINE(line, target)                      \
  do {                                                       \
    BASIC_STATEMENT((line), ::basicrt::internal::resume_line(target)); \
    return;                                                  \
  } while (0)

}  // namespace basicrt::internal
