// Plays a key script (key_script.h) on the main thread: one key per event
// step, through the same translation as the window's keys (so the BIOS key
// buffer, ON KEY traps, INKEY$ and INPUT see them as typed), waits, and
// screen captures. Also keeps the run's time limit.
//   BASICRT_KEY_SCRIPT  file of the script; BASICRT_KEYS  the script itself
//   BASICRT_SCRIPT_END  "close" (default): once the script is over and the
//                       program has taken every key and waits for another
//                       (or a second has passed), the run ends as a window
//                       close would; "wait": the program keeps running
//   BASICRT_TIME_LIMIT  seconds (default 60 with a script, none without;
//                       0: none). Reached while the script still runs (or
//                       without a script): a message and status 124; after
//                       a "wait" script is over: the end of a window close.
#pragma once
#include <cstdint>

namespace basicrt::internal {

constexpr int EXIT_BAD_SCRIPT = 2;    // a script or file setting that cannot be used
constexpr int EXIT_TIME_LIMIT = 124;  // the time limit ended the run

// Start-up, before the threads: reads the settings and the script; a bad
// script ends the process with a message naming its line and status 2.
void key_script_start();
// Main thread, every event step before the window's events.
void key_script_step();

}  // namespace basicrt::internal
