#include "tests/support/window_close.h"

#include <X11/Xlib.h>

#include <cstdlib>

bool send_window_delete(const std::string& display_name, const std::string& window_id) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return false;
  Window window = static_cast<Window>(std::strtoul(window_id.c_str(), nullptr, 0));
  XWindowAttributes attributes;
  bool ok = window != 0 && XGetWindowAttributes(display, window, &attributes) != 0;
  if (ok) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    ok = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    XSync(display, False);
  }
  XCloseDisplay(display);
  return ok;
}
