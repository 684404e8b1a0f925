// PRINT USING: tables of pictures and values of every type, the drill's
// pictures, errors and malformed pictures, the widest values, and the text
// that a statement leaves on a text screen.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/screen/print_using_statement.h"
#include "runtime/screen/text_cursor.h"
#include "runtime/screen/text_output.h"
#include "runtime/text/print_using.h"
#include "runtime/text/print_using_engine.h"
#include "tests/screen/screen_fixture.h"

using namespace basicrt::internal;

namespace {

// Selects which print_using entry point format_one calls: the five numeric kinds each have their
// own typed call, and Text goes to print_using_engine with a string.
enum class Kind { Single, Double, Extended, Int64, Uint64, Text };

// A tagged value where only the field that kind names is read. The helpers below leave every other
// field zero or null.
struct Value {
  Kind kind;
  long double number;
  int64_t integer;
  uint64_t unsigned_integer;
  const char* text;
};

// S(3.5f) widens the float into number, and format_one narrows it back to float. Every float
// survives that round trip exactly, so a SINGLE case is formatted from the very float written in
// the table.
Value S(float v) { return {Kind::Single, v, 0, 0, nullptr}; }
Value D(double v) { return {Kind::Double, v, 0, 0, nullptr}; }
Value X(long double v) { return {Kind::Extended, v, 0, 0, nullptr}; }
Value I(int64_t v) { return {Kind::Int64, 0, v, 0, nullptr}; }
Value U(uint64_t v) { return {Kind::Uint64, 0, 0, v, nullptr}; }
Value T(const char* v) { return {Kind::Text, 0, 0, 0, v}; }

// What one statement produced: the text built so far, the error number left in error_state, and
// the position returned by each call.
struct Outcome {
  std::string text;
  uint32_t error;
  std::vector<int32_t> positions;  // returned by each call made
};

// Returns the position at which the next value's call should resume in the picture. The Text
// branch builds a string that the caller's free_temporaries releases after the call. The final
// return is reached only for a kind outside the enum.
int32_t format_one(BasicString* picture, const Value& v, int32_t position, BasicString* out) {
  switch (v.kind) {
    case Kind::Single:
      return print_using_single(picture, static_cast<float>(v.number), position, out);
    case Kind::Double:
      return print_using_double(picture, static_cast<double>(v.number), position, out);
    case Kind::Extended:
      return print_using_extended(picture, v.number, position, out);
    case Kind::Int64:
      return print_using_int64(picture, v.integer, position, out);
    case Kind::Uint64:
      return print_using_uint64(picture, v.unsigned_integer, position, out);
    case Kind::Text: {
      BasicString* s = string_from_cstring(v.text);
      return print_using_engine(picture, position, out, s);
    }
  }
  return 0;
}

// One PRINT USING statement, formatted into a string as the statement does
// before printing it.
Outcome format(const std::string& picture_text, const std::vector<Value>& values) {
  // Temporaries made after this mark, including each call's string, are freed after every value,
  // so a long list of values does not pile them up.
  uint32_t mark = temp_count;
  BasicString* out = string_new(0, false);
  BasicString* picture = string_new(0, false);
  string_assign(picture, string_from_literal(picture_text.data(), static_cast<int32_t>(picture_text.size())));
  Outcome r;
  int32_t position = 0;
  // The loop stops at the first pending error, so positions holds one entry per call actually
  // made. For "& x" with a number that is a single entry, and the text holds only what was written
  // before the error.
  for (const Value& v : values) {
    if (error_pending()) break;
    position = format_one(picture, v, position, out);
    r.positions.push_back(position);
    free_temporaries(mark, 0);
  }
  // The text and the error are copied out before out and picture are freed.
  r.text.assign(reinterpret_cast<const char*>(out->data), static_cast<size_t>(out->length));
  r.error = error_state.error_number.load();
  string_free(out);
  string_free(picture);
  return r;
}

// SetUp and TearDown both clear the error number, and TearDown also clears event_pending. A test
// that ends with an error therefore cannot make the next test's calls do nothing.
class PrintUsing : public ::testing::Test {
 protected:
  void SetUp() override {
    strings_init();
    error_state.error_number = 0;
    mark_ = temp_count;
  }
  void TearDown() override {
    free_temporaries(mark_, 0);
    error_state.error_number = 0;
    event_pending = 0;
  }
  uint32_t mark_ = 0;
};

// One picture, the values formatted against it in order, and the exact text expected with no
// error.
struct Case {
  const char* picture;
  std::vector<Value> values;
  const char* expected;
};

// The error is cleared after each case, because format stops at a pending error and one failing
// case would otherwise blank every later one.
void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Outcome r = format(c.picture, c.values);
    EXPECT_EQ(r.error, 0u) << "picture '" << c.picture << "'";
    EXPECT_EQ(r.text, c.expected) << "picture '" << c.picture << "'";
    error_state.error_number = 0;
  }
}

