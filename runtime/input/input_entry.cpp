/*
 * Checks and stores the entries of an input line. split_input_line cuts the line into spans at
 * commas, keeping double-quoted fields whole. entry_valid tests each span against its variable's
 * type bits (string, float, unsigned and width) with radix_value, decimal_integer or
 * decimal_float. entry_store converts a span into the variable's bytes without testing again, and
 * entry_clear empties a variable.
 */
#include "runtime/input/input_entry.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/core/basic_string.h"

namespace basicrt::internal {

namespace {

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

uint32_t width_of(uint32_t type) { return type & INPUT_WIDTH_MASK; }

bool is_string(uint32_t type) { return (type & INPUT_STRING) != 0; }
bool is_float(uint32_t type) { return !is_string(type) && (type & INPUT_FLOAT) != 0; }

// Bytes a variable of the type occupies.
size_t storage_bytes(uint32_t type) {
  uint32_t width = width_of(type);
  // A float width other than 32 or 64 (of these, only 256 passes input_type_valid) is stored as a
  // long double.
  if (is_float(type)) return width == 32 ? sizeof(float) : width == 64 ? sizeof(double) : sizeof(long double);
  return width / 8;
}

// The forms &, &H digits and &O digits (either case), for a variable of
// `width` bits: no more digits than the width needs, a value that fits.
bool radix_value(const uint8_t* t, int32_t n, uint32_t width, uint64_t* value) {
  *value = 0;
  // A lone & is accepted as zero.
  if (n == 1) return true;
  uint32_t base;
  int32_t max_digits;
  // OR-ing with 0x20 lowercases ASCII letters, so H and h both match.
  uint8_t kind = t[1] | 0x20;
  if (kind == 'h') {
    base = 16;
    // Each hex digit carries four bits, so a 16-bit variable allows 4 digits and a 64-bit one 16.
    max_digits = static_cast<int32_t>(width / 4);
  } else if (kind == 'o') {
    base = 8;
    // Octal digits are rounded up: (16 + 2) / 3 = 6 for 16 bits, and (64 + 2) / 3 = 22 for 64
    // bits.
    max_digits = static_cast<int32_t>((width + 2) / 3);
  } else {
    return false;
  }
  int32_t digits = n - 2;
  if (digits > max_digits) return false;
  uint64_t v = 0;
  for (int32_t i = 2; i < n; ++i) {
    uint8_t c = t[i];
    uint32_t d;
    if (is_digit(c))
      d = c - '0';
    else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
      d = (c | 0x20) - 'a' + 10;
    else
      return false;
    // Hex letters also reach this test, so a-f in an octal entry is refused here.
    if (d >= base) return false;
    // Of 22 octal digits (66 bits) the first may carry one bit only.
    if (base == 8 && digits == 22 && i == 2 && d > 1) return false;
    v = v * base + d;
  }
  // For example, &O777 for an 8-bit variable passes the 3-digit limit, but 511 >> 8 is 1, so it is
  // refused.
  if (width < 64 && (v >> width) != 0) return false;
  *value = v;
  return true;
}

// A decimal integer: optional minus (signed only), digits, no leading zero
// before more digits, within the variable's range. *pattern gets its bits.
bool decimal_integer(const uint8_t* t, int32_t n, uint32_t width, bool is_unsigned, uint64_t* pattern) {
  *pattern = 0;
  int32_t i = 0;
  if (i < n && t[i] == '-') {
    if (is_unsigned) return false;
    ++i;
  }
  // An empty entry, or a lone minus, reads as zero.
  if (i == n) return true;
  for (int32_t j = i; j < n; ++j)
    if (!is_digit(t[j])) return false;
  // Only a lone zero may begin with 0: 05 is refused, while 0 and -0 are accepted.
  if (t[i] == '0' && n - i > 1) return false;
  const char* first = reinterpret_cast<const char*>(t);
  const char* last = first + n;
  if (is_unsigned) {
    uint64_t v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last) return false;
    if (width < 64 && (v >> width) != 0) return false;
    *pattern = v;
    return true;
  }
  int64_t v = 0;
  auto [end, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || end != last) return false;
  if (width < 64) {
    // The signed range for width w runs from -(2^(w-1)) to 2^(w-1) - 1; for 16 bits that is -32768
    // to 32767. *pattern gets the two's-complement bits.
    int64_t high = (int64_t{1} << (width - 1)) - 1;
    if (v > high || v < -high - 1) return false;
  }
  *pattern = static_cast<uint64_t>(v);
  return true;
}

struct FloatLimits {
  int32_t zeros;       // leading fraction zeros must stay below this
  int32_t digits;      // most digits with a fraction part
  int32_t lowest, highest;  // range of the decimal magnitude
  const char* least;   // significant digits of the smallest value, at the lowest magnitude
};
constexpr FloatLimits SINGLE_LIMITS{44, 8, -44, 39, "1401298"};
constexpr FloatLimits DOUBLE_LIMITS{323, 16, -323, 309, "4940656"};

// The entry as a C string for the library's converters, D exponents as E.
void c_number(const uint8_t* t, int32_t n, char* out) {
  // Both d and D become E, because the library converters take only E exponents.
  for (int32_t i = 0; i < n; ++i) out[i] = (t[i] | 0x20) == 'd' ? 'E' : static_cast<char>(t[i]);
  out[n] = 0;
}

// Whether the decimal text overflows the variable's type when converted.
bool overflows(const uint8_t* t, int32_t n, uint32_t width) {
  char buffer[512];
  if (n >= static_cast<int32_t>(sizeof buffer)) return true;
  c_number(t, n, buffer);
  if (width == 32) return std::isinf(std::strtof(buffer, nullptr));
  if (width == 64) return std::isinf(std::strtod(buffer, nullptr));
  return std::isinf(std::strtold(buffer, nullptr));
}

// A decimal floating-point entry: [-] (0 | digits) [. digits] [exponent].
bool decimal_float(const uint8_t* t, int32_t n, uint32_t width) {
  int32_t i = 0;
  if (i < n && t[i] == '-') ++i;
  int32_t int_start = i;
  bool zero_integer = false;
  // A leading 0 must be the whole integer part: 00 and 0E5 are refused, while 0 and 0.5 are
  // accepted.
  if (i < n && t[i] == '0') {
    zero_integer = true;
    ++i;
    if (i < n && t[i] != '.') return false;
  } else {
    while (i < n && is_digit(t[i])) ++i;
  }
  int32_t int_digits = zero_integer ? 0 : i - int_start;
  int32_t frac_start = i, frac_digits = 0;
  if (i < n && t[i] == '.') {
    frac_start = ++i;
    while (i < n && is_digit(t[i])) ++i;
    frac_digits = i - frac_start;
  }
  int32_t lead_zeros = 0;
  if (int_digits == 0)
    while (lead_zeros < frac_digits && t[frac_start + lead_zeros] == '0') ++lead_zeros;
  bool significant = int_digits > 0 || lead_zeros < frac_digits;
  int64_t exponent = 0;
  if (i < n && ((t[i] | 0x20) == 'e' || (t[i] | 0x20) == 'd')) {
    if ((t[i] | 0x20) == 'd' && width == 32) return false;
    // An exponent needs a non-zero mantissa that does not end in a point, so 0.0E1 and 1.E2 are
    // refused.
    if (!significant || t[i - 1] == '.') return false;
    ++i;
    bool negative = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    int32_t exp_start = i;
    while (i < n && is_digit(t[i])) {
      // Exponent digits may not start with 0 unless that digit stands alone: 1E05 is refused, 1E0
      // is accepted.
      if (i > exp_start && t[exp_start] == '0') return false;
      if (exponent < 1000000) exponent = exponent * 10 + (t[i] - '0');
      ++i;
    }
    if (negative) exponent = -exponent;
  }
  if (i != n) return false;
  if (width == 256) return !overflows(t, n, width);
  const FloatLimits& limits = width == 32 ? SINGLE_LIMITS : DOUBLE_LIMITS;
  if (int_digits == 0 && lead_zeros >= limits.zeros) return false;
  // A lone .0 does not count as a fraction, so for a single 123456789.0 escapes the digit limit.
  bool fraction = frac_digits > 0 && !(frac_digits == 1 && t[frac_start] == '0');
  // For a single, 123456.789 counts 6 + 3 = 9 digits and 0.000123456789 counts 12 - 3 = 9. Both
  // exceed 8 and are refused.
  if (fraction && (int_digits > 0 ? int_digits + frac_digits : frac_digits - lead_zeros) > limits.digits)
    return false;
  if (!significant) return true;
  // The decimal magnitude: 123E4 gives 3 + 4 = 7, 0.001 gives -2 and 1E-45 gives 1 - 45 = -44.
  int64_t magnitude = (int_digits > 0 ? int_digits : -lead_zeros) + exponent;
  if (magnitude < limits.lowest || magnitude > limits.highest) return false;
  // At the top magnitude the real conversion decides. For example, 5E38 (magnitude 39) overflows a
  // float and is refused.
  if (magnitude == limits.highest) return !overflows(t, n, width);
  if (magnitude == limits.lowest) {
    // The significant digits, compared digit by digit with the least value's.
    int32_t k = 0;
    for (int32_t j = int_start; j < frac_start + frac_digits && limits.least[k] != 0; ++j) {
      // Signs, points and zeros before the first significant digit are skipped. The exponent lies
      // beyond the scanned range.
      if (!is_digit(t[j]) || (k == 0 && t[j] == '0')) continue;
      if (t[j] != limits.least[k]) return t[j] > limits.least[k];
      ++k;
    }
    // The first differing digit decides: a larger digit accepts and a smaller one refuses. If the
    // entry's digits run out first, any non-zero digit left in least makes the entry smaller, so
    // it is refused.
    for (; limits.least[k] != 0; ++k)
      if (limits.least[k] != '0') return false;
  }
  return true;
}

}  // namespace

