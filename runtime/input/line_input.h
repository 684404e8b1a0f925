// INPUT and LINE INPUT: one line typed at the text cursor, every key checked
// against the types of the variables that the line fills (a key that would
// make the line invalid is taken back at once), the values stored as they
// are typed. The caller prints the prompt first.
#pragma once
#include <cstdint>

#include "runtime/input/input_entry.h"

namespace basicrt::internal {

constexpr int32_t INPUT_VARIABLES_MAX = 256;
constexpr int32_t INPUT_LINE_MAX = 255;

// The variables to fill, entries 1 to count: the storage of each (for a
// string its BasicString) and its type code (input_entry.h).
extern void* input_targets[INPUT_VARIABLES_MAX + 1];
extern uint32_t input_types[INPUT_VARIABLES_MAX + 1];

// Fills variables 1 to count from one typed line; with new_line the cursor
// goes to the next line after Enter. A count outside 1-256 or a type code
// the editor does not know is error 5. Returns early when the program must
// stop; on the console, reads standard input without echo, and the end of
// the input ends the line as Enter does.
void input_statement(int32_t count, bool new_line);

}  // namespace basicrt::internal
