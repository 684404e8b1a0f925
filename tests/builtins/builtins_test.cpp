// DATE$, TIME$, COMMAND$, SQR, LOG, EXP, SGN, FRE, HEX$, OCT$, STRING$ of a
// string and SWAP of strings and records.
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <cstring>

#include "runtime/builtins/clock_functions.h"
#include "runtime/builtins/math_functions.h"
#include "runtime/builtins/radix_text.h"
#include "runtime/builtins/string_extras.h"
#include "runtime/core/frame_state.h"
#include "runtime/text/swap_values.h"
#include "tests/text/string_fixture.h"

using namespace basicrt::internal;

namespace {

using Builtins = StringTest;

// The text has the shape ('9' a digit, anything else itself) and the numbers
// at the given places lie in their ranges.
struct Field {
  // The field's start index and length within the text.
  size_t at, width;
  // Inclusive bounds for the number parsed from the field.
  int low, high;
};
// First the length and each character are compared against the shape, then each field is parsed
// and range-checked; "13-01-2020" matches the shape, but its month 13 is above 12, so it fails.
bool fits(const std::string& t, const std::string& shape, std::initializer_list<Field> fields) {
  if (t.size() != shape.size()) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    // The cast keeps negative char values out of std::isdigit.
    if (shape[i] == '9' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != shape[i]) return false;
  }
  for (const Field& f : fields) {
    // When a field covers only '9' positions, the shape check has already made its characters
    // digits, so std::stoi receives a plain number.
    int n = std::stoi(t.substr(f.at, f.width));
    if (n < f.low || n > f.high) return false;
  }
  return true;
}

TEST_F(Builtins, DateAndTimeShapesAndRefusedAssignment) {
  std::string date = text(date_text());
  std::string time = text(time_text());
  EXPECT_TRUE(fits(date, "99-99-9999", {{0, 2, 1, 12}, {3, 2, 1, 31}, {6, 4, 1970, 2199}})) << date;
  EXPECT_TRUE(fits(time, "99:99:99", {{0, 2, 0, 23}, {3, 2, 0, 59}, {6, 2, 0, 59}})) << time;
  EXPECT_FALSE(fits("13-01-2020", "99-99-9999", {{0, 2, 1, 12}}));  // the check itself can fail
  // Both assignments must fail with error 70, and the system clock must not move back.
  std::time_t before = std::time(nullptr);
  date_assign(string_from_cstring("01-01-1980"));
  EXPECT_EQ(take_error(), 70u);
  time_assign(string_from_cstring("00:00:00"));
  EXPECT_EQ(take_error(), 70u);
  EXPECT_GE(std::time(nullptr), before);  // the clock did not go back to 1980
}

TEST_F(Builtins, CommandKeepsTheArgumentsAsGiven) {
  // The global command line is saved here and put back afterwards, so other tests see it as it
  // was.
  BasicString* kept = command_line;
  command_line = string_new(0, false);
  string_assign(command_line, string_from_cstring("Data.txt /q"));
  EXPECT_EQ(text(command_text()), "Data.txt /q");
  string_free(command_line);
  command_line = kept;
}

TEST_F(Builtins, MathDomainErrors) {
  struct Case {
    double (*f)(double);
    double x;
    double result;
    uint32_t error;
  };
  // SQR of -0.0 gives 0 with no error, LOG of 0 or less raises 5, EXP(710) overflows a double and
  // raises 6, and EXP(-1000) underflows to 0 with no error.
  const Case cases[] = {
      {sqr_value, 16, 4, 0},   {sqr_value, -1, 0, 5},      {sqr_value, -0.0, 0, 0},
      {log_value, 1, 0, 0},    {log_value, 0, 0, 5},       {log_value, -2, 0, 5},
      {exp_value, 0, 1, 0},    {exp_value, 710, 0, 6},     {exp_value, -1000, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.f(c.x), c.result) << c.x;
    EXPECT_EQ(take_error(), c.error) << c.x;
  }
  EXPECT_EQ(sgn_integer(-5), -1);
  EXPECT_EQ(sgn_integer(0), 0);
  EXPECT_EQ(sgn_float(1e-30L), 1);
  // Negative zero has sign 0, not -1.
  EXPECT_EQ(sgn_float(-0.0L), 0);
  // Only positivity is checked, because free memory depends on the run.
  EXPECT_GT(fre_number(-1), 0);
  EXPECT_GT(fre_number(-2), 0);
  EXPECT_GT(fre_string(empty_string), 0);
}

TEST_F(Builtins, HexAndOctOfEachWidth) {
  struct Case {
    BasicString* (*f)();
    const char* expected;
  };
  // Each function shows the two's complement of its own width without leading zeros: -1 is FFFF at
  // 16 bits, FFFFFFFF at 32 bits and 177777 in 16-bit octal, while 255 is FF.
  const Case cases[] = {
      {[] { return hex_text_int16(-1); }, "FFFF"},
      {[] { return hex_text_int16(255); }, "FF"},
      {[] { return hex_text_int16(0); }, "0"},
      {[] { return hex_text_int32(-1); }, "FFFFFFFF"},
      {[] { return hex_text_int32(INT32_MIN); }, "80000000"},
      {[] { return hex_text_int64(-2); }, "FFFFFFFFFFFFFFFE"},
      {[] { return oct_text_int16(-1); }, "177777"},
      {[] { return oct_text_int16(8); }, "10"},
      {[] { return oct_text_int32(-1); }, "37777777777"},
      {[] { return oct_text_int64(-1); }, "1777777777777777777777"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.f()), c.expected);
}

TEST_F(Builtins, StringOfAStringAndSwap) {
  // Only the first character of the string is repeated, and a count of 0 gives an empty string.
  EXPECT_EQ(text(string_repeat_text(3, string_from_cstring("xyz"))), "xxx");
  EXPECT_EQ(text(string_repeat_text(0, string_from_cstring("x"))), "");
  // An empty source and a negative count both raise error 5.
  string_repeat_text(2, empty_string);
  EXPECT_EQ(take_error(), 5u);
  string_repeat_text(-1, string_from_cstring("x"));
  EXPECT_EQ(take_error(), 5u);

  BasicString* a = string_new(0, false);
  BasicString* b = string_new(0, false);
  string_assign(a, string_from_cstring("first"));
  string_assign(b, string_from_cstring("second"));
  // The pointers are passed by address, so each variable ends up naming the other's string.
  swap_strings(&a, &b);
  EXPECT_EQ(text(a), "second");
  EXPECT_EQ(text(b), "first");
  string_free(a);
  string_free(b);

  // The packed 304-byte record is longer than one block of the swap, so both ends of the name and
  // the trailing integer must change places.
  struct [[gnu::packed]] Row {
    char name[300];  // longer than the swap's block
    int32_t n;
  } r1{}, r2{};
  std::memset(r1.name, 'a', sizeof r1.name);
  std::memset(r2.name, 'b', sizeof r2.name);
  r1.n = 1;
  r2.n = 2;
  swap_bytes(&r1, &r2, sizeof r1);
  EXPECT_EQ(r1.name[299], 'b');
  EXPECT_EQ(r2.name[0], 'a');
  EXPECT_EQ(r1.n, 2);
  EXPECT_EQ(r2.n, 1);
}

}  // namespace
