// The DATA table, its read position, and the conversions of READ.
#include "runtime/data/data_statements.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/text/checked_arithmetic.h"

namespace basicrt::internal {

namespace {
constexpr int32_t ERR_SYNTAX = 2;
constexpr int32_t ERR_OUT_OF_DATA = 4;
constexpr int32_t ERR_OVERFLOW = 6;

// The table given by data_table_set and the index of the item the next READ takes; RESTORE moves
// that index, and nothing else changes it.
const DataItem* data_items = nullptr;
int32_t data_count = 0;
int32_t data_next = 0;

// The precision a number is parsed in.
enum class Precision { SINGLE, DOUBLE, EXTENDED };

// When `integral` is set, `whole` is exact and the integer and single/double readers use it
// instead of `real`, so digit-only items never pass through floating rounding.
struct Number {
  bool integral;     // digits only: `whole` holds it exactly
  int64_t whole;
  long double real;  // the value in the precision asked for
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// &H and &O numbers: up to 4 digits are an INTEGER's bits, up to 8 a LONG's.
int32_t radix_number(const char* p, const char* end, Number* out) {
  // After the `&`, H selects base 16 and anything else base 8, with an optional O. One trailing %
  // or & is dropped.
  int base = 0;
  if (p < end && (*p == 'H' || *p == 'h')) {
    base = 16;
    ++p;
  } else {
    base = 8;
    if (p < end && (*p == 'O' || *p == 'o')) ++p;
  }
  if (p < end && (end[-1] == '%' || end[-1] == '&')) --end;
  if (p == end) return ERR_SYNTAX;
  uint64_t value = 0;
  for (; p < end; ++p) {
    int d;
    char c = *p;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else return ERR_SYNTAX;
    if (d >= base) return ERR_SYNTAX;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    // Checked after every digit, so `value` stays within 32 bits before the next multiply and
    // cannot wrap.
    if (value > 0xFFFFFFFFu) return ERR_OVERFLOW;
  }
  // Up to 16 bits the value is taken as a signed INTEGER, otherwise as a signed LONG. For example,
  // &HFFFF gives -1, &H10000 gives 65536, and &HFFFFFFFF gives -1.
  int64_t v = value <= 0xFFFF ? static_cast<int16_t>(value) : static_cast<int32_t>(value);
  out->integral = true;
  out->whole = v;
  out->real = static_cast<long double>(v);
  return 0;
}

// Returns 0 or an error number, without raising it. The sign is stripped before parsing and
// applied at the end, so the digit paths and from_chars see unsigned text.
int32_t parse_number(const char* text, int32_t length, Precision precision, Number* out) {
  const char* p = text;
  const char* end = text + length;
  while (p < end && is_blank(*p)) ++p;
  while (end > p && is_blank(end[-1])) --end;
  out->integral = true;
  out->whole = 0;
  out->real = 0;
  if (p == end) return 0;  // an empty item reads as 0
  if (*p == '&') return radix_number(p + 1, end, out);
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  // One type suffix may close the number.
  if (end > p && (end[-1] == '%' || end[-1] == '&' || end[-1] == '!' || end[-1] == '#')) --end;
  // The shape: digits [. digits] [E|D [sign] digits], at least one mantissa digit.
  const char* q = p;
  int32_t mantissa_digits = 0;
  while (q < end && *q >= '0' && *q <= '9') ++q, ++mantissa_digits;
  // Only a run of plain digits counts as integral. "12" is integral, while "12." and "1E2" are
  // not.
  bool integral = q == end;
  const char* exponent_mark = nullptr;
  if (q < end && *q == '.') {
    ++q;
    while (q < end && *q >= '0' && *q <= '9') ++q, ++mantissa_digits;
  }
  if (mantissa_digits == 0) return ERR_SYNTAX;
  if (q < end && (*q == 'E' || *q == 'e' || *q == 'D' || *q == 'd')) {
    exponent_mark = q++;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    const char* digits = q;
    while (q < end && *q >= '0' && *q <= '9') ++q;
    if (q == digits) return ERR_SYNTAX;
  }
  if (q != end) return ERR_SYNTAX;
  // Eighteen digits always fit an int64, because 10^18 is below 2^63. Longer digit runs take the
  // floating path and are rounded there.
  if (integral && end - p <= 18) {
    int64_t v = 0;
    for (const char* d = p; d < end; ++d) v = v * 10 + (*d - '0');
    out->whole = negative ? -v : v;
    out->real = static_cast<long double>(out->whole);
    return 0;
  }
  out->integral = false;
  // The library reads E exponents only; a D exponent is copied with an E.
  char local[64];
  std::string longer;
  const char* first = p;
  const char* last = end;
  if (exponent_mark != nullptr && (*exponent_mark == 'D' || *exponent_mark == 'd')) {
    size_t n = static_cast<size_t>(end - p);
    char* copy = local;
    if (n > sizeof local) {
      longer.assign(p, n);
      copy = longer.data();
    } else {
      std::memcpy(local, p, n);
    }
    copy[exponent_mark - p] = 'E';
    first = copy;
    last = copy + n;
  }
  long double value;
  if (precision == Precision::SINGLE) {
    float f = 0;
    auto result = std::from_chars(first, last, f);
    // from_chars reports both too large and too small as out of range. Re-reading the text in long
    // double tells the two apart: at or above the bound is overflow, and anything else is kept as
    // converted.
    if (result.ec == std::errc::result_out_of_range) {
      long double wide = std::strtold(std::string(first, last).c_str(), nullptr);
      if (std::fabs(wide) >= 0x1.ffffffp127L) return ERR_OVERFLOW;
      f = static_cast<float>(wide);  // a value too small to keep: 0 or a subnormal
    }
    value = f;
  } else if (precision == Precision::DOUBLE) {
    double d = 0;
    auto result = std::from_chars(first, last, d);
    if (result.ec == std::errc::result_out_of_range) {
      long double wide = std::strtold(std::string(first, last).c_str(), nullptr);
      if (std::fabs(wide) >= 0x1.fffffffffffff8p1023L) return ERR_OVERFLOW;
      d = static_cast<double>(wide);  // a value too small to keep: 0 or a subnormal
    }
    value = d;
  } else {
    // Extended precision parses with strtold directly, and only an infinite result is treated as
    // overflow.
    std::string copy(first, last);
    value = std::strtold(copy.c_str(), nullptr);
    if (std::isinf(value)) return ERR_OVERFLOW;
  }
  out->real = negative ? -value : value;
  return 0;
}

// The next item, or null after raising "Out of DATA".
const DataItem* next_item() {
  // The index advances as soon as the item is taken, so an item that then fails to convert is
  // still used up.
  if (data_next >= data_count) {
    raise_error(ERR_OUT_OF_DATA);
    return nullptr;
  }
  return &data_items[data_next++];
}

// The next item as a number; false after raising the error.
bool next_number(Precision precision, Number* out) {
  const DataItem* item = next_item();
  if (item == nullptr) return false;
  // A quoted item cannot be read into a numeric variable.
  if (item->quoted) {
    raise_error(ERR_SYNTAX);
    return false;
  }
  int32_t error = parse_number(item->text, item->length, precision, out);
  if (error != 0) {
    raise_error(error);
    return false;
  }
  return true;
}

// An integer variable's value: exact digits, or the floating value rounded.
bool next_integer(int64_t low, int64_t high, int64_t* value) {
  Number n;
  if (!next_number(Precision::EXTENDED, &n)) return false;
  // A non-integral value is rounded with nearbyint under the current rounding mode, which is
  // nearest-even by default: 2.5 gives 2 and 3.5 gives 4. The range check is done on the rounded
  // value.
  if (!n.integral) {
    long double r = std::nearbyint(n.real);
    if (!(r >= static_cast<long double>(low) && r <= static_cast<long double>(high))) {
      raise_error(ERR_OVERFLOW);
      return false;
    }
    *value = static_cast<int64_t>(r);
    return true;
  }
  // An exact value outside the range is an overflow. For example, 32768 read into an INTEGER
  // raises error 6.
  if (n.whole < low || n.whole > high) {
    raise_error(ERR_OVERFLOW);
    return false;
  }
  *value = n.whole;
  return true;
}
}  // namespace

void data_table_set(const DataItem* items, int32_t count) {
  data_items = items;
  // A null table or a negative count leaves an empty table, so the first READ raises "Out of
  // DATA".
  data_count = items == nullptr || count < 0 ? 0 : count;
  data_next = 0;
}

void data_restore(int32_t line, bool line_given) {
  if (error_pending()) return;
  data_next = 0;
  if (!line_given) return;
  while (data_next < data_count && data_items[data_next].line < line) ++data_next;
}

// Each reader gives 0 while an error is pending or when its read fails, and leaves the raised
// error to the statement check.
int16_t data_read_integer() {
  int64_t v = 0;
  if (error_pending() || !next_integer(INT16_MIN, INT16_MAX, &v)) return 0;
  return static_cast<int16_t>(v);
}

int32_t data_read_long() {
  int64_t v = 0;
  if (error_pending() || !next_integer(INT32_MIN, INT32_MAX, &v)) return 0;
  return static_cast<int32_t>(v);
}

int64_t data_read_int64() {
  int64_t v = 0;
  if (error_pending() || !next_integer(INT64_MIN, INT64_MAX, &v)) return 0;
  return v;
}

float data_read_single() {
  Number n;
  if (error_pending() || !next_number(Precision::SINGLE, &n)) return 0;
  return n.integral ? static_cast<float>(n.whole) : static_cast<float>(n.real);
}

double data_read_double() {
  Number n;
  if (error_pending() || !next_number(Precision::DOUBLE, &n)) return 0;
  return n.integral ? static_cast<double>(n.whole) : static_cast<double>(n.real);
}

long double data_read_extended() {
  Number n;
  if (error_pending() || !next_number(Precision::EXTENDED, &n)) return 0;
  // For an integral item, `real` already holds the same value as `whole`.
  return n.real;
}

void data_read_string(BasicString* variable) {
  if (error_pending()) return;
  const DataItem* item = next_item();
  if (item == nullptr) return;
  const char* p = item->text;
  int32_t n = item->length;
  // Unquoted items lose leading and trailing blanks. Quoted items keep theirs.
  if (!item->quoted) {
    while (n > 0 && is_blank(*p)) ++p, --n;
    while (n > 0 && is_blank(p[n - 1])) --n;
  }
  string_assign(variable, string_from_literal(p, n));
}

// Parses in extended precision and returns the error number instead of raising it; `value` is 0
// when the text is rejected.
int32_t data_number(const char* text, int32_t length, long double* value) {
  Number n;
  int32_t error = parse_number(text, length, Precision::EXTENDED, &n);
  *value = error == 0 ? n.real : 0;
  return error;
}

}  // namespace basicrt::internal
