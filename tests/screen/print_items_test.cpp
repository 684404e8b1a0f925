// TAB, SPC and WRITE on an 80-column text screen.
#include "runtime/screen/print_items.h"
#include "runtime/screen/printer_page.h"
#include "runtime/screen/text_cursor.h"
#include "runtime/screen/text_output.h"
#include "runtime/text/number_forms.h"
#include "screen_fixture.h"

using namespace basicrt::internal;

namespace {

using PrintItemsTest = ScreenTest;

// Text cells are 16-bit with the character in the low byte; trailing blanks are dropped, so an
// empty row compares as "".
std::string row_of(const ImageRecord* im, int row) {
  std::string s;
  for (int c = 1; c <= im->width; ++c) s += static_cast<char>(reinterpret_cast<const uint16_t*>(im->pixels)[(row - 1) * im->width + (c - 1)] & 0xFF);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST_F(PrintItemsTest, TabAndSpcWithinAndPastTheWidth) {
  struct Case {
    void (*items)();
    const char* row1;
    const char* row2;
  };
  // TAB to a column already passed moves to that column on the next line. Arguments above 80 wrap
  // by the width, and negative ones move nothing.
  const Case cases[] = {
      {[] { print_string(ScreenTest::text("AB"), false); print_tab(5); print_string(ScreenTest::text("C"), true); },
       "AB  C", ""},
      {[] { print_string(ScreenTest::text("ABCDEF"), false); print_tab(3); print_string(ScreenTest::text("D"), true); },
       "ABCDEF", "  D"},
      {[] { print_tab(85); print_string(ScreenTest::text("W"), true); }, "    W", ""},  // ((85 - 1) MOD 80) + 1
      {[] { print_tab(-7); print_string(ScreenTest::text("Z"), true); }, "Z", ""},
      {[] { print_string(ScreenTest::text("A"), false); print_spc(3); print_string(ScreenTest::text("B"), true); },
       "A   B", ""},
      {[] { print_string(ScreenTest::text("A"), false); print_spc(83); print_string(ScreenTest::text("B"), true); },
       "A   B", ""},  // 83 MOD 80
      {[] { print_spc(-2); print_string(ScreenTest::text("N"), true); }, "N", ""},
      {[] { write_item(string_write_form(ScreenTest::text("x,y")), false); write_item(number_write_integer(-3), false);
            // WRITE quotes strings, separates items with commas, and prints 0.5 without its
            // leading zero.
            write_item(number_write_single(0.5f), true); },
       "\"x,y\",-3,.5", ""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Each case starts from a cleared screen, with its text beginning at column 1 of row 1.
    clear_screen(0, 0, 0);
    cases[i].items();
    EXPECT_EQ(pending_error(), 0u) << "case " << i;
    EXPECT_EQ(row_of(dest_image, 1), cases[i].row1) << "case " << i;
    EXPECT_EQ(row_of(dest_image, 2), cases[i].row2) << "case " << i;
  }
}

// LPRINT keeps its own column on an 80-column line.
TEST_F(PrintItemsTest, PrinterColumnFollowsTabAndSpc) {
  // "AB" leaves the printer at column 3; TAB(5) moves it to 5, then SPC(3) to 8.
  print_to_printer(ScreenTest::text("AB"), false);  // LPRINT "AB"; TAB(5); SPC(3);
  lprint_tab(5);
  EXPECT_EQ(printer_position(0), 5);
  lprint_spc(3);
  EXPECT_EQ(printer_position(0), 8);
  lprint_tab(2);  // past column 2: column 2 of the next line
  EXPECT_EQ(printer_position(0), 2);
  lprint_tab(83);  // ((83 - 1) MOD 80) + 1
  EXPECT_EQ(printer_position(0), 3);
  // Ending the line with a new line puts the column back to 1.
  print_to_printer(empty_string, true);
  EXPECT_EQ(printer_position(0), 1);
  EXPECT_EQ(pending_error(), 0u);
}

}  // namespace
