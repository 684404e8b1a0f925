/*
 * Turns SDL window and keyboard events into the runtime's key codes on the main thread.
 * window_event_step runs once per pass: it switches key repeat by focus, runs the input-method
 * pass, reads the real lock states every fourth call, drains SDL's queue, then serves mouse and
 * window requests. Key downs go through translate_key_down, which drops events during input-method
 * composition, tracks Alt+keypad numbers, and turns a character into a character press, a control
 * key or a wide code; keys without a character go to key_without_character. Key ups release the
 * code paired with that symbol in the held-key table, then type any pending Alt code.
 */
#include "runtime/machine/window_events.h"

#include <SDL/SDL.h>

#include "platform/key_state.h"
#include "runtime/core/frame_state.h"
#include "runtime/devices/key_press.h"
#include "runtime/devices/window_events_mouse.h"
#include "runtime/machine/input_method_pass.h"
#include "runtime/machine/runtime_main.h"
#include "runtime/screen/display_window.h"

namespace basicrt::internal {

// Set nonzero elsewhere, and advanced here so the keystroke that ends a composition never reaches
// the program: a key down at 2 moves it to 3, and the matching key up returns it to 0.
std::atomic<int32_t> ime_composing_state{0};

namespace {
constexpr auto RELAXED = std::memory_order_relaxed;

// Letters come out upper case exactly when these disagree: Caps Lock on with Shift up, or Caps
// Lock off with Shift down.
bool caps_and_shift_disagree() { return key_held(KEY_CAPS_LOCK) != shift_held(); }

// Two-byte codes of the navigation keys, 0 for other symbols.
int32_t navigation_code(int32_t symbol) {
  switch (symbol) {
    case SDLK_HOME: return 0x4700;
    case SDLK_UP: return 0x4800;
    case SDLK_PAGEUP: return 0x4900;
    case SDLK_LEFT: return 0x4B00;
    case SDLK_RIGHT: return 0x4D00;
    case SDLK_END: return 0x4F00;
    case SDLK_DOWN: return 0x5000;
    case SDLK_PAGEDOWN: return 0x5100;
    case SDLK_INSERT: return 0x5200;
    case SDLK_DELETE: return 0x5300;
    default: return 0;
  }
}

// Ctrl with a character: the key that SDL's control character stands for, or -1.
int32_t control_key(int32_t symbol, uint32_t unicode) {
  if (symbol == SDLK_BACKSPACE) return 8;
  // Ctrl+Enter: SDL on X11 reports the character 13 for it, elsewhere 10.
  if (symbol == SDLK_RETURN) return 13;
  if (symbol == SDLK_ESCAPE) return 27;
  if (symbol == SDLK_SPACE) return 32;
  // Control characters 27 to 30 also come from other key combinations, so they count only when the
  // key symbol is the one that makes them with Ctrl.
  if (unicode == 30 && symbol == '6') return '6';
  if (unicode == 27 && symbol == '[') return '[';
  if (unicode == 28 && symbol == '\\') return '\\';
  if (unicode == 29 && symbol == ']') return ']';
  // SDL gives Ctrl+letter as a character from 1 to 26, which is mapped back to the letter: Ctrl+C
  // gives 3, so 3+96 is 'c', or 3+64 is 'C' when Caps Lock and Shift disagree.
  if (unicode >= 1 && unicode <= 26) return static_cast<int32_t>(unicode) + (caps_and_shift_disagree() ? 64 : 96);
  return -1;
}

// A printable key with no Ctrl and no letter case falls through every branch and issues no code;
// last_keysym is then cleared, since nothing was pressed.
void key_without_character(int32_t s) {
  if (s >= SDLK_KP0 && s <= SDLK_KP_PERIOD) {
    key_down(s + 199744);
    return;
  }
  if (s >= SDLK_KP_DIVIDE && s <= SDLK_KP_ENTER) {
    key_down(WIDE_KEY_BASE + s);
    return;
  }
  // F1 to F10 give consecutive codes 256 apart with a zero low byte; F11 and F12 use their own
  // offset.
  if (s >= SDLK_F1 && s <= SDLK_F10) {
    key_down((s - 223) * 256);
    return;
  }
  if (s == SDLK_F11 || s == SDLK_F12) {
    key_down((s - 159) * 256);
    return;
  }
  int32_t navigation = navigation_code(s);
  if (navigation != 0) {
    key_down(navigation);
    return;
  }
  // With Ctrl held, keys from space to backquote and the editing keys report their own symbol,
  // since no character came with them.
  if (ctrl_held()) {
    if ((s >= 32 && s <= 96) || s == SDLK_BACKSPACE || s == SDLK_TAB || s == SDLK_RETURN || s == SDLK_ESCAPE) {
      key_down(s);
      return;
    }
  }
  if (s >= 'a' && s <= 'z') {
    key_down(caps_and_shift_disagree() ? s - 32 : s);
    return;
  }
  if (s < 32 || s > 127) {
    key_down(WIDE_KEY_BASE + s);
    return;
  }
  last_keysym = 0;
}

// When the program handles exit itself, a close request only sets bit 0 of exit_requests for it to
// act on; otherwise the runtime shuts down and this does not return.
void quit_requested() {
  if (exit_handled_by_program.load(RELAXED)) {
    exit_requests.fetch_or(1, RELAXED);
    return;
  }
  shutdown_and_exit();
}

// Key repeat is on only while the window has input focus and is active; the stored flag keeps
// SDL_EnableKeyRepeat from being called on every step.
void follow_focus() {
  Uint8 state = SDL_GetAppState();
  int32_t wanted = (state & SDL_APPINPUTFOCUS) && (state & SDL_APPACTIVE) ? 1 : 0;
  if (wanted == key_repeat_enabled.load(RELAXED)) return;
  if (wanted) {
    // Repeat starts after 500 ms, then comes every 30 ms.
    SDL_EnableKeyRepeat(500, 30);
  } else {
    SDL_EnableKeyRepeat(0, 0);
  }
  key_repeat_enabled.store(wanted, RELAXED);
}

void take_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = event.type == SDL_KEYDOWN;
        // Media keys come without a key symbol; their codes come from X.
        int media = event.key.keysym.sym == SDLK_UNKNOWN ? platform_media_key(event.key.keysym.scancode) : 0;
        if (media > 0) {
          if (down)
            key_down(media);
          else
            key_up(media);
        } else if (media == 0) {
          if (down)
            translate_key_down(event.key.keysym.sym, event.key.keysym.unicode);
          else
            translate_key_up(event.key.keysym.sym);
        }
        break;
      }
      case SDL_MOUSEMOTION:
        mouse_queue_motion(event.motion.x, event.motion.y, event.motion.xrel, event.motion.yrel,
                           event.motion.state);
        break;
      case SDL_QUIT:
        quit_requested();
        break;
      default:
        break;
    }
  }
}

}  // namespace

