/*
 * Checks PRINT, LOCATE and CLS on the fixture's 80 x 25 text screen and on SCREEN 12, and the
 * built-in glyph and code page tables. A text cell is 16 bits, with the attribute in the high byte
 * and the character in the low byte. print_string, locate_cursor, view_print and clear_screen all
 * move print_row, print_column and wrap_pending on dest_image, which each test reads back.
 */
#include "runtime/images/font_table.h"
#include "runtime/screen/text_cursor.h"
#include "runtime/screen/text_output.h"
#include "runtime/text/code_page.h"
#include "screen_fixture.h"

using namespace basicrt::internal;

using TextOutputTest = ScreenTest;

namespace {
// Takes the low bytes of a 1-based row's cells, dropping the attributes, and trims trailing spaces
// so an untouched row reads as empty.
std::string row_text(const ImageRecord* im, int row) {
  std::string s;
  for (int c = 1; c <= im->width; ++c)
    s += static_cast<char>(reinterpret_cast<const uint16_t*>(im->pixels)[(row - 1) * im->width + c - 1] & 0xFF);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
}  // namespace

TEST_F(TextOutputTest, PrintFillsCellsWithColours) {
  // 0x14 is 16 + 4: the 16 becomes the blink bit 0x80, background 1 gives 0x10 and colour 4 the
  // low bits, so each cell's attribute is 0x94.
  dest_image->foreground = 0x14;  // blinking red
  dest_image->background = 1;
  print_string(text("Hi"), true);
  EXPECT_EQ(cell(dest_image, 1, 1), (0x94 << 8) | 'H');
  EXPECT_EQ(cell(dest_image, 1, 2), (0x94 << 8) | 'i');
  EXPECT_EQ(dest_image->print_row, 2);
  EXPECT_EQ(dest_image->print_column, 1);
}

TEST_F(TextOutputTest, LineEndingAtTheLastColumnWrapsOnce) {
  std::string full(80, 'x');
  print_string(text(full), false);
  // Eighty characters leave the position at column 80 with a wrap pending, while cursor_row and
  // cursor_column already report where the next character goes.
  EXPECT_EQ(dest_image->wrap_pending, 1);
  EXPECT_EQ(dest_image->print_row, 1);
  EXPECT_EQ(dest_image->print_column, 80);
  EXPECT_EQ(cursor_row(), 2);
  EXPECT_EQ(cursor_column(), 1);
  // The line end only takes up the pending wrap, so the position moves to row 2, not row 3.
  print_string(text(""), true);
  EXPECT_EQ(dest_image->print_row, 2);
  EXPECT_EQ(dest_image->wrap_pending, 0);

  locate_cursor(5, 1, 0, 0, 0, 3);
  // The wrap is taken when the 81st character arrives, so yz lands on row 6.
  print_string(text(full + "yz"), false);  // more text on the same PRINT
  EXPECT_EQ(row_text(dest_image, 5), full);
  EXPECT_EQ(row_text(dest_image, 6), "yz");
  EXPECT_EQ(dest_image->print_column, 3);
}

TEST_F(TextOutputTest, BottomOfTheWindowScrollsAndKeepsTheLastRow) {
  locate_cursor(25, 1, 0, 0, 0, 3);  // the row below the window is allowed
  ASSERT_EQ(pending_error(), 0u);
  print_string(text("status"), false);
  locate_cursor(1, 1, 0, 0, 0, 3);
  print_string(text("first"), true);
  print_string(text("second"), true);
  locate_cursor(24, 1, 0, 0, 0, 3);
  // Ending a line on row 24, the window's last row, scrolls rows 1 to 24 up by one, and "first" is
  // lost; row 25, outside the window, keeps "status".
  print_string(text("last"), true);
  EXPECT_EQ(row_text(dest_image, 1), "second");
  EXPECT_EQ(row_text(dest_image, 23), "last");
  EXPECT_EQ(row_text(dest_image, 24), "");
  EXPECT_EQ(row_text(dest_image, 25), "status");
  EXPECT_EQ(dest_image->print_row, 24);

  view_print(3, 5, true);
  // a, b and c fill rows 3 to 5; d needs a fourth row, so the window scrolls and a drops out.
  print_string(text("a\rb\rc\rd"), false);
  EXPECT_EQ(row_text(dest_image, 3), "b");
  EXPECT_EQ(row_text(dest_image, 5), "d");
  EXPECT_EQ(row_text(dest_image, 2), "");
  EXPECT_EQ(row_text(dest_image, 6), "");
}

TEST_F(TextOutputTest, ControlCharactersMoveTheCursor) {
  locate_cursor(2, 3, 0, 0, 0, 3);
  // The tab fills columns 3 to 8 with spaces up to the tab stop at column 9, where the bar goes.
  print_string(text("\t|"), false);
  EXPECT_EQ(row_text(dest_image, 2), "        |");
  EXPECT_EQ(dest_image->print_column, 10);
  print_string(text("\x1e\x1d\x1dQ"), false);  // up, left, left
  EXPECT_EQ(cell(dest_image, 1, 8) & 0xFF, 'Q');
  print_string(text("\x0b"), false);  // home
  EXPECT_EQ(dest_image->print_row, 1);
  EXPECT_EQ(dest_image->print_column, 1);
  // Mode 2 prints the carriage return as glyph 13 without moving the cursor; the fixture never
  // resets this mode, so it is set back at once.
  set_control_chars(2);
  print_string(text("\r"), false);
  set_control_chars(0);
  EXPECT_EQ(cell(dest_image, 1, 1) & 0xFF, 13);
  EXPECT_EQ(dest_image->print_row, 1);
  print_string(text("\x0c"), false);  // form feed clears
  EXPECT_EQ(row_text(dest_image, 1), "");
}

TEST_F(TextOutputTest, LocateChecksItsArguments) {
  locate_cursor(3, 0, 0, 0, 0, 3);
  EXPECT_EQ(pending_error(), 5u);
  EXPECT_EQ(dest_image->print_row, 1);
  clear_error();
  locate_cursor(26, 1, 0, 0, 0, 3);  // not the start-up screen
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  locate_cursor(0, 0, 1, 2, 40, 28);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  locate_cursor(0, 0, 1, 2, 7, 28);
  EXPECT_EQ(image_record(page_table[3])->cursor_visible, 1);
  EXPECT_EQ(image_record(page_table[3])->cursor_end, 7);
}

TEST_F(TextOutputTest, LocateBelowTheStartScreenMakesItEightyByFifty) {
  print_string(text("kept"), false);
  // With initial_screen set, a row past 25 remakes the screen as 80 x 50 with font 8, keeping its
  // text.
  initial_screen = 1;
  locate_cursor(40, 2, 0, 0, 0, 3);
  ASSERT_EQ(pending_error(), 0u);
  EXPECT_EQ(dest_image->height, 50);
  EXPECT_EQ(dest_image->font, 8);
  EXPECT_EQ(row_text(dest_image, 1), "kept");
  EXPECT_EQ(dest_image->print_row, 40);
  EXPECT_EQ(initial_screen, 0);
}

TEST_F(TextOutputTest, ClearScreenForms) {
  print_string(text("x"), false);
  clear_screen(0, 1, 2);
  // A space with attribute 0x17: background 1 over foreground 7.
  EXPECT_EQ(cell(dest_image, 1, 1), 0x1720);
  EXPECT_EQ(dest_image->print_column, 1);

  screen_select(12, 0, 0, 0, 0, 1);
  ImageRecord* im = dest_image;
  clear_screen(0, 16, 2);  // beyond 16 colours
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  // Screen 12 has one byte per pixel; painting all of them 5 shows which rows CLS clears.
  memset(im->pixels, 5, static_cast<size_t>(im->width) * im->height);
  view_print(2, 3, true);
  clear_screen(2, 0, 1);  // the text window only: pixel rows 16 to 47
  EXPECT_EQ(im->pixels[15 * 640], 5);
  EXPECT_EQ(im->pixels[16 * 640], 0);
  EXPECT_EQ(im->pixels[47 * 640 + 639], 0);
  EXPECT_EQ(im->pixels[48 * 640], 5);
  clear_screen(3, 0, 1);
  EXPECT_EQ(pending_error(), 5u);
}

TEST_F(TextOutputTest, GraphicsScreenDrawsBuiltInGlyphs) {
  screen_select(12, 0, 0, 0, 0, 1);
  ImageRecord* im = dest_image;
  im->foreground = 14;
  im->background = 1;
  locate_cursor(2, 3, 0, 0, 0, 3);
  print_string(text("A"), false);
  // A 16-row glyph is 128 bytes, one per pixel, and with 8 x 16 cells, cell (2, 3) starts at pixel
  // (16, 16).
  const uint8_t* glyph = font16_glyphs + 'A' * 128;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(im->pixels[(16 + y) * 640 + 16 + x], glyph[y * 8 + x] ? 14 : 1) << x << "," << y;
  EXPECT_EQ(im->pixels[16 * 640 + 24], 0);  // next cell untouched
  EXPECT_EQ(cursor_column(), 4);
}

TEST_F(TextOutputTest, BuiltInGlyphsAreCodePage437) {
  // A few shapes that only code page 437 has in these places.
  const uint8_t* block = font16_glyphs + 219 * 128;
  for (int i = 0; i < 128; ++i) ASSERT_EQ(block[i], 255);
  const uint8_t* heart = font8_glyphs + 3 * 64;
  EXPECT_EQ(heart[1 * 8 + 0], 255);  // 0x6C row: ##.##... ; 0xFE row
  EXPECT_EQ(heart[0 * 8 + 0], 0);
  int ink = 0;
  for (int i = 0; i < 128; ++i) ink += font16_glyphs[176 * 128 + i] != 0;
  EXPECT_GT(ink, 20);  // light shade
  EXPECT_LT(ink, 50);
  EXPECT_EQ(code_page_table[227], 0x03C0);  // pi
  EXPECT_EQ(code_page_table[1], 0x263A);
  EXPECT_EQ(code_page_table[255], 0x0020);
}
