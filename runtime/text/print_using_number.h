// The value that one PRINT USING call formats: its sign, its decimal digits
// and where the decimal point falls among them.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// Significant digits kept of a floating value. A rounding carry may add one
// leading digit, so the buffer holds one more.
constexpr int32_t USING_DIGITS_MAX = 256;

struct PreparedNumber {
  bool negative;
  // Digits of the absolute value, most significant first; the value is
  // digits (read as an integer) times ten to the power exponent. A leading
  // 0 only for the value zero and for extended values below one. Positions
  // at or beyond count read as 0.
  char digits[USING_DIGITS_MAX + 1];
  int32_t count;
  int32_t exponent;
  char exponent_letter;  // E (integers, SINGLE), D (DOUBLE), F (extended)
};

// The number of the current call: filled by the per-type entries, read by
// print_using_engine when it formats a number.
extern PreparedNumber prepared_number;

// Integer digits of the value (count + exponent).
inline int64_t prepared_integer_digits(const PreparedNumber& n) {
  return int64_t{n.count} + n.exponent;
}

// Each fills *n from the value. The floating forms keep 256 significant
// digits (exact for SINGLE; DOUBLE and extended are rounded to nearest at the
// 256th digit) and return false, leaving *n unchanged, for an infinity or a NaN.
bool prepare_double(double x, char letter, PreparedNumber* n);
bool prepare_extended(long double x, PreparedNumber* n);
void prepare_int64(int64_t x, PreparedNumber* n);
void prepare_uint64(uint64_t x, PreparedNumber* n);

}  // namespace basicrt::internal
