// STR$, VAL, the float-to-integer conversions and the numeric operators.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/text/number_text.h"
#include "runtime/text/numeric_operators.h"
#include "runtime/text/rounding.h"

using namespace basicrt::internal;

namespace {

// Each test starts with the strings set up and no error pending. temp_count is recorded so that
// TearDown frees every temporary string the test created.
class NumberText : public ::testing::Test {
 protected:
  void SetUp() override {
    strings_init();
    clear_error();
    mark_ = temp_count;
  }
  void TearDown() override {
    free_temporaries(mark_, 0);
    clear_error();
  }
  // Both the error number and event_pending are reset, so a test that raises an error leaves
  // nothing behind for the next one.
  static void clear_error() {
    error_state.error_number.store(0, std::memory_order_relaxed);
    event_pending.store(0, std::memory_order_relaxed);
  }
  static uint32_t pending_error() { return error_state.error_number.load(std::memory_order_relaxed); }
  // Exactly length bytes are copied, so embedded NULs survive.
  static std::string text(BasicString* s) {
    return std::string(reinterpret_cast<const char*>(s->data), static_cast<size_t>(s->length));
  }
  // VAL over a buffer of exactly the text's size, so that a read past the end
  // is a heap overflow under the address sanitizer.
  static long double val(const std::string& t) {
    std::vector<uint8_t> bytes(t.begin(), t.end());
    return val_chars(bytes.data(), bytes.size());
  }
  uint32_t mark_ = 0;
};

// The conversion exactly as the C library's formatting describes it: "% .6E"
// (or "% .15E"), counting significant digits, then "% .Nf" or the exponent form.
std::string reference_text(double x, bool is_double) {
  // "% .6E" shows 7 significant digits and "% .15E" shows 16. Index 0 holds the sign or a space,
  // index 1 the first digit and index 2 the point, so the last mantissa digit sits at digits + 1.
  // For " 1.234568E+07" that is index 8.
  const int digits = is_double ? 16 : 7;
  const int last = digits + 1;  // position of the last mantissa digit
  char buf[64];
  std::snprintf(buf, sizeof buf, is_double ? "% .15E" : "% .6E", x);
  std::string t = buf;
  // A two-digit exponent is widened to three, so " 1.234568E+07" becomes " 1.234568E+007". That
  // puts the exponent sign at last + 2 and its digits at last + 3 through last + 5 for every
  // value.
  auto three_digit_exponent = [](std::string& s) {
    size_t epos = s.find('E');
    if (s.size() - epos == 4) s.insert(epos + 2, "0");
  };
  three_digit_exponent(t);
  // When the 16th digit is 9, the value is formatted to 15 digits instead, and a 0 is inserted to
  // restore the positions. For example, 0.09999999999999999 first gives " 9.999999999999999E-002",
  // then " 1.00000000000000E-001", and prints as " .1".
  if (is_double && t[17] == '9') {
    std::snprintf(buf, sizeof buf, "% .14E", x);
    t = buf;
    three_digit_exponent(t);
    t.insert(17, "0");
  }
  // Trailing zeros of the mantissa are not counted, and the point is skipped. " 1.500000E+000"
  // leaves d = 2.
  int d = digits;
  for (int i = last; i >= 1; --i) {
    if (t[i] == '.') continue;
    if (t[i] != '0') break;
    --d;
  }
  // d reaches 0 only when every mantissa digit is 0, which also covers -0.0.
  if (d == 0) return " 0";
  // atoi reads the signed exponent, so "+007" gives 7.
  int e = std::atoi(t.c_str() + last + 2);
  int max_e = is_double ? 15 : 6;
  int min_gap = is_double ? -17 : -8;
  // For a single, 1e-7 has e = -7 and d = 1, so -8 passes and it prints ".0000001". 1.5e-7 has d =
  // 2, so -9 fails and it prints "1.5E-07". 12345678 has e = 7, which is above 6, so it takes the
  // exponent form.
  if (e <= max_e && e - d >= min_gap) {
    // This is the number of decimals needed for d significant digits. For 2.25, d = 3 and e = 0,
    // giving 2.
    int n = d - e - 1;
    if (n < 0) n = 0;
    std::snprintf(buf, sizeof buf, "% .*f", n, x);
    std::string f = buf;
    // The 0 before the point is removed: " 0.5" becomes " .5" and "-0.001" becomes "-.001".
    if (f[1] == '0') f.erase(1, 1);
    return f;
  }
  // The exponent form is the sign and the first digit, then the point and the remaining d - 1
  // digits only when d is 2 or more. After that come E or D, the sign, and two exponent digits, or
  // three when the exponent is above 99. 1e38 gives " 1E+38" and 1e300 gives " 1D+300".
  std::string r = t.substr(0, 2);
  if (d >= 2) r += "." + t.substr(3, static_cast<size_t>(d - 1));
  r += is_double ? 'D' : 'E';
  r += t[last + 2];
  int a = std::abs(e);
  r += a > 99 ? t.substr(static_cast<size_t>(last) + 3, 3) : t.substr(static_cast<size_t>(last) + 4, 2);
  return r;
}

// Subnormals keep 7 digits too, as -1e-45 shows. Infinities print as " INF" and "-INF", and NaN
// prints as " NAN".
TEST_F(NumberText, SingleForms) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, " 0"},           {1.0f, " 1"},           {0.5f, " .5"},
      {-2.25f, "-2.25"},      {-0.001f, "-.001"},     {2.0f / 3.0f, " .6666667"},
      {3.14159265f, " 3.141593"}, {1234567.0f, " 1234567"}, {9999999.0f, " 9999999"},
      {12345678.0f, " 1.234568E+07"}, {1e7f, " 1E+07"}, {1e-7f, " .0000001"},
      {1.5e-7f, " 1.5E-07"},  {1e-8f, " 1E-08"},      {1e38f, " 1E+38"},
      {-0.0f, " 0"},          {1e6f, " 1000000"},     {-1e-45f, "-1.401298E-45"},
      {std::numeric_limits<float>::infinity(), " INF"},
      {-std::numeric_limits<float>::infinity(), "-INF"},
      {std::numeric_limits<float>::quiet_NaN(), " NAN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(number_text_single(c.value)), c.text) << c.value;
  }
}

