// Asking a window to close as a window manager's close button does: a
// WM_DELETE_WINDOW message of the WM_PROTOCOLS kind sent to the window.
#pragma once
#include <string>

// Sends the message to the window (an X window id, decimal or 0x hex) on
// the display; false when the display or the window cannot be reached.
bool send_window_delete(const std::string& display, const std::string& window_id);

// Sends Ctrl+Break (Control held, Pause pressed and released) to the window
// as events of its own, so that no key stays down in the server and no other
// window's focus matters; false when the display or the window cannot be reached.
bool send_ctrl_break(const std::string& display, const std::string& window_id);
