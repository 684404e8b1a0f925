// The numeric operators and helpers that need more than plain C++ arithmetic:
// the power operator with its domain check, MOD on 64-bit integers, ABS of a
// SINGLE and SWAP of two variables of the same width.
#pragma once
#include <cstdint>

namespace basicrt::internal {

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

// SWAP of two variables of one type, a form for each width. Each takes
// pointers to variables of exactly its width, so that SWAP of two
// variables of another size does not compile.
void swap_8(int8_t* a, int8_t* b);
void swap_8(uint8_t* a, uint8_t* b);
void swap_16(int16_t* a, int16_t* b);
void swap_16(uint16_t* a, uint16_t* b);
void swap_32(int32_t* a, int32_t* b);
void swap_32(uint32_t* a, uint32_t* b);
void swap_32(float* a, float* b);
void swap_64(int64_t* a, int64_t* b);
void swap_64(uint64_t* a, uint64_t* b);
void swap_64(double* a, double* b);
// The extended float.
void swap_extended(long double* a, long double* b);

}  // namespace basicrt::internal