// The drill's pictures. kSecondReadingPicture blanks the first 48 characters of a reading line,
// which DrillPictures checks by comparing both lines from column 48 on.
const std::string kCylinderPicture =
    "     The 1st cylinder over model eye is          ##.## D    axis  ### degree";
const std::string kReadingPicture =
    "     The retinoscopic reading is                ###.## D   along  ### degree";
const std::string kSecondReadingPicture = std::string(48, ' ') + "###.## D   along  ### degree";

}  // namespace

// Too wide a value is printed whole with a leading "%". For example, 99.995f rounds up to 100.00,
// which needs six places in a five-place "##.##", giving "%100.00". Halves round away from zero:
// 2.5 gives 3 and -0.5 gives -1.
TEST_F(PrintUsing, FixedFieldsRoundHalfAwayFromZeroAndMarkOverflow) {
  expect_cases({
      {"##.##", {S(3.14159f)}, " 3.14"},
      {"##.##", {S(-3.14159f)}, "-3.14"},
      {"##.##", {S(0)}, " 0.00"},
      {"##.##", {S(-0.5f)}, "-0.50"},
      {"##.##", {S(0.125f)}, " 0.13"},
      {"##.##", {S(-0.004f)}, "-0.00"},
      {"##.##", {S(-0.0f)}, "-0.00"},  // the sign of a negative zero shows
      {"##.##", {S(123.456f)}, "%123.46"},
      {"##.##", {S(-12.5f)}, "%-12.50"},
      {"##.##", {S(99.995f)}, "%100.00"},
      {"###", {S(5)}, "  5"},
      {"###", {S(-5)}, " -5"},
      {"###", {S(2.5f)}, "  3"},
      {"###", {S(3.5f)}, "  4"},
      {"###", {S(-123)}, "%-123"},
      {"###", {S(1234)}, "%1234"},
      {"###", {S(999.5f)}, "%1000"},
      {"##", {S(0.5f)}, " 1"},
      {"##", {S(-0.5f)}, "-1"},
      {"#.#", {S(0.06f)}, "0.1"},
      {".##", {S(0.999f)}, "%1.00"},
      {".##", {S(0.5f)}, ".50"},
      {".##", {S(-0.5f)}, "%-.50"},
      {".##", {S(-0.05f)}, "%-.05"},  // no place for the minus sign
      {".##", {I(0)}, ".00"},
      {"#.##", {S(-0.004f)}, "-.00"},
  });
}

// A DOUBLE 9.995 lies below the half, so it rounds down to 9.99 and fits. The negative one also
// rounds down, but its minus sign needs a fifth place, so it gets "%".
TEST_F(PrintUsing, RoundingUsesTheExactBinaryValue) {
  // 0.005 is just below one half unit as a SINGLE and as an extended float,
  // just above it as a DOUBLE; 2.675 is below in every type.
  expect_cases({
      {"##.##", {S(0.005f)}, " 0.00"},
      {"##.##", {D(0.005)}, " 0.01"},
      {"##.##", {X(0.005L)}, " 0.00"},
      {"##.##", {S(0.015625f)}, " 0.02"},
      {"#.##", {S(2.675f)}, "2.67"},
      {"#.##", {D(2.675)}, "2.67"},
      {"#.##", {X(2.675L)}, "2.67"},
      {"#.##", {D(-9.995)}, "%-9.99"},
      {"#.##", {D(9.995)}, "9.99"},
      {"#.##", {D(9.996)}, "%10.00"},
  });
}

