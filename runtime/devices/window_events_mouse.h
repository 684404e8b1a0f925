// The mouse side of the window events: the mouse queue that motion events
// fill, and hiding or showing the pointer (the program thread asks, the main
// thread does it with SDL).
#pragma once
#include <atomic>
#include <cstdint>

namespace basicrt::internal {

struct MouseEntry {
  int16_t x, y;    // position in the window
  int16_t dx, dy;  // relative movement
  int32_t buttons;
};

constexpr uint32_t MOUSE_QUEUE_SIZE = 65536;
extern MouseEntry mouse_queue[MOUSE_QUEUE_SIZE];
extern std::atomic<uint32_t> mouse_write;
extern std::atomic<uint32_t> mouse_read;
// Motion events whose relative movement is recorded as 0 (set when the video
// mode changes).
extern std::atomic<int32_t> mouse_motion_skip;
// The program has hidden the pointer; the pointer's state has changed.
extern std::atomic<int32_t> mouse_hidden_by_program;
extern std::atomic<int32_t> mouse_pointer_changed;

// Main thread: a motion event (two entries: the move, then the position at rest).
void mouse_queue_motion(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t buttons);
// Main thread: reads the pointer position into a fresh queue entry.
void mouse_position_refresh();

// MOUSE HIDE / MOUSE SHOW, from any thread: done on the main thread at its
// next pass (at once when no main loop runs).
void mouse_hide();
void mouse_show();
// Main thread: carries out a pending hide or show.
void mouse_serve_requests();
// Main thread, after the window changed between full screen and windowed:
// in full screen the keyboard and mouse stay with the program's screen; a
// window lets them go (so that other windows, dialogs among them, get them).
void mouse_update_grab(bool full_screen);

}  // namespace basicrt::internal
