// The RANDOMIZE statement: with a seed it seeds the generator of
// random_numbers.h; without one it asks the user for the seed.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// RANDOMIZE seed: mode 1 seeds, mode 3 restarts the sequence from the seed,
// any other mode asks the user for the seed (randomize_prompt).
void randomize_seed(double seed, int32_t mode);

// RANDOMIZE without a seed: prints "Random-number seed (-32768 to 32767)? ",
// reads a 16-bit integer with the line editor and puts it into the state
// above the generator's low byte, which it keeps.
void randomize_prompt();

}  // namespace basicrt::internal
