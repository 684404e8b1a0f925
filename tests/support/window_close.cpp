/*
 * Sends synthetic X events to another program's window: either a WM_DELETE_WINDOW client message,
 * as a window manager's close button does, or a Ctrl+Break key sequence. Each function opens its
 * own connection to the named display and parses the window id. It confirms the window exists with
 * XGetWindowAttributes, sends the events, flushes with XSync and closes the connection. The error
 * handler installed on every open keeps X errors about a window that has already vanished from
 * ending the test process.
 */
#include "tests/support/window_close.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdlib>

namespace {
// The window may go away at any moment (its program ending): an error about
// it is an answer, not a reason to end the test.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

Display* open_display(const std::string& name) {
  // The handler is set for the whole process before the connection opens, so errors on this
  // connection are ignored instead of going to Xlib's default handling.
  XSetErrorHandler(ignore_x_error);
  return XOpenDisplay(name.c_str());
}
}  // namespace

bool send_window_delete(const std::string& display_name, const std::string& window_id) {
  Display* display = open_display(display_name);
  if (display == nullptr) return false;
  // With base 0, "0x1e00007" parses as hex and "31457287" as decimal. Text that does not parse
  // gives 0, which the next check rejects.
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
    // With an empty event mask, the message goes to the client that created the window, which is
    // the program under test.
    ok = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    // XSync waits until the server has handled the request, so the event is out before the
    // connection closes.
    XSync(display, False);
  }
  XCloseDisplay(display);
  return ok;
}

bool send_ctrl_break(const std::string& display_name, const std::string& window_id) {
  Display* display = open_display(display_name);
  if (display == nullptr) return false;
  Window window = static_cast<Window>(std::strtoul(window_id.c_str(), nullptr, 0));
  XWindowAttributes attributes;
  bool ok = window != 0 && XGetWindowAttributes(display, window, &attributes) != 0;
  // ok is combined with &&, so one failed send makes the whole call fail. root comes from
  // attributes, which is filled only when ok was already true, and that is the only case in which
  // key runs.
  auto key = [&](KeySym symbol, bool press, unsigned state) {
    XEvent event{};
    event.xkey.type = press ? KeyPress : KeyRelease;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = attributes.root;
    event.xkey.subwindow = None;
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.state = state;
    event.xkey.keycode = XKeysymToKeycode(display, symbol);
    ok = XSendEvent(display, window, True, press ? KeyPressMask : KeyReleaseMask, &event) != 0 && ok;
  };
  if (ok) {
    // Control goes down first and up last. The Pause press and release carry ControlMask because
    // Control is held at those moments, and the final Control release also still reports it.
    key(XK_Control_L, true, 0);
    key(XK_Pause, true, ControlMask);
    key(XK_Pause, false, ControlMask);
    key(XK_Control_L, false, ControlMask);
    XSync(display, False);
  }
  XCloseDisplay(display);
  return ok;
}