void translate_key_down(int32_t s, uint32_t u) {
  int32_t composing = ime_composing_state.load(RELAXED);
  if (composing != 0) {
    if (composing == 2) ime_composing_state.store(3, RELAXED);
    return;
  }
  // Pressing Alt while no Alt is held starts an Alt+number entry. Each keypad digit appends one
  // digit, so Alt, KP6, KP5 collects 65. Any other key cancels the entry.
  if (s == SDLK_LALT || s == SDLK_RALT) {
    if (!alt_held()) {
      alt_number_state = 1;
      alt_number_value = 0;
    }
  } else if (alt_number_state != 0) {
    if (s >= SDLK_KP0 && s <= SDLK_KP9) {
      alt_number_state = 2;
      alt_number_value = alt_number_value * 10 + static_cast<uint64_t>(s - SDLK_KP0);
    } else {
      alt_number_state = 0;
    }
  }
  last_keysym = s;
  // A character 127 on Delete is dropped so Delete reaches key_without_character and its
  // navigation code 0x5300.
  if (u == 127 && s == SDLK_BACKSPACE) u = 8;
  if (u == 127 && s == SDLK_DELETE) u = 0;
  // X11 gives Shift+Tab (ISO_Left_Tab) no character; it is the Tab character
  // with Shift held, as on a PC keyboard.
  if (u == 0 && s == SDLK_TAB && !ctrl_held()) u = 9;
  if (u != 0) {
    // Keypad keys still report WIDE_KEY_BASE plus the symbol even when they carry a character.
    if (s >= SDLK_KP0 && s <= SDLK_KP_ENTER) {
      key_down(WIDE_KEY_BASE + s);
      return;
    }
    if (ctrl_held()) {
      int32_t code = control_key(s, u);
      if (code >= 0) {
        key_down(code);
        return;
      }
    }
    key_press_char(u);
    // translate_key_up ignores symbol 0, so a character without a key symbol is released at once
    // or it would stay held.
    if (s == 0) key_release_char(u);
    return;
  }
  if (s != 0) key_without_character(s);
}