// Rounding to 16 digits absorbs binary noise. 0.1 + 0.2 is 0.30000000000000004, whose 16 digits
// end in zeros, so it prints " .3". 99999.99999999999 rounds up to " 100000".
TEST_F(NumberText, DoubleForms) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {1.0 / 3.0, " .3333333333333333"}, {0.1 + 0.2, " .3"},
      {0.7 + 0.1, " .8"},                {0.09999999999999999, " .1"},
      {0.9999999999999999, " 1"},        {1234567890123456.0, " 1234567890123456"},
      {12345678901234567.0, " 1.234567890123457D+16"}, {1e20, " 1D+20"},
      {1.5e-17, " 1.5D-17"},             {1e300, " 1D+300"},
      {-1e-300, "-1D-300"},              {0.0, " 0"},
      {-2.5, "-2.5"},                    {99999.99999999999, " 100000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(number_text_double(c.value)), c.text) << c.value;
  }
  // Extended values print as DOUBLE.
  EXPECT_EQ(text(number_text_extended(1.0L / 3.0L)), " .3333333333333333");
}

// Unlike the PRINT forms, these have the sign space but no trailing space.
TEST_F(NumberText, IntegerForms) {
  EXPECT_EQ(text(number_text_int16(-32768)), "-32768");
  EXPECT_EQ(text(number_text_int16(0)), " 0");
  EXPECT_EQ(text(number_text_uint8(255)), " 255");
  EXPECT_EQ(text(number_text_int8(-128)), "-128");
  EXPECT_EQ(text(number_text_int32(2147483647)), " 2147483647");
  EXPECT_EQ(text(number_text_int64(std::numeric_limits<int64_t>::min())), "-9223372036854775808");
  EXPECT_EQ(text(number_text_uint64(std::numeric_limits<uint64_t>::max())), " 18446744073709551615");
  EXPECT_EQ(text(number_text_uint16(65535)), " 65535");
  EXPECT_EQ(text(number_text_uint32(0)), " 0");
}

// Once an error is pending, each call returns an empty string or 0 without doing its work.
// TearDown clears the error 5 raised here.
TEST_F(NumberText, ResultsAreTemporariesAndNothingHappensUnderAnError) {
  uint32_t before = temp_count;
  BasicString* s = number_text_single(1.5f);
  EXPECT_TRUE(s->temporary);
  EXPECT_GT(temp_count, before);
  raise_error(5);
  EXPECT_EQ(number_text_double(2.0)->length, 0);
  EXPECT_EQ(number_text_int32(7)->length, 0);
  EXPECT_EQ(val("12"), 0.0L);
  EXPECT_EQ(float_power(2, 2), 0.0);
}

