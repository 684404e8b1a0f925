// The layout of a number in a numeric field.
//
// The fixed form prints the integer digits right-aligned in the places before
// the point (a value with no integer digit gets a 0 there when there is room)
// and the decimals after it. The exponent form fills the places before the
// point with leading digits and states the remaining power of ten after the
// exponent letter. Without an explicit sign, a place is given up for the
// minus sign (fixed form: only for negative values; exponent form: always).
#include "runtime/text/print_using_layout.h"

#include <cstring>

#include "runtime/text/print_using_number.h"
#include "runtime/text/print_using_output.h"
#include "runtime/text/print_using_picture.h"

namespace basicrt::internal {

namespace {

// What the layout of one value in one field comes to, before any output.
struct FieldPlan {
  bool overflow;
  int64_t k;                  // integer digits as laid out
  int64_t places;             // digits before the point
  int64_t integer_positions;  // fixed form: digits and commas before the point
  int64_t fill;               // fixed form: spaces or '*' on the left
  bool zero_before_point;     // fixed form: a 0 for a value below 1
  char sign_slot;             // 0, or what the place given up for the sign shows
  int64_t exponent;           // exponent form: the power of ten printed
  int64_t exponent_length;    // exponent form: digits printed for it
  int64_t next_digit;         // index of the first digit not laid out
  bool drop_leading_zero;     // the value's only integer digit, 0, is not shown
};

int64_t decimal_length(uint64_t v) {
  int64_t n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

FieldPlan plan_field(const PictureField& f, const PreparedNumber& n) {
  FieldPlan p{};
  bool exponent_form = f.exponent_digits != 0;
  bool explicit_sign = f.leading_plus || f.trailing_plus || f.trailing_minus;
  int64_t places = f.places;
  int64_t decimals = f.decimals;
  int64_t k = prepared_integer_digits(n);
  if (!explicit_sign && (exponent_form || n.negative)) {
    --places;
    p.sign_slot = n.negative ? '-' : ' ';
  }
  int64_t width = places;
  if (!exponent_form && f.comma) places -= places / 4;
  if (places == 0 && k == 1 && n.digits[0] == '0') {
    // No place before the point: a lone integer digit 0 is no digit at all.
    p.drop_leading_zero = true;
    return p;
  }

  if (!exponent_form) {
    if (k > places || places < 0) {
      // Too many integer digits, or a negative value in a field with no
      // place before the point (".##"): its minus sign would widen the
      // field unmarked, so the field overflows instead.
      places = k > 0 ? k : 0;
      width = f.comma ? (places - 1) / 3 + places : places;
      p.overflow = true;
    }
    p.integer_positions = k <= 0 ? 0 : (f.comma ? (k - 1) / 3 + k : k);
    p.fill = width - p.integer_positions;
    if (p.integer_positions == 0 && p.fill > 0) {
      --p.fill;
      p.zero_before_point = true;
    }
    if (p.fill < 0) p.fill = 0;
    p.k = k;
    p.places = places;
    p.next_digit = k + decimals;
    return p;
  }

  if (!n.negative && p.sign_slot != 0 && places < 1) {
    ++places;
    p.sign_slot = 0;
    if (places == 1 && decimals > 0) {
      places = 0;
      p.sign_slot = '0';
    }
  }
  if (places < 0) {
    // A negative value in a field with no place before the point (".##^^^^"):
    // the minus sign does not fit.
    places = 0;
    p.overflow = true;
  }
  if (places == 0 && decimals == 0) {
    p.overflow = true;
    places = 1;
  }
  p.k = k;
  p.places = places;
  p.exponent = k - places;
  uint64_t magnitude = p.exponent < 0 ? 0 - static_cast<uint64_t>(p.exponent) : static_cast<uint64_t>(p.exponent);
  int64_t length = decimal_length(magnitude);
  if (length > f.exponent_digits) p.overflow = true;
  p.exponent_length = length > f.exponent_digits ? length : f.exponent_digits;
  p.next_digit = places + decimals;
  return p;
}

// Puts digits [from, from + count) of n; positions outside the digits read 0.
void put_digits(UsingOutput* o, const PreparedNumber& n, int64_t from, int64_t count) {
  if (count <= 0) return;
  int64_t end = from + count;
  if (from < 0) {
    int64_t zeros = end < 0 ? count : -from;
    using_put_run(o, '0', zeros);
    from += zeros;
  }
  if (from < n.count && from < end) {
    int64_t stop = end < n.count ? end : n.count;
    using_put_text(o, reinterpret_cast<const uint8_t*>(n.digits + from), stop - from);
    from = stop;
  }
  using_put_run(o, '0', end - from);
}

void put_fixed(const PictureField& f, const PreparedNumber& n, const FieldPlan& p, UsingOutput* o) {
  if (p.overflow) using_put(o, '%');
  if (f.leading_plus) using_put(o, n.negative ? '-' : '+');
  using_put_run(o, f.asterisk_fill ? '*' : ' ', p.fill);
  if (p.sign_slot != 0) using_put(o, p.sign_slot);
  if (f.dollar) using_put(o, '$');
  if (p.zero_before_point) using_put(o, '0');
  if (!f.comma) {
    put_digits(o, n, 0, p.integer_positions);
  } else {
    int64_t c = p.integer_positions;
    int64_t digit = 0;
    for (int64_t i = 0; i < c; ++i) {
      if ((c - i) % 4 == 0) {
        using_put(o, ',');
      } else {
        put_digits(o, n, digit++, 1);
      }
    }
  }
  if (f.point) using_put(o, '.');
  put_digits(o, n, p.k, f.decimals);
}

void put_exponent(const PictureField& f, const PreparedNumber& n, const FieldPlan& p, UsingOutput* o) {
  if (p.overflow) using_put(o, '%');
  if (f.leading_plus) using_put(o, n.negative ? '-' : '+');
  if (f.dollar) using_put(o, '$');
  if (p.sign_slot != 0) using_put(o, p.sign_slot);
  put_digits(o, n, 0, p.places);
  if (f.point) using_put(o, '.');
  put_digits(o, n, p.places, f.decimals);
  using_put(o, n.exponent_letter);
  using_put(o, p.exponent < 0 ? '-' : '+');
  uint64_t magnitude = p.exponent < 0 ? 0 - static_cast<uint64_t>(p.exponent) : static_cast<uint64_t>(p.exponent);
  char text[24];
  int64_t length = p.exponent_length;
  for (int64_t i = length - 1; i >= 0; --i, magnitude /= 10) text[i] = static_cast<char>('0' + magnitude % 10);
  using_put_text(o, reinterpret_cast<const uint8_t*>(text), length);
}

}  // namespace

bool round_prepared(PreparedNumber* n, int64_t next_digit) {
  if (next_digit < 0 || next_digit >= n->count || n->digits[next_digit] < '5') return false;
  int64_t k = prepared_integer_digits(*n);
  int64_t i = next_digit - 1;
  while (i >= 0 && n->digits[i] == '9') n->digits[i--] = '0';
  if (i >= 0) {
    ++n->digits[i];
    n->count = static_cast<int32_t>(next_digit);
  } else {
    // Every digit kept was 9 (or none was kept): the value gains a digit.
    n->digits[0] = '1';
    std::memset(n->digits + 1, '0', static_cast<size_t>(next_digit));
    n->count = static_cast<int32_t>(next_digit + 1);
  }
  n->exponent = static_cast<int32_t>(k - next_digit);
  return true;
}

void layout_number(const PictureField& field, PreparedNumber* number, UsingOutput* o) {
  FieldPlan plan = plan_field(field, *number);
  if (plan.drop_leading_zero) {
    std::memmove(number->digits, number->digits + 1, static_cast<size_t>(number->count - 1));
    --number->count;
    plan = plan_field(field, *number);
  }
  if (round_prepared(number, plan.next_digit)) plan = plan_field(field, *number);
  if (field.exponent_digits != 0) {
    put_exponent(field, *number, plan, o);
  } else {
    put_fixed(field, *number, plan, o);
  }
  if (field.trailing_plus) using_put(o, number->negative ? '-' : '+');
  if (field.trailing_minus) using_put(o, number->negative ? '-' : ' ');
}

}  // namespace basicrt::internal
