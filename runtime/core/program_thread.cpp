// The program thread's entry, prologue and parking, and ending the process.
#include "runtime/core/program_thread.h"

#include <fpu_control.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/sleep.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/core/key_buffer.h"
#include "runtime/core/upper_services.h"

namespace basicrt::internal {

ProgramEntry program_entry = nullptr;
std::atomic<uint8_t> files_hand_over{0};

namespace {
constexpr auto RELAXED = std::memory_order_relaxed;
// How long a thread that ends the process waits for the program thread to
// write its files out.
constexpr uint32_t HAND_OVER_WAIT_MS = 2000;
ScopeLock* main_scope_lock = nullptr;
std::atomic<uint32_t> program_thread_id{0};

void floating_point_exception(int) { raise_error(11); }
}  // namespace

void end_process(int status) {
  if (on_program_thread() || program_thread_id.load(RELAXED) == 0) {
    close_files_at_abort_service();
  } else {
    // The files belong to the program thread, which may be inside a
    // statement: it writes them out at its next statement check.
    files_hand_over.store(1, RELAXED);
    event_pending.store(1, RELAXED);
    for (uint32_t waited = 0; waited < HAND_OVER_WAIT_MS && (threads_finished.load(RELAXED) & 1) == 0; waited += 4)
      SDL_Delay(4);
  }
  std::fflush(nullptr);
  _exit(status);
}

void end_after_display_loss() {
  // Nothing may talk to the display any more; the program thread stops at
  // its next statement check or wait, as at a shutdown.
  main_suspend.store(2, std::memory_order_release);
  stop_requested.store(1, RELAXED);
  event_pending.store(1, RELAXED);
  key_buffer_wake();
  if (!on_program_thread()) {
    for (uint32_t waited = 0; waited < HAND_OVER_WAIT_MS && (threads_finished.load(RELAXED) & 1) == 0; waited += 4)
      SDL_Delay(4);
  } else {
    close_files_at_end_service(false);
  }
  std::fflush(nullptr);
  _exit(exit_code.load(RELAXED) == EXIT_WRITE_FAILED ? EXIT_WRITE_FAILED : EXIT_DISPLAY_LOST);
}

void program_thread_finish() {
  close_files_at_end_service(false);
  threads_finished.fetch_or(1, RELAXED);
  while (stop_requested.load(RELAXED) == 0) SDL_Delay(16);
  pthread_exit(nullptr);
  for (;;) SDL_Delay(16);
}

bool on_program_thread() {
  uint32_t id = program_thread_id.load(RELAXED);
  return id != 0 && id == SDL_ThreadID();
}

void program_prologue() {
  program_thread_id.store(SDL_ThreadID(), RELAXED);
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
    if (main_scope_lock != nullptr) main_scope_lock->type = 3;
  }
  if (error_state.handler_jump_requested) {
    error_state.handler_jump_requested = 0;
    end_process(EXIT_NO_ERROR_HANDLER);
  }
  chain_receive_service();
}

}  // namespace basicrt::internal
