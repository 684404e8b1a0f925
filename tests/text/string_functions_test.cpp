// String functions, comparisons and byte images, as tables of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/text/byte_images.h"
#include "tests/text/string_fixture.h"

using namespace basicrt::internal;

namespace {
// Returns a string over text kept in a ring of 4096 static slots, so each literal's bytes stay
// valid until 4096 more calls to lit reuse its slot. The length is passed explicitly, so embedded
// NUL bytes survive, as the INSTR case with "a\0b" relies on.
BasicString* lit(const std::string& s) {
  // Literal text must outlive the statement: keep it in static storage.
  static std::string keep[4096];
  static int next = 0;
  // The index wraps: the 4097th call overwrites the text of the first.
  std::string& slot = keep[next++ % 4096];
  slot = s;
  return string_from_literal(slot.data(), static_cast<int32_t>(slot.size()));
}


// A heap variable holding s, so functions see a non-temporary argument.
BasicString* variable(const std::string& s) {
  // The second argument false makes the variable non-temporary, which is what the functions under
  // test must leave untouched. Callers release it with string_free.
  BasicString* v = string_new(0, false);
  return string_assign(v, lit(s));
}

using StringFunctions = StringTest;

// Counts below zero give "" and counts past the end are clamped. For MID$ with a count, positions
// before 1 still use up the count. For example, start -5 with count 7 spans positions -5..1 and
// keeps only "A". INT64_MIN/2 plus INT64_MAX still ends far past 3, so it gives all of "ABC".
// INT64_MIN plus INT64_MAX ends at -1, so it gives "". Without a count, a start of 1 or less gives
// the whole string, and a start past the end gives "".
TEST_F(StringFunctions, SubstringsClampTheirCounts) {
  EXPECT_EQ(text(string_left(lit("ABC"), -2)), "");
  EXPECT_EQ(text(string_left(lit("ABC"), 2)), "AB");
  EXPECT_EQ(text(string_left(lit("ABC"), 99)), "ABC");
  EXPECT_EQ(text(string_right(lit("ABC"), 9)), "ABC");
  EXPECT_EQ(text(string_right(lit("ABC"), 2)), "BC");
  EXPECT_EQ(text(string_right(lit("ABC"), -1)), "");
  EXPECT_EQ(text(string_mid(lit("ABCDEF"), 0, 3, true)), "AB");
  EXPECT_EQ(text(string_mid(lit("ABCDEF"), 2, 3, true)), "BCD");
  EXPECT_EQ(text(string_mid(lit("ABCDEF"), 5, 30, true)), "EF");
  EXPECT_EQ(text(string_mid(lit("ABCDEF"), 2, 0, true)), "");
  EXPECT_EQ(text(string_mid(lit("ABCDEF"), -5, 7, true)), "A");
  EXPECT_EQ(text(string_mid(lit("ABC"), 4, 0, false)), "");
  EXPECT_EQ(text(string_mid(lit("ABC"), -3, 0, false)), "ABC");
  EXPECT_EQ(text(string_mid(lit("ABC"), 2, 0, false)), "BC");
  EXPECT_EQ(text(string_mid(lit("ABC"), INT64_MIN / 2, INT64_MAX, true)), "ABC");
  EXPECT_EQ(text(string_mid(lit("ABC"), INT64_MIN, INT64_MAX, true)), "");
  EXPECT_EQ(text(string_mid(lit("ABC"), INT64_MIN, 5, true)), "");
  // Only spaces are trimmed, so a leading tab stays. Case changes touch only a-z and A-Z: the
  // neighbours '{', '`', '[', '@' and bytes above 127 pass through. STRING$ uses only the low byte
  // of the code, so 0x141 gives 'A'.
  EXPECT_EQ(text(string_ltrim(lit("  a b  "))), "a b  ");
  EXPECT_EQ(text(string_rtrim(lit("  a b  "))), "  a b");
  EXPECT_EQ(text(string_ltrim(lit("\t a"))), "\t a");
  EXPECT_EQ(text(string_ucase(lit("abz{`AZ\xe9"))), "ABZ{`AZ\xe9");
  EXPECT_EQ(text(string_lcase(lit("ABZ[@az\xc9"))), "abz[@az\xc9");
  EXPECT_EQ(text(string_space(3)), "   ");
  EXPECT_EQ(text(string_space(-3)), "");
  EXPECT_EQ(text(string_repeat(3, 0x141)), "AAA");
  EXPECT_EQ(text(string_repeat(-1, 65)), "");
  EXPECT_FALSE(error_pending());
}

// Each function returns its result apart from the variable, which is still "  Hello  " afterwards.
TEST_F(StringFunctions, FunctionsOnVariablesLeaveTheVariableAlone) {
  BasicString* v = variable("  Hello  ");
  EXPECT_EQ(text(string_ucase(v)), "  HELLO  ");
  EXPECT_EQ(text(string_ltrim(v)), "Hello  ");
  EXPECT_EQ(text(string_mid(v, 3, 2, true)), "He");
  EXPECT_EQ(text(string_right(v, 4)), "lo  ");
  EXPECT_EQ(text(v), "  Hello  ");
  // Results equal to the argument come back as the argument itself.
  EXPECT_EQ(string_left(v, 99), v);
  // MID$ from 1 for 9 covers all 9 bytes, so nothing changes and the argument itself is returned,
  // as with UCASE$ of digits.
  EXPECT_EQ(string_mid(v, 1, 9, true), v);
  BasicString* digits = variable("123");
  EXPECT_EQ(string_ucase(digits), digits);
  string_free(digits);
  string_free(v);
}

// The field given tells whether a start was written. An empty pattern yields the start while it
// lies inside the string (2 gives 2) and 0 past it (4 on "ABC"). Start 0 with a pattern still
// searches from 1. "AAB" in "AAAB" is found at 2, so a partial match at 1 does not skip position
// 2.
TEST_F(StringFunctions, InstrFollowsItsRules) {
  struct Case {
    int64_t start;
    bool given;
    const char* s;
    const char* pattern;
    int32_t expected;
  } cases[] = {
      {1, false, "ABDABD", "D", 3}, {4, true, "ABDABD", "D", 6}, {2, true, "ABC", "", 2},
      {0, true, "ABC", "", 0},      {1, false, "", "A", 0},      {0, true, "ABDABD", "BD", 2},
      {4, true, "ABC", "", 0},      {3, true, "ABC", "CD", 0},   {1, false, "AAAB", "AAB", 2}, {9, true, "ABC", "A", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(string_instr(c.start, lit(c.s), lit(c.pattern), c.given), c.expected)
        << "INSTR(" << c.start << ", '" << c.s << "', '" << c.pattern << "')";
  }
  std::string with_nul("a\0b", 3);
  std::string pat("\0b", 2);
  // The NUL is an ordinary byte: "\0b" matches at position 2 of "a\0b".
  EXPECT_EQ(string_instr(1, lit(with_nul), lit(pat), false), 2);
}

// True is -1 and false is 0. The first differing byte decides ("B" is greater than "AZZ"). A
// proper prefix is smaller, "" is below everything, 'A' is below 'a', and bytes compare unsigned,
// so 0x80 is greater than 0x7F.
TEST_F(StringFunctions, ComparisonsAreBytewise) {
  struct Case {
    const char* a;
    const char* b;
    int32_t eq, ne, lt, gt, le, ge;
  } cases[] = {
      {"A", "AB", 0, -1, -1, 0, -1, 0},  {"AB", "A", 0, -1, 0, -1, 0, -1}, {"", "A", 0, -1, -1, 0, -1, 0},
      {"A", "a", 0, -1, -1, 0, -1, 0},   {"B", "AZZ", 0, -1, 0, -1, 0, -1}, {"ABC", "ABC", -1, 0, 0, 0, -1, -1},
      {"", "", -1, 0, 0, 0, -1, -1},     {"\x80", "\x7f", 0, -1, 0, -1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.a + "' vs '" + c.b + "'");
    EXPECT_EQ(string_equal(lit(c.a), lit(c.b)), c.eq);
    EXPECT_EQ(string_not_equal(lit(c.a), lit(c.b)), c.ne);
    EXPECT_EQ(string_less(lit(c.a), lit(c.b)), c.lt);
    EXPECT_EQ(string_greater(lit(c.a), lit(c.b)), c.gt);
    EXPECT_EQ(string_less_equal(lit(c.a), lit(c.b)), c.le);
    EXPECT_EQ(string_greater_equal(lit(c.a), lit(c.b)), c.ge);
  }
}

// Each case must return 0 (or a zero-length string) and raise error 5. The byte images fail when
// too short: CVI needs 2 bytes, CVL 4 and CVD 8. MBF images fail for values their exponent byte
// cannot hold, such as infinity and 1e300.
TEST_F(StringFunctions, BadArgumentsRaiseIllegalFunctionCallAndGiveNeutralValues) {
  struct Case {
    const char* what;
    int64_t (*call)();
  } cases[] = {
      {"CHR$(256)", [] { return int64_t{chr_string(256)->length}; }},
      {"CHR$(-1)", [] { return int64_t{chr_string(-1)->length}; }},
      {"ASC('')", [] { return int64_t{string_asc(string_from_cstring(""))}; }},
      {"ASC('AB', 3)", [] { return int64_t{string_asc_at(string_from_cstring("AB"), 3)}; }},
      {"ASC('AB', 0)", [] { return int64_t{string_asc_at(string_from_cstring("AB"), 0)}; }},
      {"CVI('A')", [] { return int64_t{read_integer(string_from_cstring("A"))}; }},
      {"CVL('ABC')", [] { return int64_t{read_long(string_from_cstring("ABC"))}; }},
      {"CVD('1234567')", [] { return static_cast<int64_t>(read_double(string_from_cstring("1234567"))); }},
      {"CVSMBF('')", [] { return static_cast<int64_t>(read_single_mbf(string_from_cstring(""))); }},
      {"MKSMBF$(inf)", [] { return int64_t{make_single_mbf(std::numeric_limits<float>::infinity())->length}; }},
      {"MKDMBF$(1e300)", [] { return int64_t{make_double_mbf(1e300)->length}; }},
      {"bit field of 0 bits", [] { return int64_t{make_bit_field(1, 0)->length}; }},
  };
  for (const Case& c : cases) {
    // Cleared per case, so the error checked below belongs to this call alone.
    error_state.error_number = 0;
    EXPECT_EQ(c.call(), 0) << c.what;
    EXPECT_EQ(error_state.error_number.load(), 5u) << c.what;
  }
  error_state.error_number = 0;
  // ASC with a position counts from 1: position 2 of "AB" is 66.
  EXPECT_EQ(string_asc(lit("A")), 65);
  EXPECT_EQ(string_asc_at(lit("AB"), 2), 66);
  EXPECT_EQ(chr_string(255)->data[0], 255);
  EXPECT_FALSE(error_pending());
}

// CHR$ hands out one shared string per code: nothing that frees, assigns,
// changes case or overwrites may alter it or hand its storage to anyone.
TEST_F(StringFunctions, CharacterStringsAreSharedAndNeverChanged) {
  // Repeated CHR$ calls for one code return the same pointer. Every call that follows tries to
  // change or release it, and the later checks show "a" intact.
  BasicString* a = chr_string('a');
  EXPECT_EQ(chr_string('a'), a);
  EXPECT_EQ(text(string_ucase(a)), "A");
  string_assign(a, lit("zz"));
  string_mid_assign(a, 1, 1, lit("q"), true);
  string_free(a);
  string_release_temporary(a);
  string_make_temporary(a);
  free_temporaries(mark, 0);
  // A variable assigned from the shared string and then overwritten by MID$ changes only itself.
  BasicString* v = string_assign(string_new(0, false), chr_string('a'));
  string_mid_assign(v, 1, 1, lit("b"), true);
  EXPECT_EQ(text(v), "b");
  EXPECT_EQ(text(string_concat(chr_string('a'), chr_string('a'))), "aa");
  EXPECT_EQ(text(chr_string('a')), "a");
  // ASSERT stops at the first wrong code instead of reporting up to 256 failures.
  for (int code = 0; code < 256; ++code) {
    ASSERT_EQ(chr_string(code)->length, 1);
    ASSERT_EQ(chr_string(code)->data[0], code);
  }
  string_free(v);
  EXPECT_FALSE(error_pending());
}

// MID$ = never changes the length. From position 5 of "ABCDEF" only two bytes fit, so "wxyz"
// writes "wx". Start 0 spends the source's first byte on position 0, so "yz" lands at 1 and 2. A
// start past the end, a negative count, a start whose whole span lies before 1, or an empty target
// leaves the text unchanged.
TEST_F(StringFunctions, MidStatementOverwritesInPlace) {
  struct Case {
    const char* target;
    int64_t start, count;
    bool count_given;
    const char* source;
    const char* expected;
  } cases[] = {
      {"ABCDEF", 2, 0, false, "xy", "AxyDEF"},   {"ABCDEF", 5, 0, false, "wxyz", "ABCDwx"},
      {"ABCDEF", 2, 1, true, "xyz", "AxCDEF"},   {"ABCDEF", 0, 0, false, "xyz", "yzCDEF"},
      {"ABCDEF", 7, 0, false, "xyz", "ABCDEF"},  {"ABCDEF", 2, -1, true, "xyz", "ABCDEF"},
      {"ABCDEF", -9, 0, false, "xyz", "ABCDEF"}, {"", 1, 0, false, "xyz", ""},
  };
  for (const Case& c : cases) {
    BasicString* v = variable(c.target);
    string_mid_assign(v, c.start, c.count, lit(c.source), c.count_given);
    EXPECT_EQ(text(v), c.expected) << "MID$('" << c.target << "', " << c.start << ") = '" << c.source << "'";
    string_free(v);
  }
  BasicString* same = variable("ABCDEF");
  // The source is the target itself. Writing from 3 gives "ABABCD", so the source's original bytes
  // are copied rather than bytes already overwritten.
  string_mid_assign(same, 3, 0, same, false);
  EXPECT_EQ(text(same), "ABABCD");
  string_free(same);
  // Nothing happens while an error is pending.
  BasicString* v = variable("ABC");
  // Error 6 stays pending until TearDown clears it.
  raise_error(6);
  string_mid_assign(v, 1, 0, lit("x"), false);
  EXPECT_EQ(text(v), "ABC");
  string_free(v);
}

// Images are little-endian: 0x4241 gives "AB". Reading uses only the leading bytes, so "extra" is
// ignored. The same byte reads as -2 signed and 254 unsigned.
TEST_F(StringFunctions, ByteImagesRoundTrip) {
  EXPECT_EQ(text(make_integer(0x4241)), "AB");
  EXPECT_EQ(read_integer(lit("\xff\xff" "extra")), -1);
  EXPECT_EQ(read_long(make_long(-123456789)), -123456789);
  EXPECT_EQ(read_int64(make_int64(INT64_MIN + 7)), INT64_MIN + 7);
  EXPECT_EQ(read_byte8(make_byte8(-2)), -2);
  EXPECT_EQ(read_ubyte8(make_byte8(-2)), 254);
  EXPECT_EQ(read_single(make_single(-1.5f)), -1.5f);
  EXPECT_EQ(read_double(make_double(0.1)), 0.1);
  BasicString* ext = make_extended(1.0L / 3);
  // The extended image is 32 bytes, and bytes 12 to 31 must be zero.
  ASSERT_EQ(ext->length, 32);
  for (int i = 12; i < 32; ++i) EXPECT_EQ(ext->data[i], 0);
  EXPECT_EQ(read_extended(ext), 1.0L / 3);
  // Nine bits need 2 bytes. Read signed, bit 8 is the sign: 0x1FF gives -1, while 0x0FF, with bit
  // 8 clear, gives 255.
  EXPECT_EQ(make_bit_field(0x1FF, 9)->length, 2);
  EXPECT_EQ(read_bit_field(make_bit_field(0x1FF, 9), 9), -1);
  EXPECT_EQ(read_ubit_field(make_bit_field(0x1FF, 9), 9), 0x1FFu);
  EXPECT_EQ(read_bit_field(make_bit_field(0x0FF, 9), 9), 255);
  EXPECT_EQ(read_ubit_field(make_bit_field(~uint64_t{0}, 64), 64), ~uint64_t{0});
  EXPECT_FALSE(error_pending());
}

// MBF stores the value as 0.1m × 2^(e-0x80), with e in the last byte and the sign in the top bit
// of the byte before. For example, 10 = 0.101b × 2^4, so e is 0x84. With the leading 1 implied,
// the mantissa's top byte is 0x20.
TEST_F(StringFunctions, MbfImagesMatchTheClassicLayout) {
  // 1.0 is exponent 0x81 with an empty mantissa; -0.5 sets the sign bit.
  EXPECT_EQ(text(make_single_mbf(1.0f)), std::string("\x00\x00\x00\x81", 4));
  EXPECT_EQ(text(make_single_mbf(-0.5f)), std::string("\x00\x00\x80\x80", 4));
  EXPECT_EQ(text(make_single_mbf(0.0f)), std::string(4, '\0'));
  EXPECT_EQ(text(make_double_mbf(10.0)), std::string("\x00\x00\x00\x00\x00\x00\x20\x84", 8));
  // The round trips span small and large magnitudes, up to 1.7e38 near the top of the single
  // range.
  for (double v : {1.0, -2.75, 3.14159265358979, 1e-30, -6.02e23, 1.7e38}) {
    EXPECT_EQ(read_double_mbf(make_double_mbf(v)), v) << v;
    float f = static_cast<float>(v);
    EXPECT_EQ(read_single_mbf(make_single_mbf(f)), f) << v;
  }
  EXPECT_FALSE(error_pending());
}
}  // namespace