// "**" fills leading blanks with asterisks, "$$" floats a dollar sign against the digits, and ","
// groups the integer digits by three. A leading or trailing "+" or trailing "-" takes the sign
// into the field.
TEST_F(PrintUsing, CommasDollarsAsterisksAndSigns) {
  expect_cases({
      {"#,###.##", {S(1234.5f)}, "1,234.50"},
      {"#,###.##", {S(-1234567.891f)}, "%-1,234,567.88"},
      {"#,###.##", {S(0.5f)}, "    0.50"},
      {"##,###", {S(-1234)}, "-1,234"},
      {"**##.##", {S(3.5f)}, "***3.50"},
      {"$$##.##", {S(3.5f)}, "  $3.50"},
      {"$$##.##", {S(0.5f)}, "  $0.50"},
      {"**$##.##", {S(-3.5f)}, "**-$3.50"},
      {"$$#,###.##", {S(1234.5f)}, " $1,234.50"},
      {"+##.##", {S(3.5f)}, "+ 3.50"},
      {"+##.##", {S(-3.5f)}, "- 3.50"},
      {"##.##-", {S(-3.5f)}, " 3.50-"},
      {"##.##-", {S(3.5f)}, " 3.50 "},
      {"##.##+", {S(3.5f)}, " 3.50+"},
      {"##.##+", {S(-3.5f)}, " 3.50-"},
      {"-##.##", {S(3.5f)}, "- 3.50"},  // a minus before the field is literal text
  });
}

// The exponent letter follows the value's type: E for SINGLE, D for DOUBLE and F for extended.
// Four carets hold a sign and two digits and five hold three. Any caret beyond five stays literal
// text, as the trailing "^" in the last case shows. An exponent such as +300 that is too long for
// four carets marks the field with "%".
TEST_F(PrintUsing, ExponentFields) {
  expect_cases({
      {"##.##^^^^", {S(1234.5f)}, " 1.23E+03"},
      {"##.##^^^^", {D(1234.5)}, " 1.23D+03"},
      {"##.##^^^^", {X(1234.5L)}, " 1.23F+03"},
      {"##.##^^^^", {S(0)}, " 0.00E+00"},
      {"#.##^^^^", {S(1.5f)}, "0.15E+01"},
      {"#.##^^^^", {S(9.996f)}, "0.10E+02"},
      {"#.##^^^^", {S(-1.5f)}, "-.15E+01"},
      {".##^^^^", {S(1.5f)}, ".15E+01"},
      {".##^^^^", {S(-1.5f)}, "%-.15E+01"},
      {"#^^^^", {S(5)}, "5E+00"},
      {"#^^^^", {S(-5)}, "%-5E+00"},
      {"##.##^^^^^", {S(-1.5e-20f)}, "-1.50E-020"},
      {"##.##^^^^", {D(1.5e300)}, "% 1.50D+300"},
      {"+#.##^^^^", {S(-0.0125f)}, "-1.25E-02"},
      {"##.##^^^^-", {S(-2)}, "20.00E-01-"},
      {"##.##^^^^^^", {S(2)}, " 2.00E+000^"},
  });
}

// INT64_MIN and UINT64_MAX are printed with all their digits after "%". The "+" case shows that an
// unsigned value still gets a sign place.
TEST_F(PrintUsing, IntegerTypes) {
  expect_cases({
      {"###", {I(-5)}, " -5"},
      {"##.##", {I(7)}, " 7.00"},
      {"##.##", {I(0)}, " 0.00"},
      {".##", {I(0)}, ".00"},
      {"##.##^^^^", {I(12345)}, " 1.23E+04"},
      {"##.##^^^^", {I(12355)}, " 1.24E+04"},
      {"#", {I(INT64_MIN)}, "%-9223372036854775808"},
      {"#,###", {U(UINT64_MAX)}, "%18,446,744,073,709,551,615"},
      {"+###", {U(5)}, "+  5"},
      {"##.#^^^^", {U(UINT64_MAX)}, " 1.8E+19"},
  });
}

