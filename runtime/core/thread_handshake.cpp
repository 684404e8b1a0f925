// The main loop's and the timer thread's suspension handshakes.
#include "runtime/core/thread_handshake.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "runtime/core/frame_state.h"
#include "runtime/core/program_thread.h"

namespace basicrt::internal {

void serve_handshake(std::atomic<int32_t>& flag) {
  int32_t expected = 1;
  flag.compare_exchange_strong(expected, 2, std::memory_order_acq_rel, std::memory_order_acquire);
}

namespace {
std::mutex timer_idle_mutex;
std::condition_variable timer_idle_condition;
bool timer_woken = false;  // under timer_idle_mutex

// Asks the served thread to pause and waits until it has; `wake` (if any)
// ends a sleep of the served thread, so that it answers at once.
void request_handshake(std::atomic<int32_t>& flag, void (*wake)()) {
  int32_t expected = 0;
  if (!flag.compare_exchange_strong(expected, 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
    if (expected == 2) return;  // shutting down: the served thread is parked for good
  }
  if (wake != nullptr) wake();
  // The program thread asks; once the shutdown has begun the served thread
  // may be gone, and the program thread stops here as in its other waits.
  while (flag.load(std::memory_order_acquire) != 2) {
    if (stop_requested.load(std::memory_order_relaxed)) program_thread_finish();
    SDL_Delay(1);
  }
}

void release_handshake(std::atomic<int32_t>& flag) {
  if (stop_requested.load(std::memory_order_relaxed)) return;  // the shutdown keeps the main loop parked
  flag.store(0, std::memory_order_release);
}
}  // namespace

void suspend_main_loop() { request_handshake(main_suspend, nullptr); }
void resume_main_loop() { release_handshake(main_suspend); }
// Without a started runtime (tests of single operations) there is no timer
// thread. With one, the handshake is asked for even before the timer thread
// runs (it is created after the program thread): the thread serves it on its
// first pass, so the change is ordered before everything it reads.
void suspend_timer_thread() {
  if (program_entry == nullptr) return;
  request_handshake(timer_suspend, timer_thread_wake);
}
void resume_timer_thread() {
  if (program_entry == nullptr) return;
  timer_suspend.store(0, std::memory_order_release);
}

void timer_thread_idle(uint32_t ms) {
  std::unique_lock<std::mutex> lock(timer_idle_mutex);
  timer_idle_condition.wait_for(lock, std::chrono::milliseconds(ms), [] { return timer_woken; });
  timer_woken = false;
}

void timer_thread_wake() {
  {
    std::lock_guard<std::mutex> lock(timer_idle_mutex);
    timer_woken = true;
  }
  timer_idle_condition.notify_one();
}

}  // namespace basicrt::internal
