// RND and RANDOMIZE: the dialect's 24-bit linear congruential generator.
// A program that never calls RANDOMIZE sees the same numbers on every run.
#pragma once
#include <cstdint>

namespace basicrt::internal {

constexpr uint32_t RND_INITIAL_STATE = 0x50000;

extern uint32_t rnd_state;         // the generator's 24-bit state
extern uint32_t rnd_restart_base;  // low 8 bits used by the restarting RANDOMIZE

// RND(x); without an argument (x_given false) it is RND(1). x = 0 repeats the
// previous number, a negative x reseeds from its bits first. Result in [0, 1).
float random_single(float x, bool x_given);

// RANDOMIZE seed: the seed's bits go above the generator's low byte, which
// is kept (restart false) or taken from the start of the sequence (restart
// true). A fixed seed given for testing replaces the seed (fixed_seed.h).
void random_seed(double seed, bool restart);
// The seed typed at RANDOMIZE's prompt: the 16-bit word above the low byte.
void random_seed_word(int16_t word);

// Back to the initial state (the BASIC machine's reset on a program restart).
void random_reset();

}  // namespace basicrt::internal