// After the last field, the literal text up to the next field is written in the same call before
// the picture wraps. With "a ## b ### c", the first call returns 7, the start of "###". The second
// writes " c" and returns 0, and the third starts again with "a ".
TEST_F(PrintUsing, SeveralValuesShareThePicture) {
  Outcome r = format("##", {S(5), S(6), S(7)});
  EXPECT_EQ(r.text, " 5 6 7");
  EXPECT_EQ(r.positions, (std::vector<int32_t>{0, 0, 0}));

  r = format("(##) ", {S(5), S(6)});
  EXPECT_EQ(r.text, "( 5) ( 6) ");

  r = format("a ## b ### c", {S(1), I(2), D(3)});
  EXPECT_EQ(r.text, "a  1 b   2 ca  3 b ");
  EXPECT_EQ(r.positions, (std::vector<int32_t>{7, 0, 7}));

  // A call that starts in the middle goes on from there and wraps to the start.
  uint32_t mark = temp_count;
  BasicString* out = string_new(0, false);
  BasicString* picture = string_from_cstring("x##y");
  // Starting at 3, the call writes the "y" there, wraps to "x", fills the field with " 5", then
  // writes the closing "y". It returns 0 because the picture ended.
  EXPECT_EQ(print_using_single(picture, 5, 3, out), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out->data), out->length), "yx 5y");
  string_free(out);
  free_temporaries(mark, 0);
}

// Position 66 is where the axis field "###" begins, so the second value goes on from there and the
// picture's end brings the position back to 0.
TEST_F(PrintUsing, DrillPictures) {
  Outcome r = format(kCylinderPicture, {S(-3), S(45)});
  EXPECT_EQ(r.error, 0u);
  EXPECT_EQ(r.positions, (std::vector<int32_t>{66, 0}));
  EXPECT_EQ(r.text, "     The 1st cylinder over model eye is          -3.00 D    axis   45 degree");

  struct Row {
    std::string picture;
    float power;
    float axis;
    std::string expected;
  };
  // 68.5f is exactly a half and rounds away from zero to 69. -100.006f and 1000 each overflow
  // their fields, so both get a "%" while the rest of the line keeps its layout.
  const Row rows[] = {
      {kCylinderPicture, 0.25f, 180, "     The 1st cylinder over model eye is           0.25 D    axis  180 degree"},
      {kCylinderPicture, -10.75f, 5, "     The 1st cylinder over model eye is          %-10.75 D    axis    5 degree"},
      {kReadingPicture, -0.31f, 159, "     The retinoscopic reading is                 -0.31 D   along  159 degree"},
      {kReadingPicture, 2.305f, 68.5f, "     The retinoscopic reading is                  2.31 D   along   69 degree"},
      {kReadingPicture, -100.006f, 1000, "     The retinoscopic reading is                %-100.01 D   along  %1000 degree"},
      {kSecondReadingPicture, 0, 0, std::string(48, ' ') + "  0.00 D   along    0 degree"},
      {kSecondReadingPicture, -0.004f, 90, std::string(48, ' ') + " -0.00 D   along   90 degree"},
  };
  for (const Row& row : rows) {
    r = format(row.picture, {S(row.power), S(row.axis)});
    EXPECT_EQ(r.error, 0u);
    EXPECT_EQ(r.text, row.expected);
  }
  // The two reading lines put their fields in the same columns.
  std::string first = format(kReadingPicture, {S(1.5f), S(20)}).text;
  std::string second = format(kSecondReadingPicture, {S(1.5f), S(20)}).text;
  EXPECT_EQ(first.substr(48), second.substr(48));
}

TEST_F(PrintUsing, StringFields) {
  expect_cases({
      {"!", {T("hello")}, "h"},
      {"!", {T("")}, " "},
      {"\\    \\|", {T("Alexander")}, "Alexan|"},
      {"\\    \\|", {T("Al")}, "Al    |"},
      {"\\\\", {T("abc")}, "ab"},
      {"& and &", {T("x"), T("y")}, "x and y"},
      {"[&]", {T("")}, "[]"},
      {"## & !", {S(1), T("two"), T("three")}, " 1 two t"},
  });
}

