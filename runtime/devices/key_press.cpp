/*
 * Turns key presses and releases into the runtime's keyboard state. press records the code as
 * held, handles Break, Pause and Alt+Enter, offers the key to ON KEY trapping and soft-key
 * expansion, queues it in the wide queue and then buffers the translated key through the key
 * table. key_up removes the held code, then either drops the release of a trapped key or queues
 * its negated code and its scan code plus 128. The held list changes only through held_key_add and
 * held_key_remove, which publish the count with release ordering. Each key_down and key_up ends by
 * rewriting the keyboard status bytes from the held list.
 */
#include "runtime/devices/key_press.h"

#include <atomic>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/events.h"
#include "runtime/core/frame_state.h"
#include "runtime/core/key_buffer.h"
#include "runtime/devices/key_queues.h"
#include "runtime/devices/key_table.h"
#include "runtime/text/code_page.h"

namespace basicrt::internal {

// Entries below held_count are valid; held_keysyms holds the key symbol for the code at the same
// index.
std::atomic<int32_t> held_keys[HELD_KEYS_MAX];
int32_t held_keysyms[HELD_KEYS_MAX];
std::atomic<int32_t> held_count{0};
int32_t last_keysym = 0;
std::atomic<int32_t> key_press_seen{0};
std::atomic<int32_t> exit_handled_by_program{0};
std::atomic<int32_t> exit_requests{0};
// At state 2, press and key_up skip ON KEY, soft keys and the wide queue, but buffering and scan
// codes still happen.
int32_t alt_number_state = 0;
uint64_t alt_number_value = 0;
// An unordered set without duplicates: trapped_add ignores a code already present and drops new
// codes once full, and trapped_take fills the freed slot with the last entry.
int32_t trapped_keys[TRAPPED_KEYS_MAX];
int32_t trapped_count = 0;
const BasicString* (*key_label_lookup)(int32_t entry) = nullptr;

namespace {
constexpr auto RELAXED = std::memory_order_relaxed;

// The next key_down comes from a character (key_press_char).
bool press_from_character = false;
// Depth of soft-key expansion: the typed characters are not expanded again.
int32_t soft_key_depth = 0;

// The acquire load of the count pairs with the release store in held_key_add and held_key_remove,
// so entries below it are visible to a reader on another thread.
int32_t held_index(int32_t code) {
  int32_t count = held_count.load(std::memory_order_acquire);
  for (int32_t i = 0; i < count; ++i)
    if (held_keys[i].load(RELAXED) == code) return i;
  return -1;
}

// Keypad twins of key_is_down.
int32_t keypad_twin(int32_t code) {
  // Index i of navigation pairs with KEY_NAVIGATION_BASE + i in both directions.
  static const int32_t navigation[11] = {0x5200, 0x4F00, 0x5000, 0x5100, 0x4B00, 0x4C00,
                                         0x4D00, 0x4700, 0x4800, 0x4900, 0x5300};
  // Main-row digits and keypad digits map to each other symmetrically, e.g. '7' (55) gives 100263
  // and 100263 gives '7', so key_is_down finds the key when either twin is held.
  if (code >= '0' && code <= '9') return 100256 + code - '0';
  if (code >= 100256 && code <= 100265) return '0' + code - 100256;
  switch (code) {
    case 13: return 100271;
    case 100271: return 13;
    case '*': return 100268;
    case 100268: return '*';
    case '+': return 100270;
    case 100270: return '+';
    case '-': return 100269;
    case 100269: return '-';
    case '.': return 100266;
    case 100266: return '.';
    case '/': return 100267;
    case 100267: return '/';
    default: break;
  }
  for (int32_t i = 0; i < 11; ++i) {
    if (code == navigation[i]) return KEY_NAVIGATION_BASE + i;
    if (code == KEY_NAVIGATION_BASE + i) return navigation[i];
  }
  return -1;
}

// True for the 16 keypad character codes 100256-100271 and the 11 navigation codes.
bool is_keypad_code(int32_t code) {
  return (code >= 100256 && code <= 100271) || (code >= KEY_NAVIGATION_BASE && code <= KEY_NAVIGATION_BASE + 10);
}

// The code as the wide queue stores it: keypad keys as their character or
// two-byte code, with the keypad flag.
int32_t queued_code(int32_t code, int32_t* keypad) {
  // Indexed by code - 100256, e.g. 100267 gives '/' and 100271 gives 13.
  static const int32_t keypad_characters[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                '8', '9', '.', '/', '*', '-', '+', 13};
  static const int32_t navigation[11] = {0x5200, 0x4F00, 0x5000, 0x5100, 0x4B00, 0x4C00,
                                         0x4D00, 0x4700, 0x4800, 0x4900, 0x5300};
  *keypad = 0;
  if (code >= 100256 && code <= 100271) {
    *keypad = 1;
    return keypad_characters[code - 100256];
  }
  if (code >= KEY_NAVIGATION_BASE && code <= KEY_NAVIGATION_BASE + 10) {
    *keypad = 1;
    return navigation[code - KEY_NAVIGATION_BASE];
  }
  return code;
}

// The table row of a code, or -1.
int32_t table_row_of(int32_t code) {
  // KEY_CODE_ZERO shares row 0 with code 0. Two-byte codes use 256 + high byte, e.g. 0x4B00 gives
  // row 331. Navigation code i shares row KEYPAD_ROWS + i with keypad character i, so Ins and
  // keypad '0' use one row.
  if (code == KEY_CODE_ZERO) return 0;
  if (code >= 0 && code <= 255) return code;
  if (code >= 256 && code <= 65535) return 256 + (code >> 8);
  if (code >= 100256 && code <= 100271) return KEYPAD_ROWS + code - 100256;
  if (code >= KEY_NAVIGATION_BASE && code <= KEY_NAVIGATION_BASE + 10)
    return KEYPAD_ROWS + code - KEY_NAVIGATION_BASE;
  return -1;
}

// Scan codes of the modifier and lock keys, 0 for other codes.
int32_t modifier_scan(int32_t code) {
  switch (code) {
    case KEY_LEFT_SHIFT: return 42;
    case KEY_RIGHT_SHIFT: return 54;
    case KEY_LEFT_ALT:
    case KEY_RIGHT_ALT: return 56;
    case KEY_LEFT_CTRL:
    case KEY_RIGHT_CTRL: return 29;
    case KEY_NUM_LOCK: return 69;
    case KEY_CAPS_LOCK: return 58;
    case KEY_SCROLL_LOCK: return 70;
    default: return 0;
  }
}

// The scan code ON KEY matches user-defined keys by.
int32_t trap_scan(int32_t code) {
  // Modifiers come first. A code with no row gives 0, and so does an extended row whose plain
  // production is 0; such keys can then match only by code in the second pass of trap_on_key.
  int32_t m = modifier_scan(code);
  if (m != 0) return m;
  int32_t row = table_row_of(code);
  if (row < 0) return 0;
  const KeyTableRow& r = key_table_row(row);
  if (row >= 256 && r.produced[KEY_STATE_PLAIN] == 0) return 0;
  return r.scan;
}

// The role bits are the ones mask_fits tests: 3 for either Shift, 4 Ctrl, 8 Alt, 32 Num Lock, 64
// Caps Lock, 0 otherwise.
int32_t trap_role(int32_t code) {
  switch (code) {
    case KEY_LEFT_SHIFT:
    case KEY_RIGHT_SHIFT: return 3;
    case KEY_LEFT_CTRL:
    case KEY_RIGHT_CTRL: return 4;
    case KEY_LEFT_ALT:
    case KEY_RIGHT_ALT: return 8;
    case KEY_NUM_LOCK: return 32;
    case KEY_CAPS_LOCK: return 64;
    default: return 0;
  }
}

// Ten of the eleven two-byte navigation codes (all but 0x4C00), keypad '/' and Enter, right Ctrl
// and right Alt.
bool trap_extended(int32_t code) {
  switch (code) {
    case 0x4B00: case 0x4800: case 0x4D00: case 0x5000: case 0x5200:
    case 0x4700: case 0x4900: case 0x5300: case 0x4F00: case 0x5100:
    case 100267: case 100271: case KEY_RIGHT_CTRL: case KEY_RIGHT_ALT:
      return true;
    default:
      return false;
  }
}

// A modifier that the key itself is not must match the mask exactly (bit set means held, clear
// means released). The lock bits only require the lock to be on, and bit 128 must equal extended.
// Example: mask 4 for the scan of 'A' fits only with Ctrl held and Shift and Alt released.
bool mask_fits(uint8_t mask, int32_t role, bool extended) {
  if (!(role & 3) && ((mask & 3) != 0) != shift_held()) return false;
  if (!(role & 4) && ((mask & 4) != 0) != ctrl_held()) return false;
  if (!(role & 8) && ((mask & 8) != 0) != alt_held()) return false;
  if ((mask & 32) && role != 32 && !key_held(KEY_NUM_LOCK)) return false;
  if ((mask & 64) && role != 64 && !key_held(KEY_CAPS_LOCK)) return false;
  return ((mask & 128) != 0) == extended;
}

void trapped_add(int32_t code) {
  for (int32_t i = 0; i < trapped_count; ++i)
    if (trapped_keys[i] == code) return;
  if (trapped_count < TRAPPED_KEYS_MAX) trapped_keys[trapped_count++] = code;
}

bool trapped_take(int32_t code) {
  for (int32_t i = 0; i < trapped_count; ++i) {
    if (trapped_keys[i] != code) continue;
    trapped_keys[i] = trapped_keys[--trapped_count];
    return true;
  }
  return false;
}

// An entry in state 1 accumulates repeated hits; any other state sets pending to 1. The trapped
// code makes key_up swallow the key's release.
void raise_key_event(KeyEventRecord& entry, int32_t code) {
  if (entry.state == 1) {
    entry.pending.fetch_add(1, RELAXED);
  } else {
    entry.pending.store(1, RELAXED);
  }
  event_pending.store(1, RELAXED);
  trapped_add(code);
}

// key_code is compared with the queued form (keypad keys as their character or two-byte code),
// second_code with the raw code. A zero field never matches.
bool code_matches(const KeyEventRecord& entry, int32_t code, int32_t queued) {
  return (entry.key_code != 0 && entry.key_code == queued) || (entry.second_code != 0 && entry.second_code == code);
}

// ON KEY: true when an entry took the key.
bool trap_on_key(int32_t code, int32_t queued) {
  // The first pass matches entries that have a scan code by scan and shift mask; the second
  // matches any active entry by code. Both passes skip entries with handler 0 or state 0, and the
  // first match wins.
  int32_t scan = trap_scan(code);
  if (scan != 0) {
    int32_t role = trap_role(code);
    bool extended = trap_extended(code);
    for (KeyEventRecord& entry : key_events) {
      if (entry.handler == 0 || entry.state == 0 || entry.scan_code == 0) continue;
      if (entry.scan_code == scan && mask_fits(entry.shift_mask, role, extended)) {
        raise_key_event(entry, code);
        return true;
      }
    }
  }
  for (KeyEventRecord& entry : key_events) {
    if (entry.handler == 0 || entry.state == 0) continue;
    if (code_matches(entry, code, queued)) {
      raise_key_event(entry, code);
      return true;
    }
  }
  return false;
}

// Soft keys: a key with a KEY text types the text instead.
bool expand_soft_key(int32_t code, int32_t queued) {
  // Unlike trap_on_key, an entry needs no handler or state here, only a matching code and a
  // nonempty label.
  if (key_label_lookup == nullptr || soft_key_depth > 0) return false;
  for (int32_t i = 0; i < KEY_EVENT_COUNT; ++i) {
    if (!code_matches(key_events[i], code, queued)) continue;
    const BasicString* text = key_label_lookup(i);
    if (text == nullptr || text->length <= 0) continue;
    // The original key's release is then swallowed by key_up.
    trapped_add(code);
    ++soft_key_depth;
    for (int32_t c = 0; c < text->length; ++c) {
      // Each character goes through key_down and key_up with soft_key_depth at 1, which also keeps
      // press from offering it to ON KEY.
      key_down(text->data[c]);
      key_up(text->data[c]);
    }
    --soft_key_depth;
    return true;
  }
  return false;
}

// The held list also stores toggled states such as KEY_INSERT_ON and KEY_SCROLL_LOCK_ON: present
// means on.
void toggle_held(int32_t code) {
  if (key_held(code)) {
    held_key_remove(code);
  } else {
    held_key_add(code, 0);
  }
}

// The modifier state of a character or extended key.
int32_t modifier_state(bool from_character) {
  // Later checks override earlier ones, so Alt wins over Ctrl and Ctrl over Shift. AltGr (left
  // Ctrl with right Alt, without left Alt or right Ctrl) on a character press selects the plain
  // column.
  int32_t state = KEY_STATE_PLAIN;
  if (shift_held()) state = KEY_STATE_SHIFT;
  if (ctrl_held()) state = KEY_STATE_CTRL;
  if (alt_held()) state = KEY_STATE_ALT;
  bool altgr = key_held(KEY_LEFT_CTRL) && key_held(KEY_RIGHT_ALT) && !key_held(KEY_LEFT_ALT) &&
               !key_held(KEY_RIGHT_CTRL);
  if (from_character && altgr) state = KEY_STATE_PLAIN;
  return state;
}

// 0 means the key produces nothing in this state. Values above 255 are two-byte codes, put as 0
// with their high byte, e.g. 0x3B00 gives (0, 0x3B); others go with the row's scan.
void buffer_produced(int32_t value, int32_t scan) {
  if (value == 0) return;
  if (value > 255) {
    key_buffer_put(0, static_cast<uint8_t>(value >> 8));
  } else {
    key_buffer_put(static_cast<uint8_t>(value), static_cast<uint8_t>(scan));
  }
}

bool no_modifiers() { return !shift_held() && !ctrl_held() && !alt_held(); }

// The buffer step of key_down.
void buffer_key(int32_t code, bool from_character, bool was_held) {
  if (code == KEY_CODE_ZERO) code = 0;
  if (code >= 0 && code <= 255) {
    const KeyTableRow& row = key_table_row(code);
    // A character without a row is buffered as itself with scan 0 and queues no scan code.
    if (row.scan == 0) {
      key_buffer_put(static_cast<uint8_t>(code), 0);
      return;
    }
    scan_queue_put(static_cast<uint8_t>(row.scan));
    buffer_produced(row.produced[modifier_state(from_character)], row.scan);
    return;
  }
  // Only 256-65535 reaches here, since one-byte codes returned above.
  if (code <= 65535) {
    const KeyTableRow& row = key_table_row(256 + (code >> 8));
    if (row.scan == 0) {
      key_buffer_put(0, static_cast<uint8_t>(code >> 8));
      return;
    }
    scan_queue_put(static_cast<uint8_t>(row.scan));
    // Insert mode flips only on a fresh press of Ins without modifiers; a repeated press while the
    // key is still held leaves it unchanged.
    if (code == 0x5200 && no_modifiers() && !was_held) toggle_held(KEY_INSERT_ON);
    buffer_produced(row.produced[modifier_state(false)], row.scan);
    return;
  }
  if (is_keypad_code(code)) {
    const KeyTableRow& row = key_table_row(table_row_of(code));
    scan_queue_put(static_cast<uint8_t>(row.scan));
    int32_t state = KEY_STATE_PLAIN;
    // Digits and '.' use the keypad column, or the keypad-shift column with Shift held; the other
    // keypad keys use plain or Shift. Ctrl and Alt then override either.
    bool with_num_lock = code >= 100256 && code <= 100266;
    if (with_num_lock) {
      state = shift_held() ? KEY_STATE_KEYPAD_SHIFT : KEY_STATE_KEYPAD;
    } else if (shift_held()) {
      state = KEY_STATE_SHIFT;
    }
    if (ctrl_held()) state = KEY_STATE_CTRL;
    if (alt_held()) state = KEY_STATE_ALT;
    if (code == KEY_NAVIGATION_BASE && no_modifiers() && !was_held) toggle_held(KEY_INSERT_ON);
    buffer_produced(row.produced[state], row.scan);
    return;
  }
  // Modifier and lock keys only queue their scan code and buffer nothing. Other codes above 65535
  // that are not keypad codes, such as Unicode-flagged ones, leave no trace here.
  int32_t scan = modifier_scan(code);
  if (scan != 0) {
    scan_queue_put(static_cast<uint8_t>(scan));
    if (code == KEY_SCROLL_LOCK && !ctrl_held() && !was_held) toggle_held(KEY_SCROLL_LOCK_ON);
  }
}

// was_held is read before the code is added so the toggles can tell a repeat from a fresh press.
// The code is held before any early return, so key_up still finds and removes it.
void press(int32_t code) {
  // The same mapping key_up and key_is_down apply, so the held list matches code 0 consistently.
  if (code == 0) code = KEY_CODE_ZERO;
  // Consumed once, so only the key_down that key_press_char issues sees it.
  bool from_character = press_from_character;
  press_from_character = false;
  bool was_held = key_held(code);
  held_key_add(code, last_keysym);
  last_keysym = 0;

  bool ctrl = ctrl_held();
  // X reports Ctrl+Pause as Pause with Ctrl held: that is Break.
  if (code == KEY_BREAK || (ctrl && (code == KEY_SCROLL_LOCK || code == 100296 || code == KEY_PAUSE))) {
    // If the program handles exits itself, Break sets value 2 in exit_requests; otherwise the end
    // flag is set. Either way the key goes no further.
    if (exit_handled_by_program.load(RELAXED)) {
      exit_requests.fetch_or(2, RELAXED);
    } else {
      end_requested.store(1, RELAXED);
    }
    return;
  }
  // Pause sets bit 0 of pause_state; the next other press clears it and is itself consumed without
  // being queued or buffered.
  if (code == KEY_PAUSE || (ctrl && code == KEY_NUM_LOCK)) {
    pause_state.fetch_or(1, RELAXED);
    event_pending.store(1, RELAXED);
    return;
  }
  if (pause_state.load(RELAXED) & 1) {
    pause_state.fetch_and(static_cast<uint8_t>(~1u), RELAXED);
    return;
  }
  // Alt+Enter only counts a fullscreen request.
  if (alt_held() && code == 13) {
    fullscreen_requests.fetch_add(1, RELAXED);
    return;
  }
  if (alt_number_state != 2) {
    int32_t keypad = 0;
    int32_t queued = queued_code(code, &keypad);
    // During soft-key expansion the typed characters are not trapped.
    if (soft_key_depth == 0 && trap_on_key(code, queued)) return;
    if (expand_soft_key(code, queued)) return;
    wide_queue_put(queued, keypad);
  }
  buffer_key(code, from_character, was_held);
}

}  // namespace

bool key_held(int32_t code) { return held_index(code) >= 0; }
bool shift_held() { return key_held(KEY_LEFT_SHIFT) || key_held(KEY_RIGHT_SHIFT); }
bool ctrl_held() { return key_held(KEY_LEFT_CTRL) || key_held(KEY_RIGHT_CTRL); }
bool alt_held() { return key_held(KEY_LEFT_ALT) || key_held(KEY_RIGHT_ALT); }

// Single writer: the entry is stored before the new count is published with release, so a reader
// that sees the count sees the code. Duplicates are ignored, and a full list drops the code.
void held_key_add(int32_t code, int32_t keysym) {
  if (key_held(code)) return;
  int32_t count = held_count.load(RELAXED);
  if (count >= HELD_KEYS_MAX) return;
  held_keys[count].store(code, RELAXED);
  held_keysyms[count] = keysym;
  held_count.store(count + 1, std::memory_order_release);
}

// Later entries shift down to keep the list packed before the smaller count is published.
void held_key_remove(int32_t code) {
  int32_t i = held_index(code);
  if (i < 0) return;
  int32_t count = held_count.load(RELAXED);
  for (int32_t j = i; j + 1 < count; ++j) {
    held_keys[j].store(held_keys[j + 1].load(RELAXED), RELAXED);
    held_keysyms[j] = held_keysyms[j + 1];
  }
  held_count.store(count - 1, std::memory_order_release);
}

void key_down(int32_t code) {
  press(code);
  update_keyboard_flags();
  key_press_seen.store(1, RELAXED);
}

// A trapped key's release only updates the flags and queues nothing. Otherwise the wide queue gets
// the negated queued code, e.g. releasing 100261 queues -53 ('5') with keypad 1.
void key_up(int32_t code) {
  if (code == 0) code = KEY_CODE_ZERO;
  held_key_remove(code);
  if (alt_number_state != 2) {
    if (trapped_take(code)) {
      update_keyboard_flags();
      return;
    }
    int32_t keypad = 0;
    int32_t queued = queued_code(code, &keypad);
    wide_queue_put(-queued, keypad);
  }
  // The release scan is the press scan + 128. KEY_CODE_ZERO is looked up as 0, so it uses row 0's
  // scan.
  int32_t scan = trap_scan(code == KEY_CODE_ZERO ? 0 : code);
  if (scan == 0) scan = modifier_scan(code);
  if (scan != 0) scan_queue_put(static_cast<uint8_t>(scan + 128));
  update_keyboard_flags();
}

// The code-page search runs before the full-width rule, so a character in code_page_table takes
// its index. Full-width forms drop by 65248, e.g. U+FF21 gives 65 ('A').
int32_t key_code_of_unicode(uint32_t unicode) {
  if (unicode < 128) return static_cast<int32_t>(unicode);
  for (int32_t i = 0; i < 256; ++i)
    if (code_page_table[i] == unicode) return i;
  if (unicode >= 0xFF01 && unicode <= 0xFF5E) return static_cast<int32_t>(unicode - 65248);
  if (unicode == 0x3000) return 32;
  return static_cast<int32_t>(unicode) + KEY_UNICODE_FLAG;
}

void key_press_char(uint32_t unicode) {
  int32_t code = key_code_of_unicode(unicode);
  press_from_character = true;
  key_down(code);
}

void key_release_char(uint32_t unicode) { key_up(key_code_of_unicode(unicode)); }

int32_t key_is_down(int32_t code) {
  if (code == 0) code = KEY_CODE_ZERO;
  if (key_held(code)) return 1;
  int32_t twin = keypad_twin(code);
  return twin >= 0 && key_held(twin) ? 1 : 0;
}

// Does nothing until low_memory is set. Each byte is rebuilt from scratch from the held list, so
// repeated calls give the same result, and atomic_ref stores let the program thread read the bytes
// concurrently.
void update_keyboard_flags() {
  if (low_memory == nullptr) return;
  uint8_t flags1 = 0;
  if (key_held(KEY_RIGHT_SHIFT)) flags1 |= 1;
  if (key_held(KEY_LEFT_SHIFT)) flags1 |= 2;
  if (ctrl_held()) flags1 |= 4;
  if (alt_held()) flags1 |= 8;
  if (key_held(KEY_SCROLL_LOCK_ON)) flags1 |= 16;
  if (key_held(KEY_NUM_LOCK)) flags1 |= 32;
  if (key_held(KEY_CAPS_LOCK)) flags1 |= 64;
  if (key_held(KEY_INSERT_ON)) flags1 |= 128;
  uint8_t flags2 = 0;
  if (key_held(KEY_LEFT_CTRL)) flags2 |= 1;
  if (key_held(KEY_LEFT_ALT)) flags2 |= 2;
  if (key_held(KEY_SYSREQ)) flags2 |= 4;
  if (pause_state.load(RELAXED) & 1) flags2 |= 8;
  if (key_held(KEY_SCROLL_LOCK)) flags2 |= 16;
  // 0x5200 and KEY_NAVIGATION_BASE are the two forms of index 0 of navigation.
  if (key_held(0x5200) || key_held(KEY_NAVIGATION_BASE)) flags2 |= 128;
  uint8_t flags3 = 0x10;
  if (key_held(KEY_RIGHT_CTRL)) flags3 |= 1;
  if (key_held(KEY_RIGHT_ALT)) flags3 |= 2;
  std::atomic_ref<uint8_t>(low_memory[KEYBOARD_FLAGS_1]).store(flags1, RELAXED);
  std::atomic_ref<uint8_t>(low_memory[KEYBOARD_FLAGS_2]).store(flags2, RELAXED);
  std::atomic_ref<uint8_t>(low_memory[KEYBOARD_FLAGS_3]).store(flags3, RELAXED);
}

// held_keysyms is not cleared, but a zero count hides it; exit_handled_by_program and
// soft_key_depth are left unchanged.
void key_state_reset() {
  held_count.store(0);
  last_keysym = 0;
  key_press_seen.store(0);
  exit_requests.store(0);
  alt_number_state = 0;
  alt_number_value = 0;
  trapped_count = 0;
  press_from_character = false;
  key_queues_reset();
  key_buffer_reset();
  update_keyboard_flags();
}

}  // namespace basicrt::internal
