// INPUT # fields: the decimal record of a numeric field, its conversions, and
// string fields.
#include "runtime/files/field_reader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/text/rounding.h"

namespace basicrt::internal {

namespace {
constexpr int32_t ERR_OVERFLOW = 6;
constexpr int32_t ERR_PAST_END = 62;
constexpr int32_t ERR_STRING_SPACE = 14;
// Decimal digits past this count set overflow. &H/&O digits past it are still counted, though not
// stored.
constexpr int MAX_DIGITS = 256;

// A numeric field as read: sign, significant digits, radix, and the decimal
// exponent of the first significant digit.
struct DecimalRecord {
  bool negative;
  // Set to 16 or 8 by an &H or &O prefix.
  int radix;  // 10, 16 or 8
  // Significant digits read; leading zeros are never counted.
  int count;
  char digits[MAX_DIGITS];
  // For example, "123.4" gives digits 1234 and exponent 2, and "0.05" gives digit 5 and exponent
  // -2.
  int64_t exponent;
  // Set when there are too many digits, exponent digits, or &H/&O digits; the field then raises
  // error 6.
  bool overflow;
};

inline bool is_line_end(int32_t c) { return c == '\r' || c == '\n'; }

int32_t memory_next(void* context) {
  auto* m = static_cast<MemoryFieldSource*>(context);
  // Bytes come from uint8_t, so they are 0 to 255 and never collide with -1.
  return m->position < m->length ? m->data[m->position++] : -1;
}
void memory_back(void* context) {
  auto* m = static_cast<MemoryFieldSource*>(context);
  // Does nothing at the start of the data.
  if (m->position > 0) --m->position;
}

int digit_value(int32_t c, int radix) {
  // Characters that are not digits get 99, which no radix accepts. Digits too big for the radix
  // fail as well, for example '8' or 'F' in radix 8.
  int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
  return v < radix ? v : -1;
}

// Reads the digits of &H or &O; returns the character that stopped them.
int32_t read_radix_digits(const FieldSource& in, DecimalRecord& r) {
  int32_t c = in.next(in.context);
  for (; c >= 0 && digit_value(c, r.radix) >= 0; c = in.next(in.context)) {
    if (r.count == 0 && c == '0') continue;
    if (r.count < MAX_DIGITS) r.digits[r.count] = static_cast<char>(c);
    ++r.count;
  }
  // 16 hex digits fill 64 bits. 22 octal digits need 66 bits, so they fit only when the first
  // digit is 0 or 1.
  if (r.radix == 16 && r.count > 16) r.overflow = true;
  if (r.radix == 8 && (r.count > 22 || (r.count == 22 && r.digits[0] >= '2'))) r.overflow = true;
  return c;
}

// Reads a decimal number starting with c; returns the character that stopped it.
int32_t read_decimal(const FieldSource& in, DecimalRecord& r, int32_t c) {
  if (c == '+' || c == '-') {
    r.negative = c == '-';
    c = in.next(in.context);
  }
  bool point = false;
  for (;; c = in.next(in.context)) {
    if (c >= '0' && c <= '9') {
      if (r.count == 0 && c == '0') {
        if (point) --r.exponent;
        continue;
      }
      // Each digit before the point after the first raises the exponent by one.
      if (!point && r.count > 0) ++r.exponent;
      if (r.count < MAX_DIGITS) {
        r.digits[r.count++] = static_cast<char>(c);
      } else {
        r.overflow = true;
      }
    } else if (c == '.' && !point) {
      point = true;
      // Digits after a point with none before it start at exponent -1, so ".5" is 5E-1.
      if (r.count == 0) r.exponent = -1;
    } else {
      break;
    }
  }
  // D and E both introduce the exponent.
  if (c == 'D' || c == 'E' || c == 'd' || c == 'e') {
    c = in.next(in.context);
    bool exponent_negative = false;
    if (c == '+' || c == '-') {
      exponent_negative = c == '-';
      c = in.next(in.context);
    }
    int64_t value = 0;
    int exponent_digits = 0;
    for (; c >= '0' && c <= '9'; c = in.next(in.context)) {
      if (exponent_digits == 0 && c == '0') continue;
      // From the 18th significant exponent digit on, the field overflows, whatever the exponent's
      // sign.
      if (++exponent_digits >= 18) {
        r.overflow = true;
        continue;
      }
      value = value * 10 + (c - '0');
    }
    // Adds to the first digit's exponent; for example, "1.5E3" gives 0 + 3 = 3.
    if (!r.overflow) r.exponent += exponent_negative ? -value : value;
  }
  return c;
}

// From the character that stopped a number to the start of the next field.
bool skip_field_end(const FieldSource& in, int32_t c) {
  for (;;) {
    if (c == -2) return false;
    if (c == -1 || c == ',') return true;
    if (is_line_end(c)) {
      field_finish_line_end(in, c);
      return true;
    }
    if (c == ' ') {
      do c = in.next(in.context);
      while (c == ' ');
      if (c == -2) return false;
      if (c == -1 || c == ',') return true;
      if (is_line_end(c)) {
        field_finish_line_end(in, c);
        return true;
      }
      // back() undoes only the last next(), which is why just the byte that ended the space run
      // goes back.
      in.back(in.context);  // the next field starts here
      return true;
    }
    c = in.next(in.context);
  }
}

// Reads one numeric field into the record; false after an error was raised
// (62 at the end of the input, 6 on overflow, or the source's own).
bool read_numeric_field(const FieldSource& in, DecimalRecord& r) {
  // Cleared for every field, since the record is reused across calls.
  r = DecimalRecord{};
  r.radix = 10;
  int32_t c = in.next(in.context);
  while (c == ' ') c = in.next(in.context);
  if (c == -2) return false;
  if (c == -1) {
    raise_error(ERR_PAST_END);
    return false;
  }
  // An & followed by anything but H or O gives 0, and that byte goes to skip_field_end.
  if (c == '&') {
    c = in.next(in.context);
    if (c == 'H' || c == 'h' || c == 'O' || c == 'o') {
      r.radix = c == 'H' || c == 'h' ? 16 : 8;
      c = read_radix_digits(in, r);
    }
  } else {
    c = read_decimal(in, r, c);
  }
  // The field's end is consumed before error 6 is raised, so the source already stands at the next
  // field.
  if (!skip_field_end(in, c)) return false;
  if (r.overflow) {
    raise_error(ERR_OVERFLOW);
    return false;
  }
  return true;
}

// Overflowing records never get here, so the at most 16 hex or 22 octal digits fit in 64 bits.
uint64_t radix_value(const DecimalRecord& r) {
  uint64_t v = 0;
  for (int i = 0; i < r.count; ++i) v = v * static_cast<uint64_t>(r.radix) + static_cast<uint64_t>(digit_value(r.digits[i], r.radix));
  return v;
}

// The record as a floating value; false on overflow.
bool to_floating(const DecimalRecord& r, long double* value) {
  if (r.radix != 10) {
    *value = static_cast<long double>(radix_value(r));
    return true;
  }
  *value = 0;
  // An exponent below -324 gives 0.
  if (r.count == 0 || r.exponent < -324) return true;
  int used = r.count < 17 ? r.count : 17;
  if (r.exponent > 308) return false;
  // At exponent 308, the first 17 digits, padded with zeros, are compared with the digits of the
  // largest double. For example, "1.8E308" compares "18000…" > "17976…" and overflows.
  if (r.exponent == 308) {
    char first[18];
    std::memset(first, '0', 17);
    std::memcpy(first, r.digits, static_cast<size_t>(used));
    first[17] = '\0';
    if (std::strcmp(first, "17976931348623157") > 0) return false;
  }
  char text[48];
  int n = 0;
  if (r.negative) text[n++] = '-';
  text[n++] = r.digits[0];
  text[n++] = '.';
  // A single digit becomes "d.0", keeping the text well formed.
  if (used == 1) text[n++] = '0';
  for (int i = 1; i < used; ++i) text[n++] = r.digits[i];
  std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "E%lld", static_cast<long long>(r.exponent));
  double parsed = 0;
  std::sscanf(text, "%lf", &parsed);
  *value = parsed;
  return true;
}

// The record as a 64-bit integer magnitude, rounded half away from zero;
// false on overflow. `limit` holds the largest magnitude's digits.
bool to_magnitude(const DecimalRecord& r, const char* limit, uint64_t max, uint64_t* magnitude) {
  *magnitude = 0;
  // Below 0.1 rounds to 0. Exponent -1 (0.d…) still rounds by its first digit, so "0.5" gives 1.
  if (r.count == 0 || r.exponent < -1) return true;
  // For example, 18 for the 19-digit limit of 64-bit signed integers.
  auto limit_exponent = static_cast<int64_t>(std::strlen(limit)) - 1;
  if (r.exponent > limit_exponent) return false;
  int64_t integer_digits = r.exponent + 1;
  // With as many integer digits as the limit, equal-length strings compare like numbers; for
  // example, "9223372036854775808" > "…807".
  if (r.exponent == limit_exponent) {
    std::string digits(static_cast<size_t>(integer_digits), '0');
    for (int64_t i = 0; i < integer_digits && i < r.count; ++i) digits[static_cast<size_t>(i)] = r.digits[i];
    if (digits > std::string(limit)) return false;
  }
  uint64_t v = 0;
  for (int64_t i = 0; i < integer_digits; ++i) v = v * 10 + static_cast<uint64_t>(i < r.count ? r.digits[i] - '0' : 0);
  if (integer_digits < r.count && r.digits[integer_digits] >= '5') {
    // Rounding up from the largest allowed magnitude would overflow.
    if (v == max) return false;
    ++v;
  }
  *magnitude = v;
  return true;
}

// Lets callers raise error 6 and fail with a single return statement.
bool overflow() {
  raise_error(ERR_OVERFLOW);
  return false;
}
}  // namespace

