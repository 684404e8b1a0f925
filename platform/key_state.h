// The real keyboard's lock states and held modifier keys, read from the X
// server through SDL's window-manager information. Main thread only (SDL's
// X connection is used). Without an X server every state reads as off.
#pragma once

namespace basicrt::internal {

struct PlatformKeyState {
  bool available;  // the states come from an X server
  bool caps_lock, num_lock, scroll_lock;  // toggle states
  bool scroll_lock_held;
  bool left_shift, right_shift, left_ctrl, right_ctrl, left_alt, right_alt;
};

// Everything: lock states and held modifiers (for the start-up seeding).
PlatformKeyState platform_key_state();
// Only the three lock states (cheaper: for every event pass).
PlatformKeyState platform_lock_state();

// The PC code of a media key that SDL leaves without a key symbol, from its
// X key code: next track 0x1900, previous 0x1000, stop 0x2400, play/pause
// 0x2200; -1 for the three volume keys (the program never sees them); 0 for
// any other key.
int platform_media_key(int keycode);

}  // namespace basicrt::internal
