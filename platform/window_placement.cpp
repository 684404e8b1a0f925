/*
 * Finds and changes where the program's X11 window sits, using the display and window that SDL's
 * window-manager information reports. Each public call first asks wm_info for an X11 display, then
 * holds SDL's X11 lock around its Xlib calls so that they do not interleave with SDL's own. The
 * desktop size falls back to a width and height remembered from SDL's video information, which
 * platform_note_desktop_size records once. Window rectangles measure the client window and the
 * frame reached by walking up the window tree to the root.
 */
#include "platform/window_placement.h"

#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <X11/Xlib.h>

namespace basicrt::internal {

namespace {

// Zero until a size has been noted, so a width of 0 means no size is known.
int32_t noted_width = 0;
int32_t noted_height = 0;

// False unless SDL video is up and reports an X11 window system with an open display; the version
// field must be filled in before SDL_GetWMInfo is called.
bool wm_info(SDL_SysWMinfo* info) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  SDL_VERSION(&info->version);
  return SDL_GetWMInfo(info) == 1 && info->subsystem == SDL_SYSWM_X11 && info->info.x11.display != nullptr;
}

// The window whose parent is the root: the window manager's frame, or the
// window itself when nothing reparented it.
Window top_level(Display* display, Window window) {
  // The 64-level bound keeps a broken tree from looping forever; past it, the window reached so
  // far is taken.
  for (int depth = 0; depth < 64; ++depth) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return window;
    // The child list is not used, but Xlib allocated it, so it is freed here.
    if (children) XFree(children);
    if (parent == 0 || parent == root) return window;
    window = parent;
  }
  return window;
}

bool rect_of(Display* display, Window window, WindowRect* rect) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  int x = 0, y = 0;
  Window child = 0;
  // Window attributes give x and y relative to the parent, so the inside corner is translated to
  // root coordinates instead; with a border of 2 and the inside at (100, 50), the outer rect
  // starts at (98, 48).
  XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
  // The outer edge includes the window's own border.
  rect->x = x - attributes.border_width;
  rect->y = y - attributes.border_width;
  rect->width = attributes.width + 2 * attributes.border_width;
  rect->height = attributes.height + 2 * attributes.border_width;
  return true;
}

}  // namespace

void platform_note_desktop_size() {
  // Records once: after the first success noted_width is nonzero and every later call returns at
  // once.
  if (noted_width != 0 || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  const SDL_VideoInfo* video = SDL_GetVideoInfo();
  if (video != nullptr && video->current_w > 0 && video->current_h > 0) {
    noted_width = video->current_w;
    noted_height = video->current_h;
  }
}

bool platform_desktop_size(int32_t* width, int32_t* height) {
  SDL_SysWMinfo info;
  if (wm_info(&info)) {
    Display* display = info.info.x11.display;
    info.info.x11.lock_func();
    int screen = DefaultScreen(display);
    *width = DisplayWidth(display, screen);
    *height = DisplayHeight(display, screen);
    info.info.x11.unlock_func();
    return true;
  }
  // Without X11 information, one more attempt is made to note SDL's size; it only does something
  // if video is initialized and nothing was noted yet.
  platform_note_desktop_size();
  if (noted_width == 0) return false;
  *width = noted_width;
  *height = noted_height;
  return true;
}

bool platform_window_rects(WindowRect* outer, WindowRect* client) {
  SDL_SysWMinfo info;
  // A wmwindow of 0 means SDL has no managed window to measure.
  if (!wm_info(&info) || info.info.x11.wmwindow == 0) return false;
  Display* display = info.info.x11.display;
  info.info.x11.lock_func();
  Window window = info.info.x11.wmwindow;
  // The client rect is the window SDL manages; the outer rect is its top-level ancestor, normally
  // the frame. Both are read under the same lock.
  bool ok = rect_of(display, window, client) && rect_of(display, top_level(display, window), outer);
  info.info.x11.unlock_func();
  return ok;
}

bool platform_move_window(int32_t x, int32_t y) {
  SDL_SysWMinfo info;
  if (!wm_info(&info) || info.info.x11.wmwindow == 0) return false;
  Display* display = info.info.x11.display;
  info.info.x11.lock_func();
  // With the default north-west gravity the window manager puts the frame's
  // outer corner at the position asked for; without one the window goes there.
  XMoveWindow(display, info.info.x11.wmwindow, x, y);
  // XSync flushes the request and waits for the server, so the move has been processed before the
  // lock is released.
  XSync(display, False);
  info.info.x11.unlock_func();
  return true;
}

}  // namespace basicrt::internal