// Releasing Alt after at least one keypad digit types the collected value modulo 256 as a press
// and a release; for example, 321 types 65. Alt released with no digits types nothing.
void translate_key_up(int32_t s) {
  int32_t composing = ime_composing_state.load(RELAXED);
  if (composing != 0) {
    if (composing == 3) ime_composing_state.store(0, RELAXED);
    return;
  }
  bool type_alt_code = false;
  int32_t alt_code = 0;
  if ((s == SDLK_LALT || s == SDLK_RALT) && alt_number_state != 0) {
    if (alt_number_state == 2) {
      type_alt_code = true;
      alt_code = static_cast<int32_t>(alt_number_value % 256);
    }
    alt_number_state = 0;
  }
  if (s != 0) {
    // Only the first entry paired with this symbol is released.
    int32_t count = held_count.load(RELAXED);
    for (int32_t i = 0; i < count; ++i) {
      if (held_keysyms[i] == s) {
        key_up(held_keys[i].load(RELAXED));
        break;
      }
    }
  }
  if (type_alt_code) {
    key_down(alt_code);
    key_up(alt_code);
  }
}

// Scroll Lock's on state is a held entry without a symbol, changed directly and followed by a flag
// update. Caps Lock and Num Lock go through key_down and key_up with last_keysym set to their SDL
// symbol, and last_keysym is cleared at the end.
void sync_lock_keys(const PlatformKeyState& state) {
  if (!state.available) return;
  if (state.scroll_lock != key_held(KEY_SCROLL_LOCK_ON)) {
    if (state.scroll_lock) {
      held_key_add(KEY_SCROLL_LOCK_ON, 0);
    } else {
      held_key_remove(KEY_SCROLL_LOCK_ON);
    }
    update_keyboard_flags();
  }
  if (state.caps_lock != key_held(KEY_CAPS_LOCK)) {
    last_keysym = SDLK_CAPSLOCK;
    if (state.caps_lock) {
      key_down(KEY_CAPS_LOCK);
    } else {
      key_up(KEY_CAPS_LOCK);
    }
  }
  if (state.num_lock != key_held(KEY_NUM_LOCK)) {
    last_keysym = SDLK_NUMLOCK;
    if (state.num_lock) {
      key_down(KEY_NUM_LOCK);
    } else {
      key_up(KEY_NUM_LOCK);
    }
  }
  last_keysym = 0;
}

// Entries are added directly without key_down, so no press is issued for keys already held at
// start.
void keyboard_seed() {
  PlatformKeyState state = platform_key_state();
  if (state.scroll_lock) held_key_add(KEY_SCROLL_LOCK_ON, 0);
  if (state.scroll_lock_held) held_key_add(KEY_SCROLL_LOCK, SDLK_SCROLLOCK);
  if (state.left_shift) held_key_add(KEY_LEFT_SHIFT, SDLK_LSHIFT);
  if (state.right_shift) held_key_add(KEY_RIGHT_SHIFT, SDLK_RSHIFT);
  if (state.left_ctrl) held_key_add(KEY_LEFT_CTRL, SDLK_LCTRL);
  if (state.right_ctrl) held_key_add(KEY_RIGHT_CTRL, SDLK_RCTRL);
  if (state.left_alt) held_key_add(KEY_LEFT_ALT, SDLK_LALT);
  if (state.right_alt) held_key_add(KEY_RIGHT_ALT, SDLK_RALT);
  if (state.caps_lock) held_key_add(KEY_CAPS_LOCK, SDLK_CAPSLOCK);
  if (state.num_lock) held_key_add(KEY_NUM_LOCK, SDLK_NUMLOCK);
  update_keyboard_flags();
}

void window_event_step() {
  follow_focus();
  // This runs before the queue is drained, so this step's key events see the composing state it
  // leaves.
  input_method_pass();
  // The lock states cost two round trips to the X server: read them on every
  // fourth step (about 8 times a second), enough to follow a lock key
  // changed outside the window.
  static uint32_t steps = 0;
  if (steps++ % 4 == 0) sync_lock_keys(platform_lock_state());
  take_events();
  mouse_serve_requests();
  window_requests_serve();
}

}  // namespace basicrt::internal
