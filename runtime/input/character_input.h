// INKEY$ and INPUT$: keys from the BIOS key buffer that the main thread
// fills, taken on the program thread by polling.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

// Longest pause between looks at the key buffer while a statement waits for
// a key: a key put wakes the wait at once, and so does the shutdown, so the
// pause only bounds how long a missed wake-up could go unnoticed; few
// wake-ups leave the processor alone.
constexpr uint32_t KEY_POLL_MS = 100;

// INKEY$: the next key (one character, or CHR$(0) and the scan code for an
// extended key), or "" at once when none waits. A temporary.
BasicString* inkey_string();
// INPUT$(count [, #file]). From the keyboard it waits for count characters
// (an extended key gives CHR$(0) alone); from a file it reads them
// (runtime/files/sequential_io.h). A temporary.
BasicString* input_chars(int32_t count, int32_t file_number, bool file_given);

}  // namespace basicrt::internal