FieldSource memory_field_source(MemoryFieldSource* memory) { return FieldSource{memory_next, memory_back, memory}; }

// A different line-end byte after the first one completes the pair. Any other byte is put back, so
// CR CR leaves the second CR to begin an empty line. Nothing is put back after -1 or -2.
void field_finish_line_end(const FieldSource& source, int32_t first) {
  int32_t c = source.next(source.context);
  if ((first == '\r' && c == '\n') || (first == '\n' && c == '\r')) return;
  if (c >= 0) source.back(source.context);
}

bool field_read_number(const FieldSource& source, int32_t type_code, long double* value) {
  DecimalRecord r;
  if (!read_numeric_field(source, r)) {
    *value = 0;
    return false;
  }
  long double v = 0;
  if (!to_floating(r, &v)) {
    *value = 0;
    return overflow();
  }
  // The width in bits is taken from the low 9 bits of the type code.
  int width = type_code & 0x1FF;
  if ((type_code & FIELD_FLOATING) != 0) {
    // Only a 32-bit floating type is bounded, by the largest SINGLE.
    if (width == 32 && std::fabs(v) > 3.402823466E+38L) {
      *value = 0;
      return overflow();
    }
    *value = v;
    return true;
  }
  if (width > 32) width = 32;
  // Magnitudes beyond 2^63 are rejected before they are converted to an integer.
  if (!(std::fabs(v) <= 9223372036854775808.0L)) {
    *value = 0;
    return overflow();
  }
  int64_t n = round_to_integer(v);
  // For example, width 16 signed allows -32768 to 32767, so "40000" overflows; width 8 unsigned
  // allows 0 to 255.
  bool fits = (type_code & FIELD_UNSIGNED) != 0
                  ? n >= 0 && n <= static_cast<int64_t>((1ull << width) - 1)
                  : n >= -(int64_t{1} << (width - 1)) && n <= (int64_t{1} << (width - 1)) - 1;
  if (!fits || (n == INT64_MIN && v > 0)) {
    *value = 0;
    return overflow();
  }
  *value = static_cast<long double>(n);
  return true;
}

