// The function-key line: labels defined with KEY n, shown by KEY ON on the
// last row of page 0 (text cells read back; pixels on a graphics screen with
// a built-in font and with a TrueType font), KEY OFF, KEY LIST, the label
// limit and the key-trap definitions.
#include <string>
#include <vector>

#include "runtime/core/events.h"
#include "runtime/images/font_table.h"
#include "runtime/screen/key_line.h"
#include "runtime/screen/text_cursor.h"
#include "runtime/screen/text_output.h"
#include "screen_fixture.h"

using namespace basicrt::internal;

namespace {

class KeyLine : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Blanks keys 1 to 10 and also 30 and 31, which KEY LIST shows as F11 and F12, then turns the
    // line off, so no labels carry over between tests.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 30, 31}) key_define(n, text(""));
    key_line_set(0);
  }
  void TearDown() override {
    key_line_set(0);
    ScreenTest::TearDown();
  }
  // The low byte of each text cell is the character; columns are counted from 1.
  static std::string row_characters(const ImageRecord* im, int row) {
    std::string s;
    for (int c = 1; c <= im->width; ++c) s += static_cast<char>(cell(im, row, c) & 0xFF);
    return s;
  }
  static std::string row_attributes(const ImageRecord* im, int row, int first, int count) {
    std::string s;
    // The high byte is the attribute: 0x70 becomes 'R' (reverse), 0x07 becomes 'n' (normal), and
    // anything else becomes '?'.
    for (int c = first; c < first + count; ++c) s += (cell(im, row, c) >> 8) == 0x70 ? 'R' : (cell(im, row, c) >> 8) == 0x07 ? 'n' : '?';
    return s;
  }
  // Pixels of the last text row of a graphics page that differ from its background.
  static int marked_pixels(const ImageRecord* im) {
    // The last text row spans the pixel rows from (rows - 1) * h up to rows * h, using the current
    // font's height.
    int h = font_table[im->font].height, rows = im->height / h, marked = 0;
    for (int y = (rows - 1) * h; y < rows * h; ++y)
      for (int x = 0; x < im->width; ++x) {
        // Palette pixels compare by index, and 32-bit pixels by RGB with alpha dropped.
        uint32_t v = im->bytes_per_pixel == 1 ? im->pixels[y * im->width + x] : pixel32(im, x, y) & 0xFFFFFF;
        if (v != (im->background & 0xFFFFFF)) ++marked;
      }
    return marked;
  }
};

TEST_F(KeyLine, KeyOnShowsTenLabelsOfEightColumnsOn80By25) {
  key_define(1, text("LIST"));
  // In the line, the label's carriage return shows as the byte 0x1B, as the expected row spells
  // out.
  key_define(2, text("RUN\r"));
  key_define(10, text("ABCDEFGHIJKLMNO"));  // 15 characters: cut at the slot's end
  key_define(30, text("ELEVEN"));
  // The cursor is put away from the last row so the test can check that KEY ON leaves it there.
  locate_cursor(5, 10, 0, 0, 0, 3);
  key_line_set(1);
  const ImageRecord* im = dest_image;
  std::string row = row_characters(im, 25);
  EXPECT_EQ(row.substr(0, 16), "1LIST   2RUN\x1b   ");
  EXPECT_EQ(row.substr(16, 8), "3       ") << "a key without label: its number alone";
  EXPECT_EQ(row.substr(72, 8), "10ABCDE ");
  // Each 8-column slot holds the number in normal video, the label field padded and reversed, then
  // one normal separator. Key 10's two digits leave five label columns (2 + 5 + 1 = 8), and a key
  // without a label stays all normal.
  EXPECT_EQ(row_attributes(im, 25, 1, 8), "nRRRRRRn") << "numbers in normal video, labels reversed";
  EXPECT_EQ(row_attributes(im, 25, 73, 8), "nnRRRRRn");
  EXPECT_EQ(row_attributes(im, 25, 17, 8), "nnnnnnnn");
  EXPECT_EQ(row.find("ELEVEN"), std::string::npos) << "keys 11 and 12 do not fit";
  EXPECT_EQ(dest_image->print_row, 5) << "the cursor is where it was";
  EXPECT_EQ(dest_image->print_column, 10);

  clear_screen(0, 0, 0);  // CLS keeps the line
  EXPECT_EQ(row_characters(dest_image, 25).substr(0, 5), "1LIST");
  key_line_set(0);
  EXPECT_EQ(row_characters(dest_image, 25), std::string(80, ' '));
}

