// ENVIRON$ and ENVIRON over the process environment.
//
// Names are matched exactly, letter case included (the environment of this
// platform is case-sensitive).
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

// Number of environment entries at start-up plus one, plus one for every
// ENVIRON statement since (whether it added, replaced or removed a variable).
extern int32_t environment_count;

// Counts the process environment into environment_count (start-up).
void environment_startup();

// ENVIRON$(name$): a temporary copy of the variable's value, or an empty
// temporary when it is not set (or the name is empty or holds "=" or a NUL).
BasicString* environment_value(BasicString* name);

// ENVIRON$(n): the n-th entry (from 1) as "NAME=value" while n is below
// environment_count and the environment has that many entries; "" otherwise.
// n <= 0 raises error 5 ("Illegal function call") and gives "".
BasicString* environment_entry(int32_t n);

// ENVIRON "NAME=value": sets NAME to value; "NAME=" (empty value) removes
// NAME; a text without "=", or with nothing before it, changes nothing.
// Adds 1 to environment_count in every case. The text is copied: nothing the
// runtime later frees is ever handed to the environment.
void environment_set(BasicString* assignment);

}  // namespace basicrt::internal