TEST_F(PrintUsing, UnderscoreMakesTheNextCharacterLiteral) {
  expect_cases({
      {"##_#", {S(5)}, " 5#"},
      {"_##_!##", {S(5)}, "#5!"},  // "_#" is text, the field is the second "#"
  });
}

// A string given to a numeric field, or a number given to a string field, sets error 13. A picture
// with no field sets error 5. In both cases the text written before the error is kept.
TEST_F(PrintUsing, TypeMismatchAndMissingFieldKeepTheTextSoFar) {
  Outcome r = format("& x", {S(5)});
  EXPECT_EQ(r.error, 13u);
  EXPECT_EQ(r.text, "");
  EXPECT_EQ(r.positions, std::vector<int32_t>{0});
  error_state.error_number = 0;

  r = format("<##>", {T("text")});
  EXPECT_EQ(r.error, 13u);
  EXPECT_EQ(r.text, "<");
  error_state.error_number = 0;

  r = format("## then &", {S(1), S(2)});
  EXPECT_EQ(r.error, 13u);
  EXPECT_EQ(r.text, " 1 then ");
  EXPECT_EQ(r.positions, (std::vector<int32_t>{8, 0}));
  error_state.error_number = 0;

  r = format("no field", {S(5)});
  EXPECT_EQ(r.error, 5u);
  EXPECT_EQ(r.text, "no field");
  error_state.error_number = 0;

  // Infinities and NaNs have no digits.
  for (Value v : {S(std::numeric_limits<float>::infinity()), D(-std::numeric_limits<double>::infinity()),
                  X(std::numeric_limits<long double>::quiet_NaN())}) {
    // An infinity or NaN sets error 5 before anything of the field is written, so the text stays
    // empty.
    r = format("##.##", {v});
    EXPECT_EQ(r.error, 5u);
    EXPECT_EQ(r.text, "");
    error_state.error_number = 0;
  }

  // Nothing happens while an error is pending.
  uint32_t mark = temp_count;
  BasicString* out = string_new(0, false);
  BasicString* picture = string_from_cstring("##");
  // With error 6 already pending, each entry point returns 0 and writes nothing, and the pending
  // number is left as it was.
  error_state.error_number = 6;
  EXPECT_EQ(print_using_single(picture, 5, 0, out), 0);
  EXPECT_EQ(print_using_int64(picture, 5, 0, out), 0);
  EXPECT_EQ(print_using_engine(picture, 0, out, picture), 0);
  EXPECT_EQ(out->length, 0);
  EXPECT_EQ(error_state.error_number.load(), 6u);
  string_free(out);
  free_temporaries(mark, 0);
}

