// Numbers to text (STR$) and text to numbers (VAL).
//
// STR$ of a floating value takes its correctly rounded decimal digits (7 for
// SINGLE; 16 for DOUBLE, or 15 and a 0 when the sixteenth digit would be 9),
// drops trailing zeros, and writes the fixed form when the exponent allows it,
// else the exponent form. std::to_chars gives the same digits as the C
// library's "%.*E" at a fraction of the cost.
#include "runtime/text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"

namespace basicrt::internal {

namespace {

// Digits and decimal exponent of a scientific text "[-]d.ddd...e[+-]dd[d]".
// Returns the exponent; copies the digits (point skipped) into digits.
int split_scientific(const char* text, const char* end, int digit_count, char* digits) {
  const char* p = text;
  if (*p == '-') ++p;
  digits[0] = p[0];
  std::memcpy(digits + 1, p + 2, static_cast<size_t>(digit_count - 1));
  p += digit_count + 1;  // at 'e'
  bool negative = p[1] == '-';
  int e = 0;
  for (p += 2; p < end; ++p) e = e * 10 + (*p - '0');
  return negative ? -e : e;
}

size_t special_chars(double x, char* out) {
  if (std::isnan(x)) {
    std::memcpy(out, " NAN", 4);
  } else {
    std::memcpy(out, x < 0 ? "-INF" : " INF", 4);
  }
  return 4;
}

// Writes the dialect's form of the value with the given digits (digit_count of
// them, trailing zeros included) and decimal exponent e. The fixed form is used
// when e <= max_fixed_exponent and e - significant >= min_fixed_gap.
size_t layout_number(bool negative, const char* digits, int digit_count, int e,
                     int max_fixed_exponent, int min_fixed_gap, char letter, char* out) {
  int d = digit_count;
  while (d > 0 && digits[d - 1] == '0') --d;
  if (d == 0) {
    out[0] = ' ';
    out[1] = '0';
    return 2;
  }
  char* o = out;
  *o++ = negative ? '-' : ' ';
  if (e <= max_fixed_exponent && e - d >= min_fixed_gap) {
    if (e >= 0) {
      // e < digit_count here, so the integer part lies within the digits.
      std::memcpy(o, digits, static_cast<size_t>(e + 1));
      o += e + 1;
      if (d > e + 1) {
        *o++ = '.';
        std::memcpy(o, digits + e + 1, static_cast<size_t>(d - e - 1));
        o += d - e - 1;
      }
    } else {
      *o++ = '.';
      for (int i = 0; i < -e - 1; ++i) *o++ = '0';
      std::memcpy(o, digits, static_cast<size_t>(d));
      o += d;
    }
    return static_cast<size_t>(o - out);
  }
  *o++ = digits[0];
  if (d >= 2) {
    *o++ = '.';
    std::memcpy(o, digits + 1, static_cast<size_t>(d - 1));
    o += d - 1;
  }
  *o++ = letter;
  *o++ = e < 0 ? '-' : '+';
  int a = e < 0 ? -e : e;
  if (a > 99) *o++ = static_cast<char>('0' + a / 100);
  *o++ = static_cast<char>('0' + a / 10 % 10);
  *o++ = static_cast<char>('0' + a % 10);
  return static_cast<size_t>(o - out);
}

BasicString* text_result(const char* text, size_t length, size_t capacity) {
  BasicString* s = string_new(static_cast<int64_t>(capacity), true);
  if (s == nullptr) return s;
  std::memcpy(s->data, text, length);
  s->length = static_cast<int32_t>(length);
  return s;
}

BasicString* neutral_text() { return string_new(0, true); }

}  // namespace

size_t single_chars(float x, char* out) {
  double wide = x;
  if (!std::isfinite(wide)) return special_chars(wide, out);
  char text[32];
  auto r = std::to_chars(text, text + sizeof text, wide, std::chars_format::scientific, 6);
  char digits[7];
  int e = split_scientific(text, r.ptr, 7, digits);
  return layout_number(text[0] == '-', digits, 7, e, 6, -8, 'E', out);
}

size_t double_chars(double x, char* out) {
  if (!std::isfinite(x)) return special_chars(x, out);
  char text[40];
  auto r = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, 15);
  char digits[16];
  int e = split_scientific(text, r.ptr, 16, digits);
  if (digits[15] == '9') {
    // A sixteenth digit of 9 is rounding noise of the binary value: print 15
    // digits (their rounding may carry into the exponent) and a 0.
    r = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, 14);
    e = split_scientific(text, r.ptr, 15, digits);
    digits[15] = '0';
    if (e == 15) {
      // Sixteen-digit integers print in the fixed form with no decimals,
      // which rounds the value itself to the units, not to 15 digits.
      auto units = static_cast<uint64_t>(std::nearbyint(std::fabs(x)));
      for (int i = 15; i >= 0; --i, units /= 10) digits[i] = static_cast<char>('0' + units % 10);
    }
  }
  return layout_number(text[0] == '-', digits, 16, e, 15, -17, 'D', out);
}