// The fast digit generation must agree with the C library's formatting for
// every kind of value: random bit patterns cover all exponents, and values
// near powers of ten and halfway points cover the rounding and the form limits.
TEST_F(NumberText, AgreesWithTheLibraryFormatting) {
  // The fixed seeds give the same values on every run, so a mismatch can be repeated.
  std::mt19937_64 rng(12345);
  char out[DOUBLE_TEXT_MAX];
  auto check_single = [&](float f) {
    // Non-finite values are skipped because reference_text expects a digit string with an
    // exponent.
    if (!std::isfinite(f)) return;
    std::string got(out, single_chars(f, out));
    // hexfloat prints the exact bits of the value that failed. ASSERT ends the lambda at the first
    // mismatch.
    ASSERT_EQ(got, reference_text(f, false)) << std::hexfloat << f;
  };
  auto check_double = [&](double v) {
    if (!std::isfinite(v)) return;
    std::string got(out, double_chars(v, out));
    ASSERT_EQ(got, reference_text(v, true)) << std::hexfloat << v;
  };
  for (int i = 0; i < 100000; ++i) {
    // Random bit patterns reach every exponent, including subnormals; NaNs and infinities are
    // filtered out in the checks.
    check_single(std::bit_cast<float>(static_cast<uint32_t>(rng())));
    check_double(std::bit_cast<double>(rng()));
  }
  // Powers of ten from 1e-50 to 1e40 are combined with multipliers that sit near the 7- and
  // 16-digit rounding edges. Each value is also tested one step toward zero and one step away, and
  // doubles are tested negated too.
  for (int p = -50; p <= 40; ++p) {
    double base = std::pow(10.0, p);
    for (double m : {1.0, 0.5, 1.5, 9.9999999, 9.99999995, 1.00000005, 2.5, 0.99999999999999994}) {
      double v = base * m;
      check_single(static_cast<float>(v));
      check_single(std::nextafter(static_cast<float>(v), 0.0f));
      check_single(std::nextafter(static_cast<float>(v), std::numeric_limits<float>::infinity()));
      check_double(v);
      check_double(std::nextafter(v, 0.0));
      check_double(std::nextafter(v, 1e300));
      check_double(-v);
    }
  }
  for (int i = 0; i < 100000; ++i) {
    // Ordinary magnitudes with few digits, where the fixed form is used.
    double v = static_cast<double>(static_cast<int64_t>(rng() % 2000001) - 1000000) /
               std::pow(10.0, static_cast<int>(rng() % 12));
    check_single(static_cast<float>(v));
    check_double(v);
  }
}