// "##_" ends in a lone underscore that is kept as text without an error. "**" and "$$" alone each
// form a two-place field, so 1 shows as "*1" and "$1". Ten thousand underscores make 5,000 literal
// underscores and no field, hence error 5. Ten thousand "#" put 1.5, rounded to 2, at the right of
// 9,999 blanks.
TEST_F(PrintUsing, MalformedPictures) {
  struct Bad {
    std::string picture;
    Value value;
    uint32_t error;
    std::string expected;
  };
  const Bad cases[] = {
      {"", S(1), 5, ""},
      {"abc", S(1), 5, "abc"},
      {"_", S(1), 5, "_"},
      {"x_", T("s"), 5, "x_"},
      {"##_", S(1), 0, " 1_"},
      {"\\  ", T("abc"), 5, "\\  "},  // a backslash field without its end
      {"\\ x\\", T("abc"), 5, "\\ x\\"},
      {"$", S(1), 5, "$"},
      {"+", S(1), 5, "+"},
      {".", S(1), 5, "."},
      {"+.", S(1), 5, "+."},
      {"**", S(1), 0, "*1"},
      {"$$", S(1), 0, "$1"},
      {"#^^^", S(1), 0, "1^^^"},
      {std::string(10000, 'x'), S(1), 5, std::string(10000, 'x')},
      {std::string(10000, '_'), S(1), 5, std::string(5000, '_')},
      {std::string(10000, '#'), S(1.5f), 0, std::string(9999, ' ') + "2"},
      {std::string(9999, ' ') + "\\", T("abc"), 5, std::string(9999, ' ') + "\\"},
  };
  for (const Bad& c : cases) {
    Outcome r = format(c.picture, {c.value});
    EXPECT_EQ(r.error, c.error) << "picture of " << c.picture.size() << " '" << c.picture.substr(0, 20) << "'";
    EXPECT_EQ(r.text, c.expected) << "picture of " << c.picture.size() << " '" << c.picture.substr(0, 20) << "'";
    error_state.error_number = 0;
  }

  // A field of 10,000 places with an exponent: 9,999 digits, then an
  // exponent of four digits that does not fit the field's two.
  Outcome r = format(std::string(10000, '#') + "^^^^", {S(1.5f)});
  EXPECT_EQ(r.error, 0u);
  // 1.5 is written as 1500…0, 9,999 digits, times ten to the -9998. Four digits of exponent
  // overflow the field, so "%" leads the field's own blank.
  EXPECT_EQ(r.text, "% 15" + std::string(9997, '0') + "E-9998");

  // A position beyond the picture starts from its beginning.
  uint32_t mark = temp_count;
  BasicString* out = string_new(0, false);
  BasicString* picture = string_from_cstring("<##>");
  // Both 1000 and -7 lie outside the picture, and each call restarts at "<".
  EXPECT_EQ(print_using_single(picture, 5, 1000, out), 0);
  EXPECT_EQ(print_using_single(picture, 6, -7, out), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out->data), out->length), "< 5>< 6>");
  string_free(out);
  free_temporaries(mark, 0);
}

TEST_F(PrintUsing, WidestValuesFitTheDigitBuffer) {
  char digits[300];
  // The largest DOUBLE: 309 integer digits, the first 256 of them significant.
  std::snprintf(digits, sizeof digits, "%.255e", DBL_MAX);
  // "%.255e" prints one digit, a point and 255 more, so dropping the point leaves the first 256
  // significant digits. The engine prints those and then zeros up to the value's 309 integer
  // digits.
  std::string mantissa = std::string(1, digits[0]) + std::string(digits + 2, 255);
  Outcome r = format("##.##", {D(DBL_MAX)});
  EXPECT_EQ(r.error, 0u);
  EXPECT_EQ(r.text, "%" + mantissa + std::string(309 - 256, '0') + ".00");
  r = format("##.##", {D(-DBL_MAX)});
  EXPECT_EQ(r.text, "%-" + mantissa + std::string(309 - 256, '0') + ".00");
  r = format("#,###", {D(DBL_MAX)});
  // 309 digits make 103 groups of three, so 102 commas follow the "%".
  EXPECT_EQ(r.text.size(), 1u + 309 + 102);
  EXPECT_EQ(r.text.substr(0, 8), "%179,769");
  expect_cases({
      {"##.##^^^^", {D(DBL_MAX)}, "% 1.80D+308"},
      {"##.##^^^^^", {D(DBL_MAX)}, " 1.80D+308"},
      {"##.##^^^^^", {D(std::numeric_limits<double>::denorm_min())}, " 4.94D-324"},
      {"##.##", {D(std::numeric_limits<double>::denorm_min())}, " 0.00"},
  });

  // The largest extended float: 4,933 integer digits.
  std::snprintf(digits, sizeof digits, "%.255Le", LDBL_MAX);
  // The same 256 leading digits for the largest extended float, whose remaining 4,677 integer
  // digits print as zeros.
  mantissa = std::string(1, digits[0]) + std::string(digits + 2, 255);
  r = format("##.##", {X(LDBL_MAX)});
  EXPECT_EQ(r.error, 0u);
  EXPECT_EQ(r.text, "%" + mantissa + std::string(4933 - 256, '0') + ".00");
  r = format("$$#,###.##", {X(-LDBL_MAX)});
  EXPECT_EQ(r.error, 0u);
  EXPECT_EQ(r.text.size(), 2u + 1 + 4933 + 1644 + 3);  // "%-", "$", digits, commas, ".00"
  EXPECT_EQ(r.text.substr(0, 9), "%-$1,189,");
  expect_cases({
      {"##.##^^^^", {X(LDBL_MAX)}, "% 1.19F+4932"},
      {"##.##^^^^^", {X(-LDBL_MAX)}, "%-1.19F+4932"},
      {"##.##^^^^^", {X(std::numeric_limits<long double>::denorm_min())}, " 0.00F+000"},
      {"##.##^^^^", {X(0.5L)}, " 0.50F+00"},  // below one the 0 before the point is a digit
      {"##.##^^^^", {X(-0.05L)}, "-0.05F+00"},
      {"##.##", {X(0.05L)}, " 0.05"},
      {".#####", {X(0.2617L)}, ".26170"},  // the 0 before the point has no place and goes
      {"+.##^^^^", {X(0.5L)}, "+.50F+00"},
      {"##.##^^^^", {X(1.5L)}, " 1.50F+00"},
      {"##.##", {X(std::numeric_limits<long double>::denorm_min())}, " 0.00"},
      {"##.##", {S(FLT_MAX)}, "%340282346638528859811704183484516925440.00"},
  });

  // 300 decimals of the DOUBLE nearest 0.1: its exact digits, then zeros.
  std::string exact = "1000000000000000055511151231257827021181583404541015625";
  // The double nearest 0.1 has a finite decimal expansion ending in those digits. Every further
  // place of the 300 is 0, and the single integer place shows 0.
  r = format("#." + std::string(300, '#'), {D(0.1)});
  EXPECT_EQ(r.text, "0." + exact + std::string(300 - exact.size(), '0'));
}

