// VAL of arbitrary bytes, and STR$ -> VAL round trips of the values read and
// of arbitrary bit patterns. Aborts on a malformed STR$ text, a round trip
// that loses more than the printed precision, or an unexpected error.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/text/number_text.h"

using namespace basicrt::internal;

namespace {

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

// " 12.5", "-.001", " 1.5E-07", "-1D+300", " INF", " NAN".
void check_form(const BasicString* s, char letter, size_t longest) {
  const uint8_t* p = s->data;
  auto n = static_cast<size_t>(s->length);
  check(n >= 2 && n <= longest);
  check(p[0] == ' ' || p[0] == '-');
  if (std::memcmp(p + 1, "INF", 3) == 0 || std::memcmp(p + 1, "NAN", 3) == 0) {
    check(n == 4);
    return;
  }
  size_t i = 1;
  size_t digits = 0;
  while (i < n && is_digit(p[i])) ++i, ++digits;
  if (i < n && p[i] == '.') {
    ++i;
    size_t fraction_start = i;
    while (i < n && is_digit(p[i])) ++i, ++digits;
    check(i > fraction_start && p[i - 1] != '0');  // no trailing zeros
  }
  check(digits >= 1);
  if (i < n) {
    check(p[i] == letter);
    check(p[i + 1] == '+' || p[i + 1] == '-');
    size_t exponent_digits = n - (i + 2);
    check(exponent_digits == 2 || exponent_digits == 3);
    for (size_t k = i + 2; k < n; ++k) check(is_digit(p[k]));
  }
}

void round_trip_double(double x) {
  BasicString* s = number_text_double(x);
  check_form(s, 'D', DOUBLE_TEXT_MAX);
  if (!std::isfinite(x)) return;
  long double back = val_text(s);
  check(error_state.error_number.load() == 0);
  long double error = std::fabs(back - static_cast<long double>(x));
  check(error <= 5.0001e-15L * std::fabs(static_cast<long double>(x)));
}

void round_trip_single(float x) {
  BasicString* s = number_text_single(x);
  check_form(s, 'E', SINGLE_TEXT_MAX);
  if (!std::isfinite(x)) return;
  long double back = val_text(s);
  check(error_state.error_number.load() == 0);
  long double error = std::fabs(back - static_cast<long double>(x));
  check(error <= 5.0001e-7L * std::fabs(static_cast<long double>(x)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  strings_ready();
  uint32_t mark = temp_count;

  // libFuzzer's buffer is exactly `size` bytes: reading past it is caught.
  long double v = val_chars(data, size);
  uint32_t error = error_state.error_number.load();
  check(error == 0 || (error == 6 && v == 0));
  clear_error();
  check(!std::isnan(v));
  round_trip_double(static_cast<double>(v));
  round_trip_single(static_cast<float>(v));

  if (size >= 8) {
    double d;
    std::memcpy(&d, data, 8);
    round_trip_double(d);
  }
  if (size >= 4) {
    float f;
    std::memcpy(&f, data, 4);
    round_trip_single(f);
  }
  free_temporaries(mark, 0);
  return 0;
}