size_t unsigned_chars(uint64_t x, char* out) {
  char reversed[20];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + x % 10);
    x /= 10;
  } while (x != 0);
  out[0] = ' ';
  for (int i = 0; i < n; ++i) out[1 + i] = reversed[n - 1 - i];
  return static_cast<size_t>(n + 1);
}

size_t signed_chars(int64_t x, char* out) {
  uint64_t magnitude = x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
  size_t n = unsigned_chars(magnitude, out);
  if (x < 0) out[0] = '-';
  return n;
}

BasicString* number_text_int64(int64_t x) {
  if (error_pending()) return neutral_text();
  char text[INTEGER_TEXT_MAX];
  return text_result(text, signed_chars(x, text), INTEGER_TEXT_MAX);
}
BasicString* number_text_int32(int32_t x) { return number_text_int64(x); }
BasicString* number_text_int16(int16_t x) { return number_text_int64(x); }
BasicString* number_text_int8(int8_t x) { return number_text_int64(x); }

BasicString* number_text_uint64(uint64_t x) {
  if (error_pending()) return neutral_text();
  char text[INTEGER_TEXT_MAX];
  return text_result(text, unsigned_chars(x, text), INTEGER_TEXT_MAX);
}
BasicString* number_text_uint32(uint32_t x) { return number_text_uint64(x); }
BasicString* number_text_uint16(uint16_t x) { return number_text_uint64(x); }
BasicString* number_text_uint8(uint8_t x) { return number_text_uint64(x); }

BasicString* number_text_single(float x) {
  if (error_pending()) return neutral_text();
  char text[SINGLE_TEXT_MAX];
  return text_result(text, single_chars(x, text), SINGLE_TEXT_MAX);
}

BasicString* number_text_double(double x) {
  if (error_pending()) return neutral_text();
  char text[DOUBLE_TEXT_MAX];
  return text_result(text, double_chars(x, text), DOUBLE_TEXT_MAX);
}

BasicString* number_text_extended(long double x) {
  return number_text_double(static_cast<double>(x));
}

// ---------------------------------------------------------------------------
// VAL

namespace {

// Mantissa digits kept for the conversion; later nonzero digits leave a
// sticky 1 behind the kept ones so that the rounding still sees them.
constexpr int KEPT_DIGITS = 768;

// Powers of ten that are exact in the extended format (5^27 < 2^64).
constexpr int EXACT_POWERS = 28;
constexpr long double POWERS_OF_TEN[EXACT_POWERS] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

inline bool is_blank(uint8_t c) { return c == ' ' || c == '\t'; }

// &H and &O forms; p points just after the ampersand.
long double radix_value(const uint8_t* p, const uint8_t* end) {
  if (end - p < 2) return 0;
  while (p < end && is_blank(*p)) ++p;
  if (p == end) return 0;
  uint8_t letter = *p++;
  bool hex;
  if (letter == 'H' || letter == 'h') {
    hex = true;
  } else if (letter == 'O' || letter == 'o') {
    hex = false;
  } else {
    return 0;
  }
  uint64_t value = 0;
  int significant = 0;
  uint8_t first = 0;
  for (; p < end; ++p) {
    uint8_t c = *p;
    if (is_blank(c)) continue;
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      break;
    }
    if (!hex && digit > 7) break;
    if (significant == 0) {
      if (digit == 0) continue;
      first = static_cast<uint8_t>(digit);
    }
    ++significant;
    bool overflow = hex ? significant > 16 : (significant > 22 || (significant == 22 && first >= 2));
    if (overflow) {
      raise_error(6);
      return 0;
    }
    value = hex ? (value << 4) | digit : (value << 3) | digit;
  }
  return static_cast<long double>(static_cast<int64_t>(value));
}

