// The screen at the end of a run: BASICRT_SCREEN_TEXT names a file for the
// visible page's text, BASICRT_SCREEN_PICTURE one for its PNG picture. Both
// are written by the shutdown (END, the window closed, a key script's end,
// the time limit), once the program has stopped.
#pragma once

namespace basicrt::internal {

// Start-up: reads the settings (and keeps the text shadow when text is asked for).
void run_captures_read();
// Shutdown, main thread: writes the files; a file that cannot be written
// gives a message naming it and, when the run would end with 0, status 2.
void run_captures_at_end();

}  // namespace basicrt::internal