bool input_type_valid(uint32_t type) {
  // A string of any width is accepted. A float needs 32, 64 or 256 bits, and an integer needs 8,
  // 16, 32 or 64.
  if (is_string(type)) return true;
  uint32_t width = width_of(type);
  if (is_float(type)) return width == 32 || width == 64 || width == 256;
  return width == 8 || width == 16 || width == 32 || width == 64;
}

int32_t split_input_line(const uint8_t* line, int32_t length, int32_t count, bool whole_line,
                         EntrySpan* entries) {
  // A whole-line read, or a count below 1, takes the whole line as one entry.
  if (whole_line || count < 1) {
    entries[0] = {0, length};
    return 1;
  }
  int32_t found = 0;
  int32_t i = 0;
  for (;;) {
    // A field beyond count variables makes the whole line invalid, and 0 is returned.
    if (found == count) return 0;
    // For a quoted field the span leaves out the quotes. An unclosed quote runs to the end of the
    // line.
    if (i < length && line[i] == '"') {
      int32_t start = i + 1;
      int32_t close = start;
      while (close < length && line[close] != '"') ++close;
      entries[found++] = {start, close - start};
      if (close >= length - 1) return found;
      // After a closing quote only a comma may follow. For example, "a,b",7 gives the spans (1,3)
      // and (6,1).
      if (line[close + 1] != ',') return 0;
      i = close + 2;
    } else {
      int32_t comma = i;
      while (comma < length && line[comma] != ',') ++comma;
      entries[found++] = {i, comma - i};
      // The last field ends the line. A trailing comma yields a final empty span, and fewer spans
      // than count may be returned.
      if (comma == length) return found;
      i = comma + 1;
    }
  }
}

