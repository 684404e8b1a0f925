// Suspension handshakes used by operations that change what the main loop or
// the timer thread reads: the requester asks, waits until the served thread
// has paused, makes its change, and releases it.
#pragma once
#include <atomic>
#include <cstdint>

namespace basicrt::internal {

// No caller yet: the controller layer will hold the main loop while it changes the device table.
void suspend_main_loop();
void resume_main_loop();
void suspend_timer_thread();
void resume_timer_thread();

// The served thread's side, at the top of its pass: a request (1) becomes
// paused (2).
void serve_handshake(std::atomic<int32_t>& flag);

// The timer thread with no timer armed: sleeps until it is woken (a request
// of its handshake, the shutdown) or `ms` milliseconds pass.
void timer_thread_idle(uint32_t ms);
// Wakes the idle timer thread; a wake given while it is busy ends its next
// idle sleep at once.
void timer_thread_wake();

}  // namespace basicrt::internal
