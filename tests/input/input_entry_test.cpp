// The entries of an INPUT line: splitting at commas and quotes, and each
// entry checked and stored by its variable's type code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/basic_string.h"
#include "runtime/input/input_entry.h"

using namespace basicrt::internal;

namespace {

// A type code holds the variable's width in bits, with INPUT_UNSIGNED and INPUT_FLOAT as flags.
// Width 256 is the extended float, which stored() reads as long double.
constexpr uint32_t U = INPUT_UNSIGNED;
constexpr uint32_t F = INPUT_FLOAT;
constexpr uint32_t SNG = F | 32, DBL = F | 64, EXT = F | 256;

// split_input_line gets count, the number of variables, and fills at most 8 spans. A returned
// count of zero or less gives an empty vector, which the table below treats as an invalid line.
std::vector<std::string> split(const std::string& line, int32_t count, bool whole = false) {
  EntrySpan spans[8];
  int32_t n = split_input_line(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int32_t>(line.size()),
                               count, whole, spans);
  std::vector<std::string> out;
  for (int32_t i = 0; i < n; ++i) out.push_back(line.substr(spans[i].start, spans[i].length));
  return out;
}

TEST(InputEntry, LinesSplitAtCommasOutsideQuotes) {
  using V = std::vector<std::string>;
  // The empty line with one variable yields one empty entry, not an invalid line.
  struct Case {
    const char* line;
    int32_t count;
    bool whole;
    V entries;  // empty: the line is invalid
  } cases[] = {
      {"", 1, false, {""}},
      {"3,4", 2, false, {"3", "4"}},
      {"3,4,", 2, false, {}},          // a comma after the last variable's entry
      {"3,", 1, false, {}},
      {",", 2, false, {"", ""}},
      {"\"a,b\"", 1, false, {"a,b"}},
      {"\"a,b\",c", 2, false, {"a,b", "c"}},
      {"\"ab", 1, false, {"ab"}},      // still open while typing
      {"\"\"", 1, false, {""}},
      {"\"ab\"x", 1, false, {}},       // only a comma may follow the closing quote
      {"\"ab\",", 1, false, {}},
      {"a\"b\"", 1, false, {"a\"b\""}},  // a quote inside an entry is an ordinary character
      {"x,\"y", 2, false, {"x", "y"}},
      {"a,\"b\"", 1, true, {"a,\"b\""}},  // LINE INPUT keeps commas and quotes
  };
  for (const Case& c : cases) EXPECT_EQ(split(c.line, c.count, c.whole), c.entries) << c.line;
}

// The stored value written out, for comparison with the expected text.
std::string stored(uint32_t type, const void* storage) {
  // Floats are printed with 9, 17 and 18 significant digits, so the stored value can be compared
  // as text.
  char out[64];
  uint32_t width = type & INPUT_WIDTH_MASK;
  if (type & F) {
    if (width == 32) std::snprintf(out, sizeof out, "%.9g", *static_cast<const float*>(storage));
    if (width == 64) std::snprintf(out, sizeof out, "%.17g", *static_cast<const double*>(storage));
    if (width == 256) std::snprintf(out, sizeof out, "%.18Lg", *static_cast<const long double*>(storage));
    return out;
  }
  // Integers are copied into a zeroed 64-bit word. For signed types, shifting left by 64 - width
  // and then arithmetically right sign-extends: 16-bit 0xFFFF becomes -1 and 0x7FFF stays 32767.
  // Unsigned values are printed unchanged.
  uint64_t bits = 0;
  std::memcpy(&bits, storage, width / 8);
  if (type & U) return std::to_string(bits);
  int64_t value = width == 64 ? static_cast<int64_t>(bits)
                              : static_cast<int64_t>(bits << (64 - width)) >> (64 - width);
  return std::to_string(value);
}

TEST(InputEntry, EntriesAreCheckedAndStoredByType) {
  // tiny_single is 1E-44 written out in full, and the table expects it stored as the subnormal
  // float 9.80908925e-45. too_tiny_single is zero written with 44 fractional zeros, and the table
  // expects it refused.
  const std::string tiny_single = "0." + std::string(43, '0') + "1";   // 43 leading zeros
  const std::string too_tiny_single = "0." + std::string(44, '0');
  // Rows show these rules: a lone "-" gives 0 for signed types but is refused for unsigned ones.
  // &HFFFF wraps to -1 in 16 bits, while &H0FFFF, with five digits, is refused. A SINGLE refuses
  // the D exponent that DOUBLE accepts.
  struct Case {
    uint32_t type;
    std::string text;
    const char* value;  // null: refused
  } cases[] = {
      // 16-bit integers, the edge cases of the editor
      {16, "", "0"}, {16, "12", "12"}, {16, "12x", nullptr}, {16, "32767", "32767"},
      {16, "32768", nullptr}, {16, "-32768", "-32768"}, {16, "-32769", nullptr}, {16, "00", nullptr},
      {16, "0", "0"}, {16, "-0", "0"}, {16, "-", "0"}, {16, "+1", nullptr}, {16, " 1", nullptr},
      {16, "1.5", nullptr}, {16, "1E2", nullptr},
      {16, "&", "0"}, {16, "&H", "0"}, {16, "&o", "0"}, {16, "&HFFFF", "-1"}, {16, "&hff", "255"},
      {16, "&H0FFFF", nullptr}, {16, "&HG", nullptr}, {16, "&O177777", "-1"}, {16, "&O277777", nullptr},
      {16, "&O0000001", nullptr}, {16, "&O8", nullptr}, {16, "&X1", nullptr}, {16, "&1", nullptr},
      // other widths, signed and unsigned
      {8, "127", "127"}, {8, "128", nullptr}, {8, "-128", "-128"}, {8, "&HFF", "-1"}, {8, "&H100", nullptr},
      {8, "&O377", "-1"}, {8, "&O400", nullptr},
      {U | 8, "255", "255"}, {U | 8, "256", nullptr}, {U | 8, "-", nullptr}, {U | 8, "-1", nullptr},
      {U | 16, "65535", "65535"}, {U | 16, "65536", nullptr},
      {32, "2147483647", "2147483647"}, {32, "2147483648", nullptr}, {32, "-2147483648", "-2147483648"},
      {32, "&HFFFFFFFF", "-1"}, {32, "&H1FFFFFFFF", nullptr}, {32, "&O37777777777", "-1"},
      {U | 32, "4294967295", "4294967295"}, {U | 32, "4294967296", nullptr},
      // 64 bits: all eight bytes are written, and the range is exact
      {64, "4294967296", "4294967296"}, {64, "9223372036854775807", "9223372036854775807"},
      {64, "9223372036854775808", nullptr}, {64, "-9223372036854775808", "-9223372036854775808"},
      {64, "-9223372036854775809", nullptr}, {64, "99999999999999999999", nullptr},
      {64, "&HFFFFFFFFFFFFFFFF", "-1"}, {64, "&H10000000000000000", nullptr},
      {64, "&O1777777777777777777777", "-1"}, {64, "&O2000000000000000000000", nullptr},
      {U | 64, "18446744073709551615", "18446744073709551615"}, {U | 64, "18446744073709551616", nullptr},
      // SINGLE
      {SNG, "", "0"}, {SNG, "-", "0"}, {SNG, "1.5", "1.5"}, {SNG, "1.5D3", nullptr}, {SNG, "1.5E3", "1500"},
      {SNG, "1.5e3", "1500"}, {SNG, "1.2.", nullptr}, {SNG, "1.2345678", "1.23456776"},
      {SNG, "1.23456789", nullptr}, {SNG, "123456789", "123456792"}, {SNG, "1.", "1"}, {SNG, "-0.", "-0"},
      {SNG, "0", "0"}, {SNG, "05", nullptr}, {SNG, "0E1", nullptr}, {SNG, "0.5", "0.5"}, {SNG, ".5", "0.5"},
      {SNG, "1E", "1"}, {SNG, "1E-", "1"}, {SNG, "1E+", "1"}, {SNG, "1E0", "1"}, {SNG, "1E05", nullptr},
      {SNG, "1.E5", nullptr}, {SNG, "0.0E1", nullptr}, {SNG, "1x", nullptr}, {SNG, "1E5-", nullptr},
      {SNG, "3.402823E38", "3.40282306e+38"}, {SNG, "3.4028239E38", nullptr}, {SNG, "1E39", nullptr},
      {SNG, "1.5E-45", "1.40129846e-45"}, {SNG, "1.4E-45", nullptr}, {SNG, "1E-46", nullptr},
      {SNG, tiny_single, "9.80908925e-45"}, {SNG, too_tiny_single, nullptr},
      {SNG, "&HFF", "255"}, {SNG, "&HFFFFFFFFFFFFFFFF", "1.84467441e+19"},
      // DOUBLE and the extended float
      {DBL, "1.5D3", "1500"}, {DBL, "1.5d-1", "0.14999999999999999"},
      {DBL, "1.79769313E308", "1.79769313e+308"}, {DBL, "1.79769314E308", nullptr},
      {DBL, "1E309", nullptr}, {DBL, "1.234567890123456", "1.234567890123456"},
      {DBL, "1.2345678901234567", nullptr},
      {EXT, "1E400", "1e+400"}, {EXT, "1D4000", "1e+4000"}, {EXT, "1E5000", nullptr},
  };
  for (const Case& c : cases) {
    const auto* text = reinterpret_cast<const uint8_t*>(c.text.data());
    auto length = static_cast<int32_t>(c.text.size());
    // Numeric types pass no string target, so nullptr stands for the string argument.
    bool valid = entry_valid(text, length, c.type, nullptr);
    EXPECT_EQ(valid, c.value != nullptr) << c.text << " type " << std::hex << c.type;
    if (!valid || c.value == nullptr) continue;
    // The 16 aligned bytes hold any stored width, including long double. The 0xA5 fill shows any
    // byte written beyond the variable.
    alignas(16) uint8_t storage[16];
    std::memset(storage, 0xA5, sizeof storage);
    entry_store(text, length, c.type, storage);
    EXPECT_EQ(stored(c.type, storage), c.value) << c.text << " type " << std::hex << c.type;
    uint32_t width = c.type & INPUT_WIDTH_MASK;
    // Integers are checked for stray bytes and floats are not, because the long double of EXT may
    // write bytes beyond its value's width.
    if (!(c.type & F)) {
      for (uint32_t i = width / 8; i < sizeof storage; ++i) ASSERT_EQ(storage[i], 0xA5) << "wrote past the variable";
    }
  }
}

TEST(InputEntry, FixedLengthStringsRefuseLongerEntries) {
  strings_init();
  uint8_t storage[3];
  // string_fixed_view makes a 3-byte fixed-length string over storage. It refuses entries longer
  // than 3, while the plain string takes any length.
  BasicString* fixed = string_fixed_view(storage, 3, false);
  BasicString* plain = string_new(0, false);
  const uint8_t* abcd = reinterpret_cast<const uint8_t*>("abcd");
  EXPECT_TRUE(entry_valid(abcd, 3, INPUT_STRING, fixed));
  EXPECT_FALSE(entry_valid(abcd, 4, INPUT_STRING, fixed));
  EXPECT_TRUE(entry_valid(abcd, 4, INPUT_STRING, plain));
  // Storing 2 bytes into the fixed string pads the rest with a space. entry_clear fills it
  // entirely with spaces but empties the plain string to length 0.
  entry_store(abcd, 2, INPUT_STRING, fixed);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(storage), 3), "ab ");
  entry_store(abcd, 4, INPUT_STRING, plain);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(plain->data), plain->length), "abcd");
  entry_clear(INPUT_STRING, fixed);
  entry_clear(INPUT_STRING, plain);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(storage), 3), "   ");
  EXPECT_EQ(plain->length, 0);
  string_free(fixed);
  string_free(plain);
}

TEST(InputEntry, TypeCodesTheEditorKnows) {
  // Valid codes include the whole-line and not-cleared flags on top of a base type.
  for (uint32_t t : {8u, 16u, 32u, 64u, U | 8, U | 64, SNG, DBL, EXT, INPUT_STRING, INPUT_STRING | INPUT_WHOLE_LINE,
                     16u | INPUT_NOT_CLEARED})
    EXPECT_TRUE(input_type_valid(t)) << std::hex << t;
  // Refused codes: no width (0), widths other than 8, 16, 32 or 64 for integers, 256 without the
  // float flag, float widths 16 and 128, and the float flag alone.
  for (uint32_t t : {0u, 12u, 128u, 256u, F | 16, F | 128, F})
    EXPECT_FALSE(input_type_valid(t)) << std::hex << t;
}

}  // namespace
