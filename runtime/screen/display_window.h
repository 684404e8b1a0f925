// Window operations of the program thread: the title, the window's place on
// the desktop, DISPLAY and full-screen selection. SDL's window belongs to the
// main thread, so each operation is posted to it and awaited (done at once
// when no main loop runs). Waits end early when the shutdown begins.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

// The window title and icon title.
void set_window_title(BasicString* title);
// how 1: centre on the desktop; how 2: outer top-left corner to (x, y);
// any other value: error 5. Nothing happens in full screen or without a window.
void move_window(int32_t x, int32_t y, int32_t how);
// Desktop position of the window's outer rectangle; 0 without a window.
int32_t window_x();
int32_t window_y();
// DISPLAY: with automatic display, one more frame and manual display from
// then on; with manual display, one frame (drawn by the main thread).
void display_now();
// Full screen: kind 3 the best 4:3 mode, kind 1 windowed, others the best mode.
void full_screen_select(int32_t kind);
// Leaves full screen so that a dialog can have the keyboard and mouse, even
// while an error is pending; gives the mode it left (0: it was windowed).
int32_t full_screen_leave();
// Goes back to a mode that full_screen_leave gave.
void full_screen_return(int32_t mode);

// Hides the window (nonzero) or shows it again: while hidden no frame is
// drawn, and END takes the console path (console_program.h).
void set_window_hidden(int32_t hidden);

// Main thread: carries out the request waiting, if any.
void window_requests_serve();

}  // namespace basicrt::internal
