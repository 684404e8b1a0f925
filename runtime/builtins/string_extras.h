// STRING$ with a string argument.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

// STRING$(n, s$): n copies of the first character of s$. An empty s$ or a
// negative n is "Illegal function call" (5). (STRING$ with a character code
// is string_repeat.)
BasicString* string_repeat_text(int64_t n, BasicString* s);

}  // namespace basicrt::internal
