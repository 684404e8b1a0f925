// The program thread's entry, prologue and parking, and ending the process.
#include "runtime/frame/program_thread.h"

#include <fpu_control.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/sleep.h"
#include "runtime/files/file_statements.h"
#include "runtime/frame/errors.h"
#include "runtime/frame/frame_state.h"
#include "runtime/host/chain_statement.h"

// Stays null until set.
ProgramEntry program_entry = nullptr;

namespace {
constexpr auto RELAXED = std::memory_order_relaxed;
ScopeLock* main_scope_lock = nullptr;
std::atomic<uint32_t> program_thread_id{0};

// SIGFPE becomes BASIC error 11.
void floating_point_exception(int) { raise_error(11); }
}  // namespace

// close_files_at_abort runs first and all stdio streams are flushed, because _exit skips atexit
// handlers and static destructors.
void end_process(int status) {
  close_files_at_abort();
  std::fflush(nullptr);
  _exit(status);
}

// Sets bit 1 of threads_finished, then polls stop_requested every 16 ms before the thread exits.
void program_thread_finish() {
  threads_finished.fetch_or(1, RELAXED);
  while (stop_requested.load(RELAXED) == 0) SDL_Delay(16);
  pthread_exit(nullptr);
  for (;;) SDL_Delay(16);
}

bool on_program_thread() {
  uint32_t id = program_thread_id.load(RELAXED);
  // An id of 0 means program_prologue has not run yet, so this is false before it.
  return id != 0 && id == SDL_ThreadID();
}

void program_prologue() {
  program_thread_id.store(SDL_ThreadID(), RELAXED);
  // The control word is set once per process: the single and double precision bits are cleared and
  // extended precision is selected, so long double arithmetic keeps its full mantissa.
  static bool precision_set = false;
  if (!precision_set) {
    fpu_control_t cw;
    _FPU_GETCW(cw);
    cw = static_cast<fpu_control_t>((cw & ~_FPU_DOUBLE & ~_FPU_SINGLE) | _FPU_EXTENDED);
    _FPU_SETCW(cw);
    precision_set = true;
  }
  std::signal(SIGFPE, floating_point_exception);
  if (main_scope_lock == nullptr) {
    main_scope_lock = scope_lock_new();
    // The type is set only when the lock was created; creation is tried again on the next prologue
    // if it failed.
    if (main_scope_lock != nullptr) main_scope_lock->type = 3;
  }
  // A pending handler jump at this point clears the flag and ends the process with
  // EXIT_NO_ERROR_HANDLER instead of running the program.
  if (error_state.handler_jump_requested) {
    error_state.handler_jump_requested = 0;
    end_process(EXIT_NO_ERROR_HANDLER);
  }
  chain_receive();
}
