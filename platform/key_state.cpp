/*
 * Reads lock states and held modifier keys straight from the X connection that SDL's video output
 * uses, and maps raw keycodes to media keys. Each query takes SDL's display lock through
 * lock_display and releases it before returning. Without SDL video on X11, the state is returned
 * value-initialized. The indicator positions are cached per Display pointer and looked up again
 * only when that pointer changes.
 */
#include "platform/key_state.h"

#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/XF86keysym.h>
#include <X11/keysym.h>

namespace basicrt::internal {

namespace {

// The modifier mask that Num Lock sets in the core state.
unsigned int num_lock_mask(Display* display) {
  unsigned int mask = XkbKeysymToModifiers(display, XK_Num_Lock);
  // When no modifier is bound to Num Lock, Mod2Mask is assumed.
  return mask != 0 ? mask : Mod2Mask;
}


// Indicator bits of the lock keys, looked up once per X connection.
struct IndicatorBits {
  Display* display;
  int scroll, caps, num;  // indicator index, -1 when unknown
};
IndicatorBits indicators{nullptr, -1, -1, -1};

int indicator_index(Display* display, const char* name) {
  // Only an existing atom is looked up, so a name no client has interned yields -1 instead of
  // being created.
  Atom atom = XInternAtom(display, name, True);
  if (atom == None) return -1;
  int index = -1;
  if (!XkbGetNamedIndicator(display, atom, &index, nullptr, nullptr, nullptr)) return -1;
  return index;
}

void read_locks(Display* display, PlatformKeyState* state) {
  if (indicators.display != display) {
    indicators = IndicatorBits{display, indicator_index(display, "Scroll Lock"), indicator_index(display, "Caps Lock"),
                               indicator_index(display, "Num Lock")};
  }
  XkbStateRec xkb{};
  if (XkbGetState(display, XkbUseCoreKbd, &xkb) == Success) {
    state->available = true;
    // Locked modifiers are read first; a lit indicator can only add to them, never clear them.
    state->caps_lock = (xkb.locked_mods & LockMask) != 0;
    state->num_lock = (xkb.locked_mods & num_lock_mask(display)) != 0;
  }
  unsigned int lit = 0;
  if (XkbGetIndicatorState(display, XkbUseCoreKbd, &lit) == Success) {
    auto on = [&](int index) { return index >= 0 && ((lit >> index) & 1) != 0; };
    state->scroll_lock = on(indicators.scroll);
    state->caps_lock = state->caps_lock || on(indicators.caps);
    state->num_lock = state->num_lock || on(indicators.num);
  }
}

// SDL's X connection, locked; null without one.
Display* lock_display(SDL_SysWMinfo* info) {
  // Without the video subsystem there is no SDL window to ask for its display.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
  SDL_VERSION(&info->version);
  if (SDL_GetWMInfo(info) != 1 || info->subsystem != SDL_SYSWM_X11 || info->info.x11.display == nullptr)
    return nullptr;
  info->info.x11.lock_func();
  return info->info.x11.display;
}

bool key_down_in(Display* display, const char keys[32], KeySym symbol) {
  KeyCode code = XKeysymToKeycode(display, symbol);
  if (code == 0) return false;
  // The keymap holds one bit per keycode, eight per byte: keycode 50 is bit 2 of byte 6.
  return (keys[code / 8] >> (code % 8)) & 1;
}


}  // namespace

PlatformKeyState platform_lock_state() {
  PlatformKeyState state{};
  SDL_SysWMinfo info;
  Display* display = lock_display(&info);
  if (display == nullptr) return state;
  read_locks(display, &state);
  info.info.x11.unlock_func();
  return state;
}

PlatformKeyState platform_key_state() {
  PlatformKeyState state{};
  SDL_SysWMinfo info;
  Display* display = lock_display(&info);
  if (display == nullptr) return state;
  read_locks(display, &state);
  char keys[32] = {};
  XQueryKeymap(display, keys);
  state.scroll_lock_held = key_down_in(display, keys, XK_Scroll_Lock);
  state.left_shift = key_down_in(display, keys, XK_Shift_L);
  state.right_shift = key_down_in(display, keys, XK_Shift_R);
  state.left_ctrl = key_down_in(display, keys, XK_Control_L);
  state.right_ctrl = key_down_in(display, keys, XK_Control_R);
  state.left_alt = key_down_in(display, keys, XK_Alt_L);
  // ISO_Level3_Shift, the AltGr key on many layouts, counts as right Alt.
  state.right_alt = key_down_in(display, keys, XK_Alt_R) || key_down_in(display, keys, XK_ISO_Level3_Shift);
  info.info.x11.unlock_func();
  return state;
}

int platform_media_key(int keycode) {
  // X keycodes fit in one byte, so anything outside 1..255 is not a media key.
  if (keycode <= 0 || keycode > 255) return 0;
  SDL_SysWMinfo info;
  Display* display = lock_display(&info);
  if (display == nullptr) return 0;
  // Group 0, level 0 gives the unshifted symbol; the lock is released before the switch, since
  // only the symbol is needed.
  KeySym symbol = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0);
  info.info.x11.unlock_func();
  switch (symbol) {
    case XF86XK_AudioNext: return 0x1900;
    case XF86XK_AudioPrev: return 0x1000;
    case XF86XK_AudioStop: return 0x2400;
    case XF86XK_AudioPlay: case XF86XK_AudioPause: return 0x2200;
    // Volume keys give -1, distinct from 0 for keys that are not media keys.
    case XF86XK_AudioRaiseVolume: case XF86XK_AudioLowerVolume: case XF86XK_AudioMute: return -1;
    default: return 0;
  }
}

}  // namespace basicrt::internal
