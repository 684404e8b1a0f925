// Characters from the console (standard input), read one at a time without
// blocking for longer than the caller allows.
#pragma once
#include <cstdint>

namespace basicrt::internal {

constexpr int32_t CONSOLE_NO_CHARACTER = -1;  // none arrived in time
constexpr int32_t CONSOLE_END_OF_INPUT = -2;  // end of file or a read error

// The next byte of standard input (0-255), waiting at most wait_ms
// milliseconds for it; CONSOLE_NO_CHARACTER when none came, and
// CONSOLE_END_OF_INPUT once the input has ended (a closed pipe, end of a
// file, Ctrl+D on a terminal): it is not read again after that.
int32_t platform_console_read(uint32_t wait_ms);

}  // namespace basicrt::internal
