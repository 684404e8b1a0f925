// Suspension handshakes used by operations that change what the main loop or
// the timer thread reads: the requester asks, waits until the served thread
// has paused, makes its change, and releases it.
#pragma once
#include <atomic>
#include <cstdint>

namespace basicrt {

// No caller yet: the controller layer will hold the main loop while it changes the device table.
void suspend_main_loop();
void resume_main_loop();
void suspend_timer_thread();
void resume_timer_thread();

// The served thread's side, at the top of its pass: a request (1) becomes
// paused (2).
void serve_handshake(std::atomic<int32_t>& flag);

}  // namespace basicrt
