// A testing aid: BASICRT_RANDOMIZE_SEED fixes the seed that RANDOMIZE takes,
// so that a program seeding from TIMER (RANDOMIZE TIMER) shows the same
// numbers on every run. Every RANDOMIZE with a seed then takes this value
// instead of its own; RANDOMIZE without a seed still asks.
#pragma once

namespace basicrt::internal {

// True when the setting is given; *seed becomes its value. Read once.
bool randomize_fixed_seed(double* seed);

}  // namespace basicrt::internal
