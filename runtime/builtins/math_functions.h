// SQR, LOG and EXP with the dialect's errors, SGN, and FRE.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

// SQR of a negative number and LOG of 0 or less: "Illegal function call" (5);
// EXP beyond the DOUBLE range: "Overflow" (6). Each gives 0 after an error.
double sqr_value(double x);
double log_value(double x);
double exp_value(double x);

// SGN: -1, 0 or 1 (0 for a NaN).
int16_t sgn_integer(int64_t x);
int16_t sgn_float(long double x);

// FRE(n): with -1, the bytes of memory still available to the program; with
// -2, the bytes GOSUB may still take before "Out of stack space"; with any other
// number, the free bytes of the string heap. FRE(s$) compacts nothing and
// gives the free bytes of the string heap as well.
int64_t fre_number(int64_t which);
int64_t fre_string(BasicString* s);

}  // namespace basicrt::internal
