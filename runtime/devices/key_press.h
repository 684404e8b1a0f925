// Key presses and releases as the BASIC machine sees them: the list of held
// keys, ON KEY trapping and soft keys, the wide key queue, the scan-code
// queue, the keyboard status bytes and the BIOS key buffer. key_down and
// key_up are the single entry points (window events, the input-method layer
// and soft-key expansion all go through them). Main thread, except where
// a function says otherwise.
//
// Codes: 1-255 code-page 437 characters; 256-65535 two-byte extended codes
// (scan code x 256); 100000 + SDL key symbol for keys without a character;
// 200000-200010 keypad navigation keys (Ins, End, Down, PgDn, Left, centre,
// Right, Home, Up, PgUp, Del); 200011 Scroll Lock on; 200012 Insert mode on;
// 200013 the code 0; code + 0x40000000 a Unicode character outside the code page.
#pragma once
#include <atomic>
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

constexpr int32_t WIDE_KEY_BASE = 100000;
constexpr int32_t KEY_NAVIGATION_BASE = 200000;
constexpr int32_t KEY_SCROLL_LOCK_ON = 200011;
constexpr int32_t KEY_INSERT_ON = 200012;
constexpr int32_t KEY_CODE_ZERO = 200013;
constexpr int32_t KEY_UNICODE_FLAG = 0x40000000;

constexpr int32_t KEY_NUM_LOCK = 100300;
constexpr int32_t KEY_CAPS_LOCK = 100301;
constexpr int32_t KEY_SCROLL_LOCK = 100302;
constexpr int32_t KEY_RIGHT_SHIFT = 100303;
constexpr int32_t KEY_LEFT_SHIFT = 100304;
constexpr int32_t KEY_RIGHT_CTRL = 100305;
constexpr int32_t KEY_LEFT_CTRL = 100306;
constexpr int32_t KEY_RIGHT_ALT = 100307;
constexpr int32_t KEY_LEFT_ALT = 100308;
constexpr int32_t KEY_PAUSE = 100019;
constexpr int32_t KEY_SYSREQ = 100317;
constexpr int32_t KEY_BREAK = 100318;

// Held keys: a fixed list (never reallocated, so the program thread can read
// it while the main thread changes it) of codes and the key symbols that
// produced them. A lock key stays in the list while its lock is on.
constexpr int32_t HELD_KEYS_MAX = 256;
extern std::atomic<int32_t> held_keys[HELD_KEYS_MAX];
extern int32_t held_keysyms[HELD_KEYS_MAX];
extern std::atomic<int32_t> held_count;
// Key symbol of the event being translated; recorded with the next held code.
extern int32_t last_keysym;

// Set by every key_down; SLEEP clears it and waits for it.
extern std::atomic<int32_t> key_press_seen;
// Nonzero when the program reads exit requests itself; exit_requests bit 1
// window close, bit 2 Ctrl+Break.
extern std::atomic<int32_t> exit_handled_by_program;
extern std::atomic<int32_t> exit_requests;

// Alt + keypad digits: 0 idle, 1 Alt pressed, 2 digits typed.
extern int32_t alt_number_state;
extern uint64_t alt_number_value;

// Codes of keys that ON KEY or a soft key has taken; their releases are not queued.
constexpr int32_t TRAPPED_KEYS_MAX = 256;
extern int32_t trapped_keys[TRAPPED_KEYS_MAX];
extern int32_t trapped_count;

// The KEY text of an ON KEY entry (function-key labels), or null; set by the
// function-key line's layer. Without it no soft key expands.
extern const BasicString* (*key_label_lookup)(int32_t entry);

void key_down(int32_t code);
void key_up(int32_t code);
// Maps a Unicode character to a code and presses (marking the press as
// coming from a character) or releases it.
void key_press_char(uint32_t unicode);
void key_release_char(uint32_t unicode);
// The code of a Unicode character: itself below 128, its code-page 437
// character, the ASCII form of a full-width form, else code + 0x40000000.
int32_t key_code_of_unicode(uint32_t unicode);

// Any thread: 1 when the code (or its keypad twin) is held, else 0.
int32_t key_is_down(int32_t code);
bool key_held(int32_t code);
bool shift_held();
bool ctrl_held();
bool alt_held();

// Held-list changes that are not key presses: the lock-key seeding and the
// toggled states.
void held_key_add(int32_t code, int32_t keysym);
void held_key_remove(int32_t code);

// Rewrites the keyboard status bytes 0x417, 0x418 and 0x496 from the held keys.
void update_keyboard_flags();

// Forgets every held, trapped and queued key and empties the buffer; for tests.
void key_state_reset();

}  // namespace basicrt::internal
