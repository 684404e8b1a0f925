// Float-to-integer conversions. They rely on the processor's default rounding
// mode (nearest, ties to even), which the system never changes.
#include "runtime/text/rounding.h"

#include <cmath>
#include <limits>

namespace basicrt::internal {

int64_t round_to_integer(long double x) {
  // Both bounds are exact in the extended format; anything between them
  // (after rounding) fits, and NaN fails both comparisons.
  constexpr long double LOW = -9223372036854775808.0L;
  constexpr long double HIGH = 9223372036854775808.0L;
  if (!(x >= LOW && x < HIGH)) return std::numeric_limits<int64_t>::min();
  return std::llrint(x);
}

int32_t round_single_to_int32(float x) {
  // The nearest integer of a float is itself a float (exact or too large to
  // matter), so the range test is made after rounding.
  float r = std::nearbyint(x);
  if (!(r >= -2147483648.0f && r < 2147483648.0f)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

int32_t round_double_to_int32(double x) {
  double r = std::nearbyint(x);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

}  // namespace basicrt::internal