class PrintUsingScreen : public ScreenTest {};

namespace {
// Reads a 1-based row of the screen image, one 16-bit cell per column with its low byte as the
// character. It drops trailing blanks so expected lines need not be padded to the screen's width.
std::string row_text(const ImageRecord* im, int row) {
  std::string s;
  for (int c = 1; c <= im->width; ++c)
    s += static_cast<char>(reinterpret_cast<const uint16_t*>(im->pixels)[(row - 1) * im->width + c - 1] & 0xFF);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A PRINT USING statement with SINGLE values, as translated code writes it.
void print_using_statement(const std::string& picture_text, const std::vector<float>& values, bool new_line) {
  BasicString* out = string_new(0, false);
  BasicString* picture = string_new(0, false);
  string_assign(picture, string_from_literal(picture_text.data(), static_cast<int32_t>(picture_text.size())));
  int32_t position = 0;
  for (float v : values) {
    if (error_pending()) break;
    position = print_using_single(picture, v, position, out);
  }
  print_using_finish(picture, out, new_line);
}
}  // namespace

// A statement that ends with a new line leaves the cursor at column 1 of the next row. Two "##"
// statements, the first without a new line, together print " 1 2 3" on row 7.
TEST_F(PrintUsingScreen, StatementPrintsItsLineAtTheCursor) {
  locate_cursor(6, 1, 0, 0, 0, 3);
  print_using_statement(kCylinderPicture, {-3, 45}, true);
  EXPECT_EQ(pending_error(), 0u);
  EXPECT_EQ(row_text(dest_image, 6), "     The 1st cylinder over model eye is          -3.00 D    axis   45 degree");
  EXPECT_EQ(dest_image->print_row, 7);
  EXPECT_EQ(dest_image->print_column, 1);

  print_using_statement("##", {1, 2}, false);
  print_using_statement("##", {3}, true);
  EXPECT_EQ(row_text(dest_image, 7), " 1 2 3");
  EXPECT_EQ(dest_image->print_row, 8);
}

// The text so far, "value  7 then ", is 14 characters long. It is printed even though error 13
// stays pending, leaving the cursor at column 15 of the same row.
TEST_F(PrintUsingScreen, ErrorLeavesTheTextSoFarAndStaysPending) {
  locate_cursor(3, 1, 0, 0, 0, 3);
  print_using_statement("value ## then &", {7, 8}, true);
  EXPECT_EQ(pending_error(), 13u);
  EXPECT_EQ(row_text(dest_image, 3), "value  7 then");
  // No new line: the cursor stays after the text.
  EXPECT_EQ(dest_image->print_row, 3);
  EXPECT_EQ(dest_image->print_column, 15);
}
