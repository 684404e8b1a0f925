/*
 * Shows a fixed-size modal dialog on its own X connection and runs an event loop until a button,
 * key or close request yields an answer. The lines of the text are measured with the loaded font,
 * and the window size and button rectangles derived from them serve both for drawing and for mouse
 * hit-testing. The focused button is an index that both draw and the Enter key read. The GC,
 * window and connection are freed before the answer is returned.
 */
#include "platform/dialog_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/message_box.h"

namespace basicrt::internal {

namespace {
struct Button {
  const char* label;
  int answer;
  int x, y, w, h;
};

// Newlines split lines and carriage returns are dropped, so "a\r\nb" gives "a" and "b".
std::vector<std::string> split_lines(const char* text) {
  std::vector<std::string> lines;
  std::string current;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\n') {
      lines.push_back(current);
      current.clear();
    } else if (*p != '\r') {
      current += *p;
    }
  }
  // The last piece is always kept, so "" yields one empty line and "a\n" yields "a" and an empty
  // line.
  lines.push_back(current);
  return lines;
}

int text_width(XFontStruct* font, const std::string& s) {
  return XTextWidth(font, s.c_str(), static_cast<int>(s.size()));
}
}  // namespace

int dialog_window_run(const char* text, const char* caption, int style) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return -1;
  int screen = DefaultScreen(display);
  XFontStruct* font = XLoadQueryFont(display, "fixed");
  // Without the "fixed" font, the font of the default graphics context is queried instead; with
  // neither, nothing can be drawn and -1 is returned as for a missing display.
  if (font == nullptr) font = XQueryFont(display, XGContextFromGC(DefaultGC(display, screen)));
  if (font == nullptr) {
    XCloseDisplay(display);
    return -1;
  }
  std::vector<std::string> lines = split_lines(text);
  int line_height = font->ascent + font->descent + 2;
  int text_w = 0;
  for (const std::string& line : lines) text_w = std::max(text_w, text_width(font, line));

  std::vector<Button> buttons;
  if (style == MB_YESNO_STYLE) {
    buttons = {{"Yes", ANSWER_YES, 0, 0, 0, 0}, {"No", ANSWER_NO, 0, 0, 0, 0}};
  } else {
    buttons = {{"OK", ANSWER_OK, 0, 0, 0, 0}};
  }
  // Layout example: two buttons take 2*80 + 12 = 172 pixels; a short text gives a width of
  // max(text, 172) + 32, raised to 240, so the buttons start at (240 - 172) / 2 = 34 and 34 + 92 =
  // 126.
  const int margin = 16, button_w = 80, button_h = line_height + 10, gap = 12;
  int buttons_w = static_cast<int>(buttons.size()) * button_w + (static_cast<int>(buttons.size()) - 1) * gap;
  int width = std::max(text_w, buttons_w) + 2 * margin;
  width = std::max(width, 240);
  int height = margin + static_cast<int>(lines.size()) * line_height + margin + button_h + margin;
  int bx = (width - buttons_w) / 2;
  for (Button& b : buttons) {
    b = {b.label, b.answer, bx, height - margin - button_h, button_w, button_h};
    bx += button_w + gap;
  }

  unsigned long black = BlackPixel(display, screen), white = WhitePixel(display, screen);
  int x = (DisplayWidth(display, screen) - width) / 2;
  int y = (DisplayHeight(display, screen) - height) / 2;
  Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 1, black, white);
  XStoreName(display, window, caption);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(caption), static_cast<int>(std::strlen(caption)));
  Atom dialog_type = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&dialog_type), 1);
  Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &delete_window, 1);
  XSizeHints* hints = XAllocSizeHints();
  // Equal minimum and maximum sizes ask the window manager to keep the window at its computed
  // size, which the fixed button positions rely on.
  hints->flags = PPosition | PMinSize | PMaxSize;
  hints->x = x;
  hints->y = y;
  hints->min_width = hints->max_width = width;
  hints->min_height = hints->max_height = height;
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
  XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                                    StructureNotifyMask);
  XMapRaised(display, window);
  GC gc = XCreateGC(display, window, 0, nullptr);
  XSetFont(display, gc, font->fid);

  int focus = 0;
  // -2 means still unanswered; the loop ends only once an event sets one of the answer codes.
  int answer = -2;
  bool mapped = false;
  auto draw = [&] {
    XSetForeground(display, gc, white);
    XFillRectangle(display, window, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSetForeground(display, gc, black);
    int ty = margin + font->ascent;
    for (const std::string& line : lines) {
      XDrawString(display, window, gc, margin, ty, line.c_str(), static_cast<int>(line.size()));
      ty += line_height;
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
      const Button& b = buttons[i];
      XDrawRectangle(display, window, gc, b.x, b.y, static_cast<unsigned>(b.w), static_cast<unsigned>(b.h));
      if (static_cast<int>(i) == focus) {
        XDrawRectangle(display, window, gc, b.x + 2, b.y + 2, static_cast<unsigned>(b.w - 4),
                       static_cast<unsigned>(b.h - 4));
      }
      int lw = text_width(font, b.label);
      XDrawString(display, window, gc, b.x + (b.w - lw) / 2, b.y + (b.h + font->ascent - font->descent) / 2,
                  b.label, static_cast<int>(std::strlen(b.label)));
    }
    XFlush(display);
  };
  // Escape and the window's close request give No in a Yes/No dialog and OK otherwise.
  int cancel = style == MB_YESNO_STYLE ? ANSWER_NO : ANSWER_OK;
  while (answer == -2) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case MapNotify:
        // Focus is requested only on the first map, since the window must be viewable before
        // XSetInputFocus can succeed.
        if (!mapped) {
          mapped = true;
          XSetInputFocus(display, window, RevertToParent, CurrentTime);
        }
        break;
      case Expose:
        // Only the last of a burst of expose events redraws, and each redraw repaints the whole
        // window.
        if (event.xexpose.count == 0) draw();
        break;
      case KeyPress: {
        // Index 0 takes the unshifted keysym, so Y and y, and N and n, behave alike.
        KeySym key = XLookupKeysym(&event.xkey, 0);
        if (key == XK_y && style == MB_YESNO_STYLE) answer = ANSWER_YES;
        if (key == XK_n && style == MB_YESNO_STYLE) answer = ANSWER_NO;
        if (key == XK_Escape) answer = cancel;
        if (key == XK_Return || key == XK_KP_Enter || key == XK_space) answer = buttons[static_cast<size_t>(focus)].answer;
        if (key == XK_Tab || key == XK_Left || key == XK_Right) {
          // Tab, Left and Right all move focus forward and wrap around; with one button the focus
          // stays at 0.
          focus = (focus + 1) % static_cast<int>(buttons.size());
          draw();
        }
        break;
      }
      case ButtonRelease:
        // A button answers only when the release falls inside its rectangle; presses are not
        // tracked, so pressing on one button and releasing on another picks the second.
        for (const Button& b : buttons) {
          int px = event.xbutton.x, py = event.xbutton.y;
          if (px >= b.x && px < b.x + b.w && py >= b.y && py < b.y + b.h) answer = b.answer;
        }
        break;
      case ClientMessage:
        if (static_cast<Atom>(event.xclient.data.l[0]) == delete_window) answer = cancel;
        break;
      default:
        break;
    }
  }
  XFreeGC(display, gc);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return answer;
}

}  // namespace basicrt::internal