TEST_F(KeyLine, ALabelChangeRedrawsAndSixteenCharactersAreIllegal) {
  key_line_set(1);
  key_define(1, text("AUTO"));
  EXPECT_EQ(row_characters(dest_image, 25).substr(0, 5), "1AUTO");
  // Sixteen characters are one more than the 15 allowed, so the definition is refused with error 5
  // before anything changes.
  key_define(1, text("ABCDEFGHIJKLMNOP"));
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  EXPECT_EQ(row_characters(dest_image, 25).substr(0, 5), "1AUTO") << "nothing changed";
  // These numbers are refused, unlike 1 to 10, the trap keys 15 and 29, and 30 and 31.
  for (int n : {0, 11, 14, 32, -1}) {
    key_define(n, text("x"));
    EXPECT_EQ(pending_error(), 5u) << n;
    clear_error();
  }
}

TEST_F(KeyLine, KeyListPrintsEveryKey) {
  key_define(1, text("LIST"));
  key_define(2, text("RUN\r"));
  key_define(31, text("TWELVE"));
  key_list();
  // Keys 30 and 31 list as F11 and F12. A name is padded to four columns before its label, and a
  // key with no label lists its name alone.
  std::vector<std::string> expected = {"F1  LIST", "F2  RUN", "F3", "F4", "F5", "F6", "F7", "F8", "F9",
                                       "F10", "F11", "F12 TWELVE"};
  for (size_t i = 0; i < expected.size(); ++i) {
    std::string row = row_characters(dest_image, static_cast<int>(i) + 1);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    EXPECT_EQ(row, expected[i]);
  }
  EXPECT_EQ(row_characters(dest_image, 2).substr(0, 8), "F2  RUN ") << "a carriage return lists as a space";
  EXPECT_EQ(row_characters(dest_image, 3).substr(0, 4), "F3  ");
}

TEST_F(KeyLine, KeyTrapDefinitionsSetScanCodeAndShiftMask) {
  // Three bytes: the first two together give shift mask 0x44 (0x04 | 0x40), and the last gives the
  // scan code.
  key_define(15, text(std::string("\x04\x40\x2E", 3)));
  EXPECT_EQ(key_events[15].scan_code, 0x2E);
  EXPECT_EQ(key_events[15].shift_mask, 0x44);
  // An empty definition resets both fields to 0.
  key_define(15, text(""));
  EXPECT_EQ(key_events[15].scan_code, 0);
  EXPECT_EQ(key_events[15].shift_mask, 0);
  // A single byte sets the scan code by itself.
  key_define(29, text("\x1E"));
  EXPECT_EQ(key_events[29].scan_code, 0x1E);
  EXPECT_EQ(pending_error(), 0u);
}

TEST_F(KeyLine, GraphicsScreensDrawTheLineInBothFontKinds) {
  int32_t proportional = load_font(text(kProportionalFont), 16, nullptr, false);
  // Only a handle above 31 is accepted as a loaded font.
  ASSERT_GT(proportional, 31);
  for (int kind = 0; kind < 2; ++kind) {
    // SetUp and TearDown are called by hand around each kind so both start with blank labels and
    // the line off. The final SetUp balances the TearDown the framework runs after the test.
    SetUp();
    if (kind == 0) {
      screen_select(12, 0, 0, 0, 0, 1);
    } else {
      ImageHandle page = new_image(640, 200, 32, true);
      screen_select(page, 0, 0, 0, 0, 1);
      select_font(proportional, 0, false);
    }
    key_define(1, text("LIST"));
    ImageRecord* im = dest_image;
    int32_t h = font_table[im->font].height, rows = im->height / h;
    key_line_set(1);
    EXPECT_GT(marked_pixels(im), 20) << "kind " << kind;
    int above = 0;  // the row above the line stays as it was
    for (int x = 0; x < im->width; ++x) {
      int y = (rows - 1) * h - 1;
      above += (im->bytes_per_pixel == 1 ? im->pixels[y * im->width + x] : pixel32(im, x, y) & 0xFFFFFF) != 0;
    }
    EXPECT_EQ(above, 0) << "kind " << kind;
    // Drawing the line leaves page 0 as the destination.
    EXPECT_EQ(dest_index, page_table[0]);
    key_line_set(0);
    EXPECT_EQ(marked_pixels(im), 0) << "kind " << kind << ": KEY OFF clears the row";
    TearDown();
  }
  SetUp();
}

}  // namespace
