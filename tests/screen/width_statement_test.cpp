// WIDTH on text screens, palette graphics screens and 32-bit and 256-colour
// screens: the screen that results (mode, size, font, page size), the
// values that are error 5 and change nothing, and the printer's width.
#include <tuple>
#include <utility>

#include "runtime/screen/printer_page.h"
#include "runtime/screen/width_statement.h"
#include "screen_fixture.h"

using namespace basicrt::internal;

using WidthStatement = ScreenTest;

namespace {

// Bits of set_width's last argument saying which of columns and rows were given; a mask of 0 is
// refused with error 5.
constexpr uint32_t COLUMNS = 1, ROWS = 2;

TEST_F(WidthStatement, TextAndPaletteScreensTakeTheSizeAsked) {
  struct Case {
    int32_t mode;  // SCREEN before WIDTH
    int32_t columns, rows;
    uint32_t given;
    bool illegal;
    int32_t new_mode, width, height, font;  // the screen afterwards (width and height in cells on text)
    // Two bytes per cell, so an 80 x 43 page lies 6880 bytes after page 0, while the 40 x 25 and
    // 80 x 25 pages lie 2048 and 4096 apart, past their 2000 and 4000 bytes.
    int64_t page_bytes;                     // text: distance of page 1 from page 0; 0 = not checked
  } cases[] = {
      {0, 40, 0, COLUMNS, false, 0, 40, 25, 17, 2048},
      {0, 100, 0, COLUMNS, false, 0, 100, 25, 16, 5000},
      {0, 80, 50, COLUMNS | ROWS, false, 0, 80, 50, 8, 8000},
      {0, 0, 43, ROWS, false, 0, 80, 43, 14, 6880},
      {0, 40, 50, COLUMNS | ROWS, false, 0, 40, 50, 9, 4000},
      {0, 80, 25, COLUMNS | ROWS, false, 0, 80, 25, 16, 4096},
      {0, 0, 0, 0, true, 0, 80, 25, 16, 0},
      {0, 0, 0, COLUMNS, true, 0, 80, 25, 16, 0},
      {0, 80, -1, COLUMNS | ROWS, true, 0, 80, 25, 16, 0},
      {0, WIDTH_MAX_CELLS + 1, 0, COLUMNS, true, 0, 80, 25, 16, 0},
      {0, 100000, 100000, COLUMNS | ROWS, true, 0, 80, 25, 16, 0},
      {12, 80, 60, COLUMNS | ROWS, false, 12, 640, 480, 8, 0},   // keeps the screen, font 8
      {12, 80, 30, COLUMNS | ROWS, false, 12, 640, 480, 16, 0},
      {12, 80, 25, COLUMNS | ROWS, false, 0, 80, 25, 16, 4096},  // no font fits: a text screen
      {12, 40, 0, COLUMNS, false, 0, 40, 25, 17, 2048},
      {12, 100, 0, COLUMNS, true, 12, 640, 480, 16, 0},
      {12, 80, 24, COLUMNS | ROWS, true, 12, 640, 480, 16, 0},
      {9, 80, 43, COLUMNS | ROWS, false, 9, 640, 350, 8, 0},
      {9, 0, 43, ROWS, false, 9, 640, 350, 8, 0},
      {13, 40, 25, COLUMNS | ROWS, false, 13, 320, 200, 8, 0},
      {13, 0, 50, ROWS, false, 0, 40, 50, 9, 4000},
  };
  // Each case gets its own SetUp and TearDown, so it starts from the fixture's fresh 80 x 25 text
  // screen.
  for (const Case& c : cases) {
    SetUp();
    if (c.mode != 0) screen_select(c.mode, 0, 0, 0, 0, 1);
    if (c.mode == 12 && c.rows == 30) set_width(0, 80, 60, COLUMNS | ROWS);  // from font 8 back to 16
    ASSERT_EQ(pending_error(), 0u);
    uint32_t before = page_table[0];
    int32_t font_before = dest_image->font;
    // Marks a pixel of a graphics page so the check below can tell whether WIDTH cleared the page.
    if (!dest_image->text_mode) dest_image->pixels[0] = 1;
    set_width(0, c.columns, c.rows, c.given);
    std::string label = "SCREEN " + std::to_string(c.mode) + ": WIDTH " + std::to_string(c.columns) + ", " +
                        std::to_string(c.rows);
    EXPECT_EQ(pending_error(), c.illegal ? 5u : 0u) << label;
    const ImageRecord* im = dest_image;
    EXPECT_EQ(im->mode, c.new_mode) << label;
    EXPECT_EQ(im->width, c.width) << label;
    EXPECT_EQ(im->height, c.height) << label;
    EXPECT_EQ(im->font, c.font) << label;
    // Whatever screen results, both writing and display go to its page 0.
    EXPECT_EQ(dest_index, page_table[0]) << label;
    EXPECT_EQ(display_index.load(), page_table[0]) << label;
    if (c.page_bytes != 0) {
      EXPECT_EQ(image_record(page_table[1])->pixels - image_record(page_table[0])->pixels, c.page_bytes) << label;
    }
    // This applies only to a graphics screen that kept its mode: the same page record stays, and
    // its pixels survive unless the font changed.
    if (c.new_mode == c.mode && c.mode != 0) {
      EXPECT_EQ(page_table[0], before) << label << ": the same screen";
      EXPECT_EQ(im->pixels[0], c.illegal || c.font == font_before ? 1 : 0)
          << label << ": cleared only when the font changed";
      // A refused WIDTH on SCREEN 12 keeps font 16, and 480 / 16 gives 30 rows; SCREEN 9 with font
      // 8 gives 350 / 8 = 43.
      EXPECT_EQ(image_text_rows(im), c.illegal ? 30 : c.rows) << label;
    }
    clear_error();
    TearDown();
  }
  // Sets the fixture up once more, since the last case's TearDown has already run and the test
  // framework calls TearDown again after the body.
  SetUp();
}

TEST_F(WidthStatement, GraphicsFontChangeFreesUpperPages) {
  screen_select(12, 0, 0, 0, 0, 1);
  uint32_t page1 = page_image(1);
  ASSERT_NE(page1, 0u);
  screen_select(0, 0, 1, 1, 0, 4 | 8);  // page 1 shown and written
  ASSERT_EQ(display_index.load(), page1);
  // Font 8 on screen 12 frees page 1 and sends display and writing back to page 0, though page 1
  // held both before.
  set_width(0, 80, 60, COLUMNS | ROWS);
  EXPECT_EQ(pending_error(), 0u);
  EXPECT_EQ(page_table[1], 0u) << "page 1 is made again on its next use";
  EXPECT_EQ(display_index.load(), page_table[0]);
  EXPECT_EQ(dest_index, page_table[0]);
  EXPECT_EQ(dest_image->font, 8);
  EXPECT_EQ(dest_image->coord_mode, 0);
}

TEST_F(WidthStatement, TrueColourAndByteImagesAreResized) {
  for (int32_t mode : {32, 256}) {
    SetUp();
    // A 320 x 200 image of depth 32 or 256 serves as the screen, and it has a page 1 of its own.
    ImageHandle screen = new_image(320, 200, mode, true);
    screen_select(screen, 0, 0, 0, 0, 1);
    // These colours must survive the resize, as checked below.
    dest_image->foreground = mode == 32 ? 0xFF102030u : 9;
    dest_image->background = mode == 32 ? 0xFF405060u : 2;
    ASSERT_NE(page_image(1), 0u);
    ASSERT_EQ(dest_image->font, 16);
    // 80 x 30 cells of the 8 x 16 font give 640 x 480 pixels.
    set_width(0, 80, 30, COLUMNS | ROWS);
    EXPECT_EQ(pending_error(), 0u);
    EXPECT_EQ(dest_image->width, 640);
    EXPECT_EQ(dest_image->height, 480);
    EXPECT_EQ(dest_image->font, 16);
    EXPECT_EQ(dest_image->foreground, mode == 32 ? 0xFF102030u : 9u);
    EXPECT_EQ(dest_image->background, mode == 32 ? 0xFF405060u : 2u);
    EXPECT_EQ(page_table[1], 0u);
    // The last byte of the 640 x 480 buffer, at bytes_per_pixel per pixel, reads zero after the
    // resize.
    EXPECT_EQ(dest_image->pixels[640 * 480 * dest_image->bytes_per_pixel - 1], 0);
    // Ten rows of font 16 give 160 pixel rows.
    set_width(0, 0, 10, ROWS);  // columns kept
    EXPECT_EQ(dest_image->width, 640);
    EXPECT_EQ(dest_image->height, 160);
    // Sizes beyond the limits are refused before anything is computed or allocated.
    for (auto [c, r] : {std::pair{100000, 100000}, {WIDTH_MAX_CELLS, WIDTH_MAX_CELLS}, {8192, 1}}) {
      set_width(0, c, r, COLUMNS | ROWS);
      EXPECT_EQ(pending_error(), 5u) << c << " x " << r;
      clear_error();
      EXPECT_EQ(dest_image->width, 640);
      EXPECT_EQ(dest_image->height, 160);
    }
    TearDown();
  }
  // As in the test above, this pairs the framework's closing TearDown with a SetUp.
  SetUp();
}

TEST_F(WidthStatement, ThePrinterTakesColumnsAlone) {
  int32_t before = printer_width;
  set_width(2, 100, 0, COLUMNS);
  EXPECT_EQ(printer_width, 100);
  // Refused: 256 columns, 0 columns, rows given in any form, and device 3; none of them changes
  // printer_width.
  for (auto [device, columns, given] : {std::tuple{2, 256, COLUMNS}, {2, 0, COLUMNS}, {2, 50, COLUMNS | ROWS},
                                        {2, 50, ROWS}, {3, 50, COLUMNS}}) {
    set_width(device, columns, 10, given);
    EXPECT_EQ(pending_error(), 5u) << device << " " << columns;
    clear_error();
  }
  EXPECT_EQ(printer_width, 100);
  // printer_width is global and the fixture does not reset it.
  printer_width = before;
}

}  // namespace
