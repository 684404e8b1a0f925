// Decimal digits of the values that PRINT USING formats.
//
// Floating values are written in scientific form with 255 decimals, so every
// finite value gives exactly 256 digits and an exponent, whatever its
// magnitude: the largest extended value (about 1.19E+4932) needs no more room
// than 1.5. Extended values below one are the exception: fixed notation with
// 255 decimals. std::to_chars gives the same digits as the C library's
// "%.255E" and "%.255Lf" at a small fraction of their cost.
#include "runtime/text/print_using_number.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace basicrt::internal {

PreparedNumber prepared_number;

namespace {

// Longest scientific text: sign, digit, point, 255 decimals, "e-4951".
constexpr int SCIENTIFIC_TEXT_MAX = 1 + 1 + 1 + (USING_DIGITS_MAX - 1) + 2 + 5;

// Reads the sign and the 256 digits of "[-]d.ddd…" into *n; the text after
// the last digit.
const char* split_digits(const char* text, char letter, PreparedNumber* n) {
  const char* p = text;
  n->negative = *p == '-';
  if (n->negative) ++p;
  n->digits[0] = p[0];
  std::memcpy(n->digits + 1, p + 2, USING_DIGITS_MAX - 1);
  n->count = USING_DIGITS_MAX;
  n->exponent = -(USING_DIGITS_MAX - 1);
  n->exponent_letter = letter;
  return p + USING_DIGITS_MAX + 1;
}

// Reads "[-]d.ddd…e[+-]x…" (256 digits) into *n; the text ends at end.
void split_scientific(const char* text, const char* end, char letter, PreparedNumber* n) {
  const char* p = split_digits(text, letter, n);  // at 'e'
  bool exponent_negative = p[1] == '-';
  int32_t e = 0;
  for (p += 2; p < end; ++p) e = e * 10 + (*p - '0');
  n->exponent += exponent_negative ? -e : e;
}

void integer_digits(uint64_t magnitude, bool negative, PreparedNumber* n) {
  char reversed[20];
  int32_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  for (int32_t i = 0; i < count; ++i) n->digits[i] = reversed[count - 1 - i];
  n->count = count;
  n->exponent = 0;
  n->negative = negative;
  n->exponent_letter = 'E';
}

}  // namespace

bool prepare_double(double x, char letter, PreparedNumber* n) {
  if (!std::isfinite(x)) return false;
  char text[SCIENTIFIC_TEXT_MAX];
  auto r = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, USING_DIGITS_MAX - 1);
  if (r.ec != std::errc{}) return false;
  split_scientific(text, r.ptr, letter, n);
  return true;
}

bool prepare_extended(long double x, PreparedNumber* n) {
  if (!std::isfinite(x)) return false;
  if (std::fabs(x) < 1) {
    // Below one an extended value is written in fixed notation: the integer
    // digit 0 and 255 decimals. The 0 counts as an integer digit, which the
    // exponent form shows (0.5 is " 0.50F+00" in "##.##^^^^").
    char fixed[1 + 2 + USING_DIGITS_MAX];
    auto r = std::to_chars(fixed, fixed + sizeof fixed, x, std::chars_format::fixed, USING_DIGITS_MAX - 1);
    if (r.ec != std::errc{}) return false;
    split_digits(fixed, 'F', n);
    return true;
  }
  // From one up the first 256 significant digits are kept, whatever the
  // magnitude (the rest print as 0), so no value needs more room than that.
  char text[SCIENTIFIC_TEXT_MAX];
  auto r = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, USING_DIGITS_MAX - 1);
  if (r.ec != std::errc{}) return false;
  split_scientific(text, r.ptr, 'F', n);
  return true;
}

void prepare_int64(int64_t x, PreparedNumber* n) {
  uint64_t magnitude = x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
  integer_digits(magnitude, x < 0, n);
}

void prepare_uint64(uint64_t x, PreparedNumber* n) { integer_digits(x, false, n); }

}  // namespace basicrt::internal
