// Where the program's window is on the desktop, and moving it there: X11
// through SDL's window-manager information. Main thread only.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct WindowRect {
  int32_t x, y, width, height;
};

// The desktop's size: the X screen, else SDL's video information as it was
// before the first video mode was set. False when neither is known.
bool platform_desktop_size(int32_t* width, int32_t* height);
// Remembers SDL's idea of the desktop size; call before the first video mode.
void platform_note_desktop_size();
// The window's outer rectangle (with the window manager's frame) and its
// client rectangle, both in desktop coordinates. False without a window.
bool platform_window_rects(WindowRect* outer, WindowRect* client);
// Moves the window so that its outer top-left corner is at (x, y).
bool platform_move_window(int32_t x, int32_t y);

}  // namespace basicrt::internal