bool entry_valid(const uint8_t* text, int32_t length, uint32_t type, const void* target) {
  if (is_string(type)) {
    const auto* s = static_cast<const BasicString*>(target);
    // Only a fixed-length string limits the entry, to its own length.
    return !(s != nullptr && s->fixed && length > s->length);
  }
  uint64_t pattern;
  uint32_t width = is_float(type) ? 64 : width_of(type);
  if (length > 0 && text[0] == '&') return radix_value(text, length, width, &pattern);
  if (is_float(type)) return decimal_float(text, length, width_of(type));
  return decimal_integer(text, length, width, (type & INPUT_UNSIGNED) != 0, &pattern);
}

void entry_store(const uint8_t* text, int32_t length, uint32_t type, void* target) {
  if (target == nullptr) return;
  if (is_string(type)) {
    BasicString* value = string_new(length, true);
    if (value == nullptr) return;
    if (length > 0) std::memcpy(value->data, text, static_cast<size_t>(length));
    string_assign(static_cast<BasicString*>(target), value);
    return;
  }
  uint32_t width = width_of(type);
  if (length > 0 && text[0] == '&') {
    uint64_t v = 0;
    radix_value(text, length, is_float(type) ? 64 : width, &v);
    if (!is_float(type)) {
      // This copies the first width / 8 bytes of the 64-bit value.
      std::memcpy(target, &v, width / 8);
    } else if (width == 32) {
      auto f = static_cast<float>(v);
      std::memcpy(target, &f, sizeof f);
    } else if (width == 64) {
      auto d = static_cast<double>(v);
      std::memcpy(target, &d, sizeof d);
    } else {
      auto x = static_cast<long double>(v);
      std::memcpy(target, &x, sizeof x);
    }
    return;
  }
  if (!is_float(type)) {
    uint64_t v = 0;
    decimal_integer(text, length, width, (type & INPUT_UNSIGNED) != 0, &v);
    std::memcpy(target, &v, width / 8);
    return;
  }
  char buffer[512];
  // Text beyond 511 bytes is cut so that it fits the buffer with its terminator.
  if (length >= static_cast<int32_t>(sizeof buffer)) length = sizeof buffer - 1;
  c_number(text, length, buffer);
  if (width == 32) {
    float f = std::strtof(buffer, nullptr);
    std::memcpy(target, &f, sizeof f);
  } else if (width == 64) {
    double d = std::strtod(buffer, nullptr);
    std::memcpy(target, &d, sizeof d);
  } else {
    long double x = std::strtold(buffer, nullptr);
    std::memcpy(target, &x, sizeof x);
  }
}

void entry_clear(uint32_t type, void* target) {
  if (target == nullptr) return;
  if (is_string(type)) {
    auto* s = static_cast<BasicString*>(target);
    string_assign(s, empty_string);
    return;
  }
  // Numbers are zeroed over storage_bytes, so a long double target is cleared over its whole size.
  std::memset(target, 0, storage_bytes(type));
}

}  // namespace basicrt::internal
