// RND and RANDOMIZE: the dialect's 24-bit linear congruential generator.
// A program that never calls RANDOMIZE sees the same numbers on every run.
#pragma once
#include <cstdint>

constexpr uint32_t RND_INITIAL_STATE = 0x50000;

extern uint32_t rnd_state;         // the generator's 24-bit state
extern uint32_t rnd_restart_base;  // low 8 bits used by the restarting RANDOMIZE

// RND(x); without an argument (x_given false) it is RND(1). x = 0 repeats the
// previous number, a negative x reseeds from its bits first. Result in [0, 1).
float random_single(float x, bool x_given);

// RANDOMIZE seed: mode 1 seeds, mode 3 restarts the sequence from the seed,
// any other mode asks the user for the seed (randomize_prompt).
void randomize_seed(double seed, int32_t mode);

// RANDOMIZE without a seed: prints "Random-number seed (-32768 to 32767)? ",
// reads a 16-bit integer with the line editor and puts it into the state
// above the generator's low byte, which it keeps.
void randomize_prompt();

// Back to the initial state (the BASIC machine's reset on a program restart).
void random_reset();