// Converts the mantissa digits m[0..count) times 10^scale, correctly rounded.
long double decimal_value(bool negative, const char* m, int count, int64_t scale) {
  long double result;
  if (count <= 19 && scale > -EXACT_POWERS && scale < EXACT_POWERS) {
    // Both factors are exact, so one operation rounds once: the exact result.
    uint64_t integer = 0;
    for (int i = 0; i < count; ++i) integer = integer * 10 + static_cast<uint64_t>(m[i] - '0');
    long double v = static_cast<long double>(integer);
    result = scale >= 0 ? v * POWERS_OF_TEN[scale] : v / POWERS_OF_TEN[-scale];
  } else {
    char text[KEPT_DIGITS + 32];
    std::memcpy(text, m, static_cast<size_t>(count));
    char* o = text + count;
    *o++ = 'E';
    auto r = std::to_chars(o, text + sizeof text - 1, scale);
    *r.ptr = '\0';
    result = std::strtold(text, nullptr);
  }
  return negative ? -result : result;
}

}  // namespace

long double val_chars(const uint8_t* text, size_t length) {
  if (error_pending() || length == 0) return 0;
  const uint8_t* p = text;
  const uint8_t* end = text + length;
  while (p < end && is_blank(*p)) ++p;
  if (p < end && *p == '&') return radix_value(p + 1, end);

  // 0 nothing yet, 1 integer part, 2 after the point, 3 after the exponent
  // letter, 4 in the exponent.
  int state = 0;
  bool negative = false;
  bool exponent_negative = false;
  char mantissa[KEPT_DIGITS + 1];
  int kept = 0;
  bool dropped_nonzero = false;
  int64_t significant = 0;      // mantissa digits seen
  int64_t integer_digits = 0;   // decimal position of the point after the first digit
  uint64_t integer_value = 0;   // the integer part while it has at most 18 digits
  int64_t exponent = 0;
  int exponent_digits = 0;

  for (; p < end; ++p) {
    uint8_t c = *p;
    if (is_blank(c)) continue;
    if (c >= '0' && c <= '9') {
      if (state >= 3) {
        state = 4;
        if (c == '0' && exponent_digits == 0) continue;
        if (exponent_digits == 18) break;
        exponent = exponent * 10 + (c - '0');
        ++exponent_digits;
        continue;
      }
      if (c == '0' && significant == 0) {
        if (state == 2) {
          --integer_digits;
        } else {
          state = 1;
        }
        continue;
      }
      if (state == 0) state = 1;
      if (state == 1) {
        ++integer_digits;
        if (integer_digits <= 18) integer_value = integer_value * 10 + (c - '0');
      }
      ++significant;
      if (kept < KEPT_DIGITS) {
        mantissa[kept++] = static_cast<char>(c);
      } else if (c != '0') {
        dropped_nonzero = true;
      }
      continue;
    }
    if (c == '-' || c == '+') {
      if (state == 0) {
        negative = c == '-';
        state = 1;
      } else if (state == 3) {
        exponent_negative = c == '-';
        state = 4;
      } else {
        break;
      }
    } else if (c == '.') {
      if (state > 1) break;
      state = 2;
    } else if (c == 'D' || c == 'E' || c == 'd' || c == 'e') {
      if (state > 2) break;
      state = 3;
    } else {
      break;
    }
  }

  if (significant == 0) return 0;
  if (exponent_negative) exponent = -exponent;
  if (exponent == 0 && significant == integer_digits && integer_digits <= 18) {
    auto v = static_cast<long double>(static_cast<int64_t>(integer_value));
    return negative ? -v : v;
  }
  if (dropped_nonzero) mantissa[kept++] = '1';
  // value = 0.d1 d2 ... * 10^(integer_digits + exponent)
  int64_t scale = integer_digits + exponent - kept;
  return decimal_value(negative, mantissa, kept, scale);
}

long double val_text(const BasicString* s) {
  if (s == nullptr) return 0;
  return val_chars(s->data, static_cast<size_t>(s->length > 0 ? s->length : 0));
}

}  // namespace basicrt::internal
