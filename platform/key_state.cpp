#include "platform/key_state.h"

#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

bool indicator_on(Display* display, const char* name, bool* known) {
  Atom atom = XInternAtom(display, name, True);
  *known = false;
  if (atom == None) return false;
  int on = 0;
  if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return false;
  *known = true;
  return on != 0;
}

bool key_down_in(Display* display, const char keys[32], KeySym symbol) {
  KeyCode code = XKeysymToKeycode(display, symbol);
  if (code == 0) return false;
  return (keys[code / 8] >> (code % 8)) & 1;
}

// The modifier mask that Num Lock sets in the core state.
unsigned int num_lock_mask(Display* display) {
  unsigned int mask = XkbKeysymToModifiers(display, XK_Num_Lock);
  return mask != 0 ? mask : Mod2Mask;
}

}  // namespace

PlatformKeyState platform_key_state() {
  PlatformKeyState state{};
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return state;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
    return state;
  Display* display = info.info.x11.display;
  info.info.x11.lock_func();
  XkbStateRec xkb{};
  if (XkbGetState(display, XkbUseCoreKbd, &xkb) == Success) {
    state.available = true;
    state.caps_lock = (xkb.locked_mods & LockMask) != 0;
    state.num_lock = (xkb.locked_mods & num_lock_mask(display)) != 0;
  }
  bool known = false;
  bool scroll = indicator_on(display, "Scroll Lock", &known);
  if (known) state.scroll_lock = scroll;
  bool caps = indicator_on(display, "Caps Lock", &known);
  if (known) state.caps_lock = state.caps_lock || caps;
  bool num = indicator_on(display, "Num Lock", &known);
  if (known) state.num_lock = state.num_lock || num;
  char keys[32] = {};
  XQueryKeymap(display, keys);
  state.scroll_lock_held = key_down_in(display, keys, XK_Scroll_Lock);
  state.left_shift = key_down_in(display, keys, XK_Shift_L);
  state.right_shift = key_down_in(display, keys, XK_Shift_R);
  state.left_ctrl = key_down_in(display, keys, XK_Control_L);
  state.right_ctrl = key_down_in(display, keys, XK_Control_R);
  state.left_alt = key_down_in(display, keys, XK_Alt_L);
  state.right_alt = key_down_in(display, keys, XK_Alt_R) || key_down_in(display, keys, XK_ISO_Level3_Shift);
  info.info.x11.unlock_func();
  return state;
}
