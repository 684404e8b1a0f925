/*
 * Lets the program thread act on the window, which only the main thread touches. It can set the
 * title, centre or move the window, read its position, ask for a frame or change full screen.
 * There is one request slot: the caller writes the arguments, then stores request_kind with
 * release. window_requests_serve, run by the main loop, loads the kind with acquire, serves it and
 * clears it, while the caller polls for that. With no main loop running, the request is served on
 * the caller's own thread. Full-screen changes also pass through fullscreen_request, which
 * display_frame consumes.
 */
#include "runtime/screen/display_window.h"

#include <SDL/SDL.h>

#include <atomic>
#include <string>

#include "platform/sleep.h"
#include "platform/window_placement.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/images/image_table.h"
#include "runtime/screen/display_frame.h"

namespace basicrt::internal {

namespace {
constexpr auto RELAXED = std::memory_order_relaxed;

enum RequestKind : int32_t {
  REQUEST_NONE = 0,
  REQUEST_TITLE,
  REQUEST_MOVE,
  REQUEST_POSITION,
  REQUEST_FRAME,
};

// One request at a time: the program thread fills the arguments, then
// publishes the kind; the main thread serves it and clears the kind.
std::atomic<int32_t> request_kind{REQUEST_NONE};
// Arguments and results are written before the kind is stored, and read after it is seen with
// acquire.
std::string request_title;
int32_t request_x = 0, request_y = 0, request_how = 0;
int32_t result_x = 0, result_y = 0;
// Passes a move has waited for the window to take the screen's size.
int32_t move_waits = 0;

bool stopping() { return stop_requested.load(RELAXED) != 0; }
bool main_loop_serves() { return main_loop_running.load(RELAXED) != 0; }

void serve(int32_t kind);

// Posts a request and waits until it is served; false when the shutdown cut it short.
bool post_and_wait(int32_t kind) {
  if (!main_loop_serves()) {
    serve(kind);
    return true;
  }
  request_kind.store(kind, std::memory_order_release);
  while (request_kind.load(std::memory_order_acquire) != REQUEST_NONE) {
    if (stopping()) return false;
    platform_sleep_ms(1);
  }
  return true;
}

void centre_or_move() {
  if (fullscreen_mode.load(RELAXED) != 0) return;
  WindowRect outer{}, client{};
  if (!platform_window_rects(&outer, &client)) return;
  if (request_how == 2) {
    platform_move_window(request_x, request_y);
    return;
  }
  int32_t border_w = outer.width - client.width, border_h = outer.height - client.height;
  // A negative border means the window is not framed yet; this waits up to about 50 ms for it.
  for (int tries = 0; (border_w < 0 || border_h < 0) && tries < 50; ++tries) {
    platform_sleep_ms(1);
    if (!platform_window_rects(&outer, &client)) return;
    border_w = outer.width - client.width;
    border_h = outer.height - client.height;
  }
  if (border_w < 0 || border_h < 0) return;
  // Example: outer 660 x 520 around a 640 x 480 client gives side 10 and top 30. On a 1920 x 1080
  // desktop this moves the window to (630, 270).
  int32_t side = border_w / 2, top = border_h - border_w / 2;
  int32_t desktop_w = 0, desktop_h = 0;
  if (!platform_desktop_size(&desktop_w, &desktop_h)) return;
  int32_t content_w = 0, content_h = 0;
  display_content_size(display_image.load(std::memory_order_acquire), &content_w, &content_h);
  platform_move_window(desktop_w / 2 - content_w / 2 - side, desktop_h / 2 - content_h / 2 - top);
}

void read_position() {
  WindowRect outer{}, client{};
  if (platform_window_rects(&outer, &client)) {
    result_x = outer.x;
    result_y = outer.y;
  } else {
    result_x = result_y = 0;
  }
}

void serve(int32_t kind) {
  switch (kind) {
    case REQUEST_TITLE:
      if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_WM_SetCaption(request_title.c_str(), request_title.c_str());
      break;
    case REQUEST_MOVE:
      centre_or_move();
      break;
    case REQUEST_POSITION:
      read_position();
      break;
    case REQUEST_FRAME:
      display_frame();
      break;
    default:
      break;
  }
}

// The window is ready for placement once it has the displayed screen's size.
bool window_settled() {
  if (window_surface == nullptr || display_enabled.load(RELAXED) == 0 || window_hidden.load(RELAXED)) return true;
  int32_t w = 0, h = 0;
  display_content_size(display_image.load(std::memory_order_acquire), &w, &h);
  return fullscreen_mode.load(RELAXED) != 0 || (w == window_width && h == window_height);
}

}  // namespace

void window_requests_serve() {
  int32_t kind = request_kind.load(std::memory_order_acquire);
  if (kind == REQUEST_NONE) return;
  // A move or position read waits for the window to reach the content size, for up to 63 passes;
  // the 64th pass serves it anyway.
  if ((kind == REQUEST_MOVE || kind == REQUEST_POSITION) && !window_settled() && ++move_waits < 64) return;
  move_waits = 0;
  serve(kind);
  // Cleared only after serving, so the waiting thread reads finished results.
  request_kind.store(REQUEST_NONE, std::memory_order_release);
}

void set_window_title(BasicString* title) {
  if (error_pending()) return;
  // A null or empty title gives an empty caption.
  request_title.assign(title != nullptr ? reinterpret_cast<const char*>(title->data) : "",
                       title != nullptr && title->length > 0 ? static_cast<size_t>(title->length) : 0);
  // The title ends at a NUL inside the text, as a C string does.
  request_title = request_title.c_str();
  if (title != nullptr) string_release_temporary(title);
  post_and_wait(REQUEST_TITLE);
}

void move_window(int32_t x, int32_t y, int32_t how) {
  if (error_pending()) return;
  if (how != 1 && how != 2) {
    // Only how values 1 and 2 are accepted.
    raise_error(5);
    return;
  }
  platform_sleep_ms(100);
  request_x = x;
  request_y = y;
  request_how = how;
  post_and_wait(REQUEST_MOVE);
}

int32_t window_x() {
  if (error_pending()) return 0;
  if (!post_and_wait(REQUEST_POSITION)) return 0;
  return result_x;
}

int32_t window_y() {
  if (error_pending()) return 0;
  if (!post_and_wait(REQUEST_POSITION)) return 0;
  return result_y;
}

void display_now() {
  if (error_pending()) return;
  // With display enabled, -1 makes the next frame a one-shot, and end_frame then leaves display
  // manual (0). This waits for that 0.
  if (display_enabled.load(RELAXED) != 0) {
    if (!main_loop_serves()) {
      display_enabled.store(-1, RELAXED);
      display_frame();
      return;
    }
    display_enabled.store(-1, RELAXED);
    while (display_enabled.load(std::memory_order_acquire) != 0 && !stopping()) platform_sleep_ms(1);
    return;
  }
  post_and_wait(REQUEST_FRAME);
}

namespace {
// The new mode is set by a frame. With automatic display and a main loop, this waits until the
// request is taken, then one served frame request marks that frame as finished.
void await_fullscreen(int32_t mode) {
  fullscreen_request.store(mode, std::memory_order_release);
  if (display_enabled.load(RELAXED) == 1 && main_loop_serves()) {
    while (fullscreen_request.load(std::memory_order_acquire) != -1 && !stopping()) platform_sleep_ms(32);
    // The request is taken before the new mode is set (and the keyboard and
    // mouse taken or let go): a request served after it means that frame is over.
    if (!stopping()) post_and_wait(REQUEST_FRAME);
    return;
  }
  post_and_wait(REQUEST_FRAME);
}
}  // namespace

int32_t full_screen_leave() {
  int32_t mode = fullscreen_mode.load(RELAXED);
  if (mode != 0) await_fullscreen(0);
  return mode;
}

void full_screen_return(int32_t mode) {
  if (mode != 0 && mode != fullscreen_mode.load(RELAXED) && !stopping()) await_fullscreen(mode);
}

void full_screen_select(int32_t kind) {
  if (error_pending()) return;
  // Kind 3 gives mode 2, kind 1 gives 0, and any other kind gives 1.
  int32_t wanted = kind == 3 ? 2 : kind == 1 ? 0 : 1;
  if (wanted == fullscreen_mode.load(RELAXED)) return;
  await_fullscreen(wanted);
  // update_fullscreen may fall back to windowed, for example when there is no distinct 4:3 mode;
  // the other full-screen mode is then tried.
  if (wanted != 0 && fullscreen_mode.load(RELAXED) != wanted && !stopping()) {
    int32_t other = wanted == 1 ? 2 : 1;
    if (other != fullscreen_mode.load(RELAXED)) await_fullscreen(other);
  }
}

void set_window_hidden(int32_t hidden) { window_hidden.store(hidden != 0 ? 1 : 0, RELAXED); }

}  // namespace basicrt::internal
