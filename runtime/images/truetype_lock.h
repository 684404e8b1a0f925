// The TrueType library's faces are safe for one thread at a time, and opening
// or closing a face changes the library they share. Every render, open and
// close of a face the program may use happens while this lock is held: the
// display (main thread) and PRINT (program thread) may otherwise render the
// same face at once. Held only for one library call or a few.
#pragma once

namespace basicrt::internal {

void truetype_lock_take();
void truetype_lock_release();

}  // namespace basicrt::internal
