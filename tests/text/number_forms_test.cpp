// PRINT and WRITE forms of numbers, checked arithmetic and the conversions
// into narrower variables, with the dialect's results at each type's edges.
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/text/checked_arithmetic.h"
#include "runtime/text/number_forms.h"
#include "tests/text/string_fixture.h"

using namespace basicrt::internal;

namespace {

using NumberForms = StringTest;

// In PRINT forms a non-negative number gets a space where the sign would go, and every form ends
// with a space. Singles keep up to 7 significant digits, so -1/3 prints "-.3333333" and 9999999
// stays in fixed form. Doubles keep up to 16 and use D for the exponent. A leading 0 before the
// point is dropped.
TEST_F(NumberForms, PrintFormsAtEachTypesEdges) {
  struct Case {
    // Each case is a lambda with no captures, so it converts to a plain function pointer. The
    // value is produced only when the loop calls it.
    BasicString* (*form)();
    const char* expected;
  };
  const Case cases[] = {
      {[] { return number_print_integer(int16_t{-32768}); }, "-32768 "},
      {[] { return number_print_integer(int16_t{32767}); }, " 32767 "},
      {[] { return number_print_integer(int32_t{-2147483647 - 1}); }, "-2147483648 "},
      {[] { return number_print_integer(int32_t{2147483647}); }, " 2147483647 "},
      {[] { return number_print_integer(INT64_MIN); }, "-9223372036854775808 "},
      {[] { return number_print_integer(0); }, " 0 "},
      {[] { return number_print_unsigned(UINT64_MAX); }, " 18446744073709551615 "},
      {[] { return number_print_single(3.402823e38f); }, " 3.402823E+38 "},
      {[] { return number_print_single(-1.0f / 3.0f); }, "-.3333333 "},
      {[] { return number_print_single(0.5f); }, " .5 "},
      {[] { return number_print_single(1.5e-20f); }, " 1.5E-20 "},
      {[] { return number_print_single(9999999.0f); }, " 9999999 "},
      {[] { return number_print_double(std::numeric_limits<double>::max()); }, " 1.797693134862316D+308 "},
      {[] { return number_print_double(-2.5); }, "-2.5 "},
      {[] { return number_print_double(1.0 / 3.0); }, " .3333333333333333 "},
      {[] { return number_print_extended(-0.25L); }, "-.25 "},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.form()), c.expected);
}

// WRITE forms have neither the leading sign space nor the trailing space. A string is wrapped in
// quotes, with its comma left inside them.
TEST_F(NumberForms, WriteFormsDropTheLeadingSpaceAndAddNone) {
  EXPECT_EQ(text(number_write_integer(5)), "5");
  EXPECT_EQ(text(number_write_integer(-32768)), "-32768");
  EXPECT_EQ(text(number_write_unsigned(7)), "7");
  EXPECT_EQ(text(number_write_single(0.5f)), ".5");
  EXPECT_EQ(text(number_write_single(-1.5e-20f)), "-1.5E-20");
  EXPECT_EQ(text(number_write_double(1e300)), "1D+300");
  EXPECT_EQ(text(number_write_extended(2.25L)), "2.25");
  BasicString* s = string_new(3, true);
  std::memcpy(s->data, "a,b", 3);
  EXPECT_EQ(text(string_write_form(s)), "\"a,b\"");
  EXPECT_EQ(text(string_write_form(empty_string)), "\"\"");
}

