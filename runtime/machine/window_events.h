// The window-event step of the main loop (even passes): key repeat by input
// focus, the lock keys of the real keyboard, and SDL's event queue with the
// translation of key events into key codes. Main thread only.
#pragma once
#include <atomic>
#include <cstdint>

namespace basicrt::internal {

struct PlatformKeyState;

// Input-method composition: 0 none, 1 composing, 2 just ended, 3 the key
// that ended it is down. Key events are ignored while it is nonzero.
extern std::atomic<int32_t> ime_composing_state;

// One window-event step.
void window_event_step();
// Start-up: held modifiers and lock states from the real keyboard, then the
// status bytes.
void keyboard_seed();
// The lock keys follow the real keyboard's states.
void sync_lock_keys(const PlatformKeyState& state);

// Translation of one SDL key event (key symbol, Unicode character).
void translate_key_down(int32_t symbol, uint32_t unicode);
void translate_key_up(int32_t symbol);

}  // namespace basicrt::internal
