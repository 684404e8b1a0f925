// Conversions from floating values to integers, as integer variables and
// integer operators use them: round to nearest, ties to the even integer.
// A value outside the result's range, or a NaN, gives the most negative value
// of the result type.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// Extended float to signed 64-bit.
int64_t round_to_integer(long double x);
// SINGLE to signed 32-bit.
int32_t round_single_to_int32(float x);
// DOUBLE to signed 32-bit.
int32_t round_double_to_int32(double x);

}  // namespace basicrt::internal
