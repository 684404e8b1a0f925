// Headless runs (BASICRT_HEADLESS=1): no window and no X server. SDL's
// dummy video driver keeps the window surface in memory, so the display
// routine, the main loop's pace, ON TIMER and SLEEP run as usual; error
// dialogs never open a window; END takes the path of a hidden window.
// The choice of SDL's video driver at start-up lives here too.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// Set once by runtime_main before the threads start; read-only afterwards.
extern uint8_t headless_mode;

// Reads BASICRT_HEADLESS ("1", "yes", "on" or "true" in any case turn it on).
void headless_mode_read();

// Before SDL_Init: a headless run gets the dummy driver; a run with neither
// SDL_VIDEODRIVER nor DISPLAY gets X11 explicitly, so that the start fails
// ("Unable to init SDL") instead of SDL falling back to drawing on the
// terminal. A driver named in SDL_VIDEODRIVER is kept.
void video_driver_choose();
// After SDL_Init: SDL_VIDEODRIVER as the user had it, so that commands and
// chained programs inherit the user's environment.
void video_driver_restore();

}  // namespace basicrt::internal
