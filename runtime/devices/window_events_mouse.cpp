/*
 * Motion and position readings go into a ring of MouseEntry values that the main thread fills and
 * a reader drains through mouse_read; when the ring is full the oldest entry gives way to the new
 * one. Hide and show requests from the program thread are parked in pointer_request and carried
 * out by mouse_serve_requests on the main thread, or at once when no main loop runs. Input grab
 * follows full screen through mouse_update_grab.
 */
#include "runtime/devices/window_events_mouse.h"

#include <SDL/SDL.h>

#include "runtime/core/frame_state.h"

namespace basicrt::internal {

MouseEntry mouse_queue[MOUSE_QUEUE_SIZE];
std::atomic<uint32_t> mouse_write{0};
std::atomic<uint32_t> mouse_read{0};
std::atomic<int32_t> mouse_motion_skip{0};
std::atomic<int32_t> mouse_hidden_by_program{0};
std::atomic<int32_t> mouse_pointer_changed{0};

namespace {
constexpr auto RELAXED = std::memory_order_relaxed;
// 0 nothing, 1 hide, 2 show.
std::atomic<int32_t> pointer_request{0};

// Coordinates are clamped into the int16 range of MouseEntry: 40000 becomes 32767 and -40000
// becomes -32768.
int16_t clamp16(int32_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// With write at 65535 and read at 0, next wraps to 0 and equals read, so read is moved on to 1 and
// the oldest entry is lost before the new one is stored.
void queue_entry(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t buttons) {
  uint32_t w = mouse_write.load(RELAXED);
  uint32_t next = (w + 1) % MOUSE_QUEUE_SIZE;
  uint32_t r = mouse_read.load(std::memory_order_acquire);
  // Reaching the read index drops the oldest entry.
  if (next == r) mouse_read.compare_exchange_strong(r, (r + 1) % MOUSE_QUEUE_SIZE, std::memory_order_acq_rel);
  mouse_queue[w] = MouseEntry{clamp16(x), clamp16(y), clamp16(dx), clamp16(dy), buttons};
  // The release store makes the entry written above visible before a reader that acquires
  // mouse_write can see the new index.
  mouse_write.store(next, std::memory_order_release);
}

// The pointer position is read and warped back to on both sides of SDL_ShowCursor so the pointer
// stays where it was; showing also releases an input grab first.
void set_pointer(bool show) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (show) {
    if (SDL_WM_GrabInput(SDL_GRAB_QUERY) == SDL_GRAB_ON) SDL_WM_GrabInput(SDL_GRAB_OFF);
  }
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  bool in_window = SDL_GetVideoSurface() != nullptr;
  if (in_window) SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  if (in_window) SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
  mouse_pointer_changed.store(1, RELAXED);
}

void request_pointer(int32_t request) {
  // The hidden flag takes effect for the caller at once, even when the SDL work waits for the main
  // thread.
  mouse_hidden_by_program.store(request == 1 ? 1 : 0, RELAXED);
  // Without a running main loop nothing would serve pointer_request, so the change is made on this
  // thread.
  if (main_loop_running.load(RELAXED) == 0) {
    set_pointer(request == 2);
    return;
  }
  pointer_request.store(request, std::memory_order_release);
}

}  // namespace

void mouse_queue_motion(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t buttons) {
  int32_t skip = mouse_motion_skip.load(RELAXED);
  if (skip > 0) {
    mouse_motion_skip.store(skip - 1, RELAXED);
    dx = dy = 0;
  }
  queue_entry(x, y, dx, dy, buttons);
  // The rest entry carries the same position and buttons with zero movement, after the move entry.
  queue_entry(x, y, 0, 0, buttons);
}

void mouse_position_refresh() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  int x = 0, y = 0;
  int buttons = SDL_GetMouseState(&x, &y);
  queue_entry(x, y, 0, 0, buttons);
}

void mouse_hide() { request_pointer(1); }
void mouse_show() { request_pointer(2); }

void mouse_update_grab(bool full_screen) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  SDL_GrabMode wanted = full_screen ? SDL_GRAB_ON : SDL_GRAB_OFF;
  if (SDL_WM_GrabInput(SDL_GRAB_QUERY) != wanted) SDL_WM_GrabInput(wanted);
}

void mouse_serve_requests() {
  // exchange clears the request as it reads it, so each request is carried out once; a newer hide
  // or show overwrites one not yet served.
  int32_t request = pointer_request.exchange(0, std::memory_order_acq_rel);
  if (request != 0) set_pointer(request == 2);
}

}  // namespace basicrt::internal