TEST_F(NumberForms, IntegerArithmeticOverflowsAtEachEdge) {
  struct Case {
    int64_t (*op)();
    int64_t result;
    uint32_t error;
  };
  // Every overflow gives 0 with error 6, and division by zero gives error 11. For example, 181*181
  // = 32761 fits while 182*182 = 33124 does not. 65536*32768 = 2^31 is one past INT32_MAX, but
  // 65536*-32768 is exactly INT32_MIN. idiv truncates toward zero, so -7\2 is -3.
  const Case cases[] = {
      {[] { return int64_t{add_int16(32766, 1)}; }, 32767, 0},
      {[] { return int64_t{add_int16(32767, 1)}; }, 0, 6},
      {[] { return int64_t{sub_int16(-32767, 1)}; }, -32768, 0},
      {[] { return int64_t{sub_int16(-32768, 1)}; }, 0, 6},
      {[] { return int64_t{mul_int16(181, 181)}; }, 32761, 0},
      {[] { return int64_t{mul_int16(182, 182)}; }, 0, 6},
      {[] { return int64_t{neg_int16(-32768)}; }, 0, 6},
      {[] { return int64_t{add_int32(2147483647, 1)}; }, 0, 6},
      {[] { return int64_t{sub_int32(-2147483647 - 1, 1)}; }, 0, 6},
      {[] { return int64_t{mul_int32(65536, 32768)}; }, 0, 6},
      {[] { return int64_t{mul_int32(65536, -32768)}; }, INT32_MIN, 0},
      {[] { return int64_t{neg_int32(INT32_MIN)}; }, 0, 6},
      {[] { return add_int64(INT64_MAX, 1); }, 0, 6},
      {[] { return mul_int64(INT64_MIN, -1); }, 0, 6},
      {[] { return int64_t{idiv_int16(-7, 2)}; }, -3, 0},
      {[] { return int64_t{idiv_int16(-32768, -1)}; }, 0, 6},
      {[] { return int64_t{idiv_int32(5, 0)}; }, 0, 11},
      {[] { return idiv_int64(INT64_MIN, -1); }, 0, 6},
      {[] { return int64_t{narrow_int16(32768)}; }, 0, 6},
      {[] { return int64_t{narrow_int16(-32768)}; }, -32768, 0},
      {[] { return int64_t{narrow_int32(int64_t{INT32_MAX} + 1)}; }, 0, 6},
  };
  // The error is read right after each op. The 0 expected for the next case depends on take_error
  // having taken the previous one. The index in the message names the case that failed.
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].op(), cases[i].result) << "case " << i;
    EXPECT_EQ(take_error(), cases[i].error) << "case " << i;
  }
}

// Both conversions round ties to even. 32767.5 becomes 32768, which overflows CINT but is a valid
// CLNG result. -32768.5 becomes -32768 and fits both. NaN overflows both.
TEST_F(NumberForms, ConversionsRoundToEvenAndOverflowOutsideTheRange) {
  struct Case {
    long double x;
    int64_t cint_result;  // INT64_MIN: overflow
    int64_t clng_result;
  };
  const Case cases[] = {
      {2.5L, 2, 2},
      {3.5L, 4, 4},
      {-2.5L, -2, -2},
      {32767.49L, 32767, 32767},
      {32767.5L, INT64_MIN, 32768},   // ties to even: 32768 is past INTEGER
      {-32768.5L, -32768, -32768},    // ties to even: -32768 still fits
      {-32768.51L, INT64_MIN, -32769},
      {2147483647.5L, INT64_MIN, INT64_MIN},
      {-2147483648.5L, INT64_MIN, -2147483648LL},
      {std::numeric_limits<long double>::quiet_NaN(), INT64_MIN, INT64_MIN},
  };
  for (const Case& c : cases) {
    int16_t i = cint(c.x);
    uint32_t e = take_error();
    // INT64_MIN in the table is a marker: it means error 6 and a result of 0.
    if (c.cint_result == INT64_MIN) {
      EXPECT_EQ(e, 6u) << static_cast<double>(c.x);
      EXPECT_EQ(i, 0);
    } else {
      EXPECT_EQ(e, 0u) << static_cast<double>(c.x);
      EXPECT_EQ(i, c.cint_result);
    }
    int32_t l = clng(c.x);
    e = take_error();
    // For a CLNG overflow only the error is checked, not the value returned.
    if (c.clng_result == INT64_MIN) {
      EXPECT_EQ(e, 6u) << static_cast<double>(c.x);
    } else {
      EXPECT_EQ(e, 0u) << static_cast<double>(c.x);
      EXPECT_EQ(l, c.clng_result);
    }
  }
  // 3.4028235e38 is the largest float and converts without error, while 3.5e38 gives 0 and error
  // 6. Infinity passes through as infinity, so only finite values outside the range count as
  // overflow.
  EXPECT_EQ(csng(3.4028235e38L), 3.4028235e38f);
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(csng(3.5e38L), 0.0f);
  EXPECT_EQ(take_error(), 6u);
  EXPECT_TRUE(std::isinf(csng(std::numeric_limits<long double>::infinity())));
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(cdbl(1e309L), 0.0);
  EXPECT_EQ(take_error(), 6u);
  EXPECT_EQ(cint64(9223372036854775807.0L), INT64_MAX);
  EXPECT_EQ(take_error(), 0u);
  // 9223372036854775808 is 2^63, one past INT64_MAX.
  EXPECT_EQ(cint64(9223372036854775808.0L), 0);
  EXPECT_EQ(take_error(), 6u);
  // Floating division by zero gives 0 with error 11 rather than an infinity.
  EXPECT_EQ(divide_double(1, 0), 0.0);
  EXPECT_EQ(take_error(), 11u);
}

}  // namespace