// Spaces and tabs are skipped anywhere, so "\t-\t4 2" reads as -42. D works as an exponent letter,
// like E. &H and &O values wrap to 64-bit two's complement, so &HFFFFFFFFFFFFFFFF is -1. A sign
// before & gives 0, and parsing stops at the first character that does not fit. None of these
// cases sets an error.
TEST_F(NumberText, ValForms) {
  struct Case {
    const char* text;
    long double value;
  } cases[] = {
      {"  12  3", 123},  {"1.5E2", 150},    {"1.5d2", 150},   {".5", 0.5L},
      {"0.05", 0.05L},   {"-1e-2", -0.01L}, {"&H1F", 31},     {"&h", 0},
      {"&O17", 15},      {"&HFFFFFFFFFFFFFFFF", -1},          {"-&H1", 0},
      {"1e", 1},         {"--1", 0},        {"abc", 0},       {"12abc", 12},
      {"1.2.3", 1.2L},   {"", 0},           {"+-", 0},        {"-", 0},
      {"\t-\t4 2", -42}, {"&o", 0},         {"&X12", 0},      {"&h0000000000000000001", 1},
      {"&O1777777777777777777777", -1},     {"&H 1 f", 31},   {"e5", 0},
      {"1E+0003", 1000}, {"100", 100},      {"1.0", 1},       {"-0", 0},
      {"1D-2", 0.01L},   {"0001.2500", 1.25L},
      {"9223372036854775807", 9223372036854775807.0L},
      {"123456789012345678901234567890", 123456789012345678901234567890.0L},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(val(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(pending_error(), 0u) << c.text;
  }
  // A NUL is a character like any other: it ends the number.
  EXPECT_EQ(val(std::string("12\0" "3", 4)), 12.0L);
}

// A radix value needing more than 64 bits gives 0 and error 6. Both &H10000000000000000 and
// &O2000000000000000000000 are 2^64.
TEST_F(NumberText, ValRadixOverflow) {
  for (const char* t : {"&H10000000000000000", "&H1FFFFFFFFFFFFFFFF", "&O2000000000000000000000",
                        "&O12345670123456701234567"}) {
    EXPECT_EQ(val(t), 0.0L) << t;
    EXPECT_EQ(pending_error(), 6u) << t;
    clear_error();
  }
}

// VAL's conversion agrees with the C library's scanning of the same number.
TEST_F(NumberText, ValMatchesLibraryScanning) {
  std::mt19937_64 rng(99);
  for (int i = 0; i < 100000; ++i) {
    // Each string has an optional minus, up to 24 integer digits, a point, up to 24 fraction
    // digits and, half the time, an exponent from -400 to 399.
    std::string t = rng() % 2 ? "-" : "";
    int int_digits = static_cast<int>(rng() % 25);
    int frac_digits = static_cast<int>(rng() % 25);
    for (int k = 0; k < int_digits; ++k) t += static_cast<char>('0' + rng() % 10);
    t += '.';
    for (int k = 0; k < frac_digits; ++k) t += static_cast<char>('0' + rng() % 10);
    if (rng() % 2) t += "E" + std::to_string(static_cast<int>(rng() % 800) - 400);
    long double expected = std::strtold(t.c_str(), nullptr);
    // The comparison is exact on long double, so a rounding difference of even one unit fails.
    ASSERT_EQ(val(t), expected) << t;
  }
}

TEST_F(NumberText, ValOfHostileInput) {
  // 100,000 digits: kept digits plus a sticky digit still round correctly.
  std::string many = "1234.";
  for (int i = 0; i < 100000; ++i) many += static_cast<char>('0' + i % 10);
  EXPECT_EQ(val(many), std::strtold(many.c_str(), nullptr));
  std::string fraction = "0.";
  fraction += std::string(100000, '0');
  fraction += "25";
  EXPECT_EQ(val(fraction), std::strtold(fraction.c_str(), nullptr));
  std::string integer(100000, '7');
  EXPECT_EQ(val(integer), std::strtold(integer.c_str(), nullptr));
  // Exponents: at most 18 significant digits are read.
  EXPECT_TRUE(std::isinf(val("1E999999999999999999999")));
  EXPECT_EQ(val("1E-999999999999999999"), 0.0L);
  // The leading zeros here do not use up the 18 digits, so the exponent is read as 1 and the
  // result is 50.
  EXPECT_EQ(val("5E0000000000000000000000000001"), 50.0L);
  // An exponent that overflows to infinity or underflows to zero sets no error.
  EXPECT_EQ(pending_error(), 0u);
}

// Ties go to even. Values out of range and NaN give INT64_MIN, the same result as an exact -2^63.
TEST_F(NumberText, RoundingTiesToEven) {
  struct Case {
    long double value;
    int64_t result;
  } cases[] = {
      {0.5L, 0}, {1.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {2.5L, 2}, {3.5L, 4}, {-2.5L, -2},
      {202.5L, 202}, {0.49999999999999999L, 0}, {9223372036854775807.0L, INT64_MAX},
      {-9223372036854775808.0L, INT64_MIN}, {1e30L, INT64_MIN}, {-1e30L, INT64_MIN},
      {9223372036854775808.0L, INT64_MIN}, {std::numeric_limits<long double>::quiet_NaN(), INT64_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(round_to_integer(c.value), c.result) << static_cast<double>(c.value);

  // The 32-bit forms give INT32_MIN when out of range. 2147483648.0f is 2^31, one past INT32_MAX.
  // -2147483648.5 rounds to the in-range -2147483648, which is also INT32_MIN.
  EXPECT_EQ(round_single_to_int32(2.5f), 2);
  EXPECT_EQ(round_single_to_int32(-3.5f), -4);
  EXPECT_EQ(round_single_to_int32(-2147483648.0f), INT32_MIN);
  EXPECT_EQ(round_single_to_int32(2147483648.0f), INT32_MIN);
  EXPECT_EQ(round_single_to_int32(std::nanf("")), INT32_MIN);
  EXPECT_EQ(round_double_to_int32(2147483647.4), 2147483647);
  EXPECT_EQ(round_double_to_int32(2147483647.5), INT32_MIN);
  EXPECT_EQ(round_double_to_int32(-2147483648.5), INT32_MIN);  // a tie to the even, in range
  EXPECT_EQ(round_double_to_int32(-2147483648.6), INT32_MIN);
  EXPECT_EQ(round_double_to_int32(-7.5), -8);
}

// A negative base with a fractional exponent gives 0 and error 5. With an integral exponent it
// works, so (-2)^2 = 4. 0^0 gives 1.
TEST_F(NumberText, PowerAndOperators) {
  EXPECT_EQ(float_power(-8, 1.0 / 3.0), 0.0);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  EXPECT_EQ(float_power(-2, 2), 4.0);
  EXPECT_EQ(float_power(0, 0), 1.0);
  EXPECT_EQ(float_power(2, 0.5), std::sqrt(2.0));
  EXPECT_EQ(pending_error(), 0u);

  // The remainder takes the sign of the dividend. INT64_MIN MOD -1 gives 0 rather than
  // overflowing. 202.5 rounds to 202, and 202 MOD 180 is 22.
  EXPECT_EQ(integer_remainder(-7, 3), -1);
  EXPECT_EQ(integer_remainder(7, -3), 1);
  EXPECT_EQ(integer_remainder(INT64_MIN, -1), 0);
  EXPECT_EQ(integer_remainder(round_to_integer(202.5L), 180), 22);

  EXPECT_EQ(abs_single(-2.5f), 2.5f);
  float a = 1.5f, b = -4.0f;
  swap_32(&a, &b);
  EXPECT_EQ(a, -4.0f);
  EXPECT_EQ(b, 1.5f);
  int8_t c = -1, d = 9;
  swap_8(&c, &d);
  EXPECT_EQ(c, 9);
  EXPECT_EQ(d, -1);
  // Two INTEGERs beside a third: only the two change.
  int16_t integers[3] = {1, 2, 3};
  swap_16(&integers[0], &integers[1]);
  EXPECT_EQ(integers[0], 2);
  EXPECT_EQ(integers[1], 1);
  EXPECT_EQ(integers[2], 3);
  double e = 0.1, f = 1e300;
  swap_64(&e, &f);
  EXPECT_EQ(e, 1e300);
  EXPECT_EQ(f, 0.1);
  long double g = 1.0L / 3, h = -2;
  swap_extended(&g, &h);
  EXPECT_EQ(g, -2);
  EXPECT_EQ(h, 1.0L / 3);
}

// Each SWAP form takes variables of its own width only.
template <typename T>
constexpr bool swaps_8 = requires(T* p) { swap_8(p, p); };
template <typename T>
constexpr bool swaps_16 = requires(T* p) { swap_16(p, p); };
template <typename T>
constexpr bool swaps_32 = requires(T* p) { swap_32(p, p); };
template <typename T>
constexpr bool swaps_64 = requires(T* p) { swap_64(p, p); };
// These fail to compile if a SWAP form accepts a pointer of another width. swap_32 takes float but
// not double, and long double goes only to swap_extended.
static_assert(swaps_8<int8_t> && swaps_8<uint8_t> && !swaps_8<int16_t> && !swaps_8<int32_t>);
static_assert(swaps_16<int16_t> && swaps_16<uint16_t> && !swaps_16<int32_t> && !swaps_16<int8_t>);
static_assert(swaps_32<int32_t> && swaps_32<uint32_t> && swaps_32<float> && !swaps_32<int16_t> &&
              !swaps_32<int64_t> && !swaps_32<double>);
static_assert(swaps_64<int64_t> && swaps_64<uint64_t> && swaps_64<double> && !swaps_64<int32_t> &&
              !swaps_64<float> && !swaps_64<long double>);

// MOD by zero is Division by zero (11) through the normal error path, which
// a program's handler can trap: the process goes on.
TEST_F(NumberText, RemainderByZeroIsTrappableDivisionByZero) {
  // The result is 0 with error 11 pending, and the test process carries on.
  EXPECT_EQ(integer_remainder(7, 0), 0);
  EXPECT_EQ(pending_error(), 11u);
}

}  // namespace
