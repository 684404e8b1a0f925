// DATA, READ and RESTORE: every type, the dialect's number forms, RESTORE to
// a line, and the errors of bad items and of reading past the data.
#include <cmath>
#include <cstring>

#include "runtime/data/data_statements.h"
#include "tests/text/string_fixture.h"

using namespace basicrt::internal;

namespace {

using DataRead = StringTest;

DataItem item(int32_t line, const char* t, bool quoted = false) {
  return {line, t, static_cast<int32_t>(std::strlen(t)), static_cast<uint8_t>(quoted ? 1 : 0)};
}

// 100 DATA 12, -32768, 2147483647, 9007199254740993, 1.5, .1
// 110 DATA "HELLO, WORLD", "  padded  ",  spaced out  , , 2.5D-3
// 120 DATA &HFFFF, &O17, &H7FFFFFFF, 1E+2, 3#
TEST_F(DataRead, EveryTypeWithRestoreToALine) {
  const DataItem items[] = {
      item(100, "12"), item(100, "-32768"), item(100, "2147483647"), item(100, "9007199254740993"),
      item(100, "1.5"), item(100, ".1"),
      item(110, "HELLO, WORLD", true), item(110, "  padded  ", true), item(110, "  spaced out  "),
      item(110, ""), item(110, "2.5D-3"),
      item(120, "&HFFFF"), item(120, "&O17"), item(120, "&H7FFFFFFF"), item(120, "1E+2"), item(120, "3#")};
  data_table_set(items, static_cast<int32_t>(std::size(items)));
  EXPECT_EQ(data_read_integer(), 12);
  EXPECT_EQ(data_read_integer(), -32768);
  EXPECT_EQ(data_read_long(), 2147483647);
  EXPECT_EQ(data_read_int64(), 9007199254740993LL);  // exact, past a DOUBLE's digits
  EXPECT_EQ(data_read_single(), 1.5f);
  EXPECT_EQ(data_read_single(), 0.1f);  // rounded once, to SINGLE
  BasicString* s = string_new(0, false);
  data_read_string(s);
  EXPECT_EQ(text(s), "HELLO, WORLD");
  data_read_string(s);
  EXPECT_EQ(text(s), "  padded  ");
  data_read_string(s);
  EXPECT_EQ(text(s), "spaced out");
  EXPECT_EQ(data_read_double(), 0.0);  // an empty item
  EXPECT_EQ(data_read_double(), 2.5e-3);
  EXPECT_EQ(data_read_integer(), -1);
  EXPECT_EQ(data_read_integer(), 15);
  EXPECT_EQ(data_read_long(), 2147483647);
  EXPECT_EQ(data_read_extended(), 100.0L);
  EXPECT_EQ(data_read_double(), 3.0);
  EXPECT_EQ(take_error(), 0u);
  data_read_integer();
  EXPECT_EQ(take_error(), 4u);  // Out of DATA

  data_restore(110, true);  // RESTORE 110
  data_read_string(s);
  EXPECT_EQ(text(s), "HELLO, WORLD");
  data_restore(105, true);  // a line between: the next DATA line's items
  data_read_string(s);
  EXPECT_EQ(text(s), "HELLO, WORLD");
  data_restore(0, false);  // RESTORE
  data_read_string(s);  // a number read into a string is its text
  EXPECT_EQ(text(s), "12");
  data_restore(130, true);  // past the last DATA line
  data_read_double();
  EXPECT_EQ(take_error(), 4u);
  string_free(s);
  data_table_set(nullptr, 0);
}

TEST_F(DataRead, BadNumbersAndRanges) {
  struct Case {
    const char* text;
    bool quoted;
    int (*read)();
    uint32_t error;
  };
  auto integer = [] { return static_cast<int>(data_read_integer()); };
  auto single = [] { return static_cast<int>(data_read_single()); };
  const Case cases[] = {
      {"12AB", false, integer, 2},  {"HELLO", false, integer, 2}, {"1.2.3", false, single, 2},
      {"1E", false, single, 2},     {"-", false, integer, 2},     {".", false, single, 2},
      {"12", true, integer, 2},     {"&HG1", false, integer, 2},  {"&O8", false, integer, 2},
      {"1 2", false, integer, 2},   {"5%%", false, integer, 2},   {"32768", false, integer, 6},
      {"-32769", false, integer, 6}, {"32767.5", false, integer, 6}, {"1E39", false, single, 6},
      {"&H1FFFFFFFF", false, integer, 6}, {" 7 ", false, integer, 0}, {"+7", false, integer, 0},
      {"2.5", false, integer, 0},   {"1e-50", false, single, 0},
  };
  for (const Case& c : cases) {
    DataItem one = item(10, c.text, c.quoted);
    data_table_set(&one, 1);
    c.read();
    EXPECT_EQ(take_error(), c.error) << c.text;
  }
  DataItem half = item(10, "2.5");
  data_table_set(&half, 1);
  EXPECT_EQ(data_read_integer(), 2);  // ties to even
  long double v = 0;
  EXPECT_EQ(data_number("1.5D+3", 6, &v), 0);
  EXPECT_EQ(v, 1500.0L);
  EXPECT_EQ(data_number("1E99999", 7, &v), 6);
  EXPECT_EQ(take_error(), 0u);  // data_number itself raises nothing
  data_table_set(nullptr, 0);
}

}  // namespace