bool field_read_int64(const FieldSource& source, int64_t* value) {
  DecimalRecord r;
  if (!read_numeric_field(source, r)) return false;
  *value = 0;
  if (r.radix != 10) {
    uint64_t u = radix_value(r);
    // Above the signed range is an overflow, so &HFFFFFFFFFFFFFFFF is an error, not -1.
    if (u > static_cast<uint64_t>(INT64_MAX)) return overflow();
    *value = static_cast<int64_t>(u);
    return true;
  }
  uint64_t magnitude = 0;
  // A negative number may reach 2^63, so -9223372036854775808 fits. The negation below is done
  // unsigned.
  uint64_t max = r.negative ? uint64_t{1} << 63 : static_cast<uint64_t>(INT64_MAX);
  if (!to_magnitude(r, r.negative ? "9223372036854775808" : "9223372036854775807", max, &magnitude))
    return overflow();
  *value = r.negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

bool field_read_uint64(const FieldSource& source, uint64_t* value) {
  DecimalRecord r;
  if (!read_numeric_field(source, r)) return false;
  *value = 0;
  if (r.radix != 10) {
    *value = radix_value(r);
    return true;
  }
  uint64_t magnitude = 0;
  if (!to_magnitude(r, "18446744073709551615", UINT64_MAX, &magnitude)) return overflow();
  // "-0" and "-0.4" round to 0 and are accepted.
  if (r.negative && magnitude != 0) return overflow();
  *value = magnitude;
  return true;
}

bool field_read_string(const FieldSource& source, BasicString* variable) {
  int32_t c = source.next(source.context);
  while (c == ' ' || c == '\t') c = source.next(source.context);
  if (c == -2) return false;
  if (c == -1) {
    string_assign(variable, empty_string);
    raise_error(ERR_PAST_END);
    return false;
  }
  std::string text;
  // A field longer than any string ends with "Out of string space".
  auto too_long = [&]() { return text.size() >= static_cast<size_t>(INT32_MAX); };
  if (c == '"') {
    // Commas and line ends inside quotes are kept. The end of the input also ends the text.
    for (c = source.next(source.context); c >= 0 && c != '"' && !too_long(); c = source.next(source.context))
      text.push_back(static_cast<char>(c));
    // Consumes the closing quote, so the skip below starts after it; for example, "a,b"xyz, reads
    // a,b.
    if (c == '"') c = source.next(source.context);
    // What follows the closing quote up to the field's end is dropped.
    while (c >= 0 && c != ',' && !is_line_end(c)) c = source.next(source.context);
  } else {
    // An unquoted field ends at a comma, a line end or the end of the input, and the comma is
    // consumed.
    for (; c >= 0 && c != ',' && !is_line_end(c) && !too_long(); c = source.next(source.context))
      text.push_back(static_cast<char>(c));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  }
  if (c == -2) return false;
  if (too_long()) {
    raise_error(ERR_STRING_SPACE);
    return false;
  }
  if (is_line_end(c)) field_finish_line_end(source, c);
  uint32_t mark = temp_count;
  BasicString* value = string_new(static_cast<int64_t>(text.size()), true);
  // Bytes are copied only when string_new gave a string of the requested length.
  if (value != nullptr && !text.empty() && value->length == static_cast<int32_t>(text.size()))
    std::memcpy(value->data, text.data(), text.size());
  // The variable is assigned only when no error is pending, so a failed allocation leaves it
  // unchanged.
  if (!error_pending()) string_assign(variable, value);
  free_temporaries(mark, 0);
  return !error_pending();
}

}  // namespace basicrt::internal
