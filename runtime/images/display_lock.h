// The handshake that keeps the display routine away while the program
// thread replaces what it reads (the screen's records, pages and fonts).
// display_lock: 0 free, 1 requested by the program thread, 2 granted by the
// display routine, which draws nothing while the word is nonzero.
#pragma once
#include <atomic>
#include <cstdint>

namespace basicrt::internal {

extern std::atomic<int32_t> display_lock;
// Set once the main thread has begun its frame loop.
extern std::atomic<int32_t> display_running;
// Counts changes of the screen that make the last shown frame stale (a new
// screen, new pages, a new font on text pages); the display routine redraws
// everything when it sees a new value.
extern std::atomic<uint32_t> screen_change_count;

// Program thread: takes the lock when the display is running and enabled.
// Returns whether it was taken (pass the result to display_lock_release).
bool display_lock_take();
void display_lock_release(bool taken);

// Display routine: grants a pending request (1 -> 2); called at the start and
// end of every frame.
void display_lock_grant();

}  // namespace basicrt::internal
