// The numeric operators and helpers that need more than plain C++ arithmetic:
// the power operator with its domain check, MOD on 64-bit integers, ABS of a
// SINGLE and SWAP of two variables of the same width.
#pragma once
#include <cstdint>

// x ^ y on floating values, in double precision. A negative base with an
// exponent that is not a whole number raises error 5 (Illegal function call)
// and gives 0.
double float_power(double base, double exponent);

// a MOD b in signed 64-bit arithmetic: the remainder has the sign of the
// dividend. Floating operands are first converted with round_to_integer.
// A divisor of 0 raises error 11 (Division by zero), which the program's
// error handler can trap, and gives 0.
int64_t integer_remainder(int64_t dividend, int64_t divisor);

// ABS of a SINGLE.
float abs_single(float x);

// SWAP of two 8-bit or two 32-bit variables (any type of that width).
void swap_8(void* a, void* b);
void swap_32(void* a, void* b);
