// Screens of every kind driven with extreme values: VIEW, WINDOW, PSET,
// PRINT (with tabs and zones) and LOCATE either raise an error or clip, and
// never write outside an image (AddressSanitizer watches the storage) or hang.
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/graphics/point_statements.h"
#include "runtime/images/coordinates.h"
#include "runtime/images/font_table.h"
#include "runtime/screen/text_cursor.h"
#include "runtime/screen/text_output.h"
#include "screen_fixture.h"

using namespace basicrt::internal;

namespace {

class ScreenExtremes : public ScreenTest {
 protected:
  // A text screen of the given size, or an image of the given depth made the
  // destination with a built-in font.
  void text_screen(int columns, int rows) {
    requested_columns = columns;
    requested_rows = rows;
    requested_font = 16;
    screen_select(0, 0, 0, 0, 0, 1);
    ASSERT_EQ(pending_error(), 0u);
  }
  void image(int w, int h, int mode) {
    ImageHandle handle = new_image(w, h, mode, true);
    ASSERT_EQ(pending_error(), 0u);
    select_dest(handle);
    select_source(handle);
  }
  void graphics_screen(int mode) {
    screen_select(mode, 0, 0, 0, 0, 1);
    ASSERT_EQ(pending_error(), 0u);
  }
  static std::string row_text(const ImageRecord* im, int row) {
    std::string s;
    for (int c = 1; c <= im->width; ++c) s += static_cast<char>(cell(im, row, c) & 0xFF);
    return s;
  }
  std::vector<uint8_t> snapshot() const {
    const ImageRecord* im = dest_image;
    size_t bytes = static_cast<size_t>(im->width) * im->height * (im->text_mode ? 2 : im->bytes_per_pixel);
    return std::vector<uint8_t>(im->pixels, im->pixels + bytes);
  }
};

// A fill or a border on a text screen is error 5 and leaves every cell and
// the view as they were (they used to be written as 32-bit pixels, past the
// end of the cells).
TEST_F(ScreenExtremes, ViewWithFillOrBorderOnATextScreenIsRefused) {
  print_string(text("keep"), false);
  std::vector<uint8_t> before = snapshot();
  const int32_t clip_before = dest_image->clip_x2;
  for (uint32_t flags : {1u | 4u, 1u | 8u, 1u | 4u | 8u}) {
    set_view(79, 24, 79, 24, 1, 2, flags);
    EXPECT_EQ(pending_error(), 5u) << flags;
    clear_error();
    EXPECT_EQ(dest_image->clip_x2, clip_before) << "the view is unchanged";
  }
  EXPECT_EQ(snapshot(), before);
  set_view(79, 24, 79, 24, 0, 0, 1);  // a view without colours is accepted
  EXPECT_EQ(pending_error(), 0u);
}

// A tab at the last column of a screen whose width is no multiple of 8
// ends at the line's end: with ";" the new line stays pending, without it the
// text goes on at the next line.
TEST_F(ScreenExtremes, TabAtTheLastColumnOfAnOddWidthEnds) {
  text_screen(100, 25);
  ASSERT_EQ(dest_image->width, 100);
  locate_cursor(3, 98, 0, 0, 0, 3);
  print_string(text("ab\t"), false);
  EXPECT_EQ(dest_image->wrap_pending, 1);
  EXPECT_EQ(dest_image->print_row, 3);
  print_string(text("c"), true);
  EXPECT_EQ(row_text(dest_image, 4).substr(0, 2), "c ");
  locate_cursor(6, 99, 0, 0, 0, 3);
  print_string(text("x\ty"), true);
  EXPECT_EQ(row_text(dest_image, 7).substr(0, 2), "y ");

  image(1060, 600, 32);  // font 16: 132 columns of 8 pixels
  ASSERT_EQ(text_columns(dest_image), 132);
  locate_cursor(2, 131, 0, 0, 0, 3);
  print_string(text("z\t"), false);
  EXPECT_EQ(dest_image->wrap_pending, 1);
  EXPECT_EQ(pending_error(), 0u);
}

// PRINT , at the last column leaves the new line pending instead of
// scrolling at once.
TEST_F(ScreenExtremes, ZoneAtTheLastColumnLeavesTheNewLinePending) {
  locate_cursor(1, 1, 0, 0, 0, 3);
  print_string(text("top"), false);
  locate_cursor(24, 80, 0, 0, 0, 3);
  print_zone();
  EXPECT_EQ(dest_image->wrap_pending, 1);
  EXPECT_EQ(dest_image->print_row, 24);
  EXPECT_EQ(row_text(dest_image, 1).substr(0, 3), "top") << "nothing scrolled yet";
  print_string(text("next"), false);
  EXPECT_EQ(row_text(dest_image, 1).substr(0, 3), "   ") << "the text's own line scrolls";
  EXPECT_EQ(row_text(dest_image, 24).substr(0, 4), "next");
}

// Every statement with every extreme value on every kind of screen: an
// error (5 or none) and clipped drawing, never a write outside the image.
TEST_F(ScreenExtremes, ExtremeValuesOnEveryScreenKind) {
  const int32_t ints[] = {0, -1, 1, 79, 80, 639, 640, 65535, 65536, INT32_MAX, INT32_MIN};
  const float floats[] = {0.0f, -1.0f, 1e9f, -1e9f, 2147483648.0f, -2147483648.0f, 3e38f, -3e38f,
                          std::nanf(""), INFINITY, -INFINITY};
  struct Kind { int mode; int w, h; } kinds[] = {
      {0, 0, 0}, {1, 320, 200}, {2, 640, 200}, {12, 640, 480}, {13, 320, 200}, {32, 1060, 600},
  };
  for (const Kind& k : kinds) {
    if (k.mode == 0)
      text_screen(100, 25);
    else if (k.mode == 32)
      image(k.w, k.h, 32);
    else
      graphics_screen(k.mode);
    ASSERT_EQ(dest_image->width, k.mode == 0 ? 100 : k.w);
    for (int32_t a : ints) {
      for (int32_t b : {0, -1, INT32_MAX, INT32_MIN, 24}) {
        set_view(a, b, b, a, 3, 4, 1 | 4 | 8);
        set_view(a, b, a, b, 0, 0, 1 | 2);
        set_view(0, 0, 0, 0, 0, 0, 0);
        locate_cursor(a, b, 1, 0, 0, 3);
        locate_cursor(b, a, 0, a, b, 31);
        clear_error();
        print_string(text("\t,\t"), false);
        print_zone();
        print_string(text("x\t"), true);
        clear_error();
      }
    }
    for (float x : floats) {
      for (float y : {0.0f, x, -3e38f}) {
        set_window(x, y, y, x, 1);
        set_window(x, y, -x, 1, 3);
        pset_point(x, y, 0xFFFFFFFF, 2);
        pset_point(y, x, 0x80FF00FF, 0);
        set_window(0, 0, 0, 0, 0);
        clear_error();
      }
    }
    // The text screen's cells still hold text characters (nothing painted
    // pixels over them); a graphics screen kept its size.
    if (k.mode == 0) {
      for (int r = 1; r <= dest_image->height; ++r)
        for (int c = 1; c <= dest_image->width; ++c) ASSERT_LT(cell(dest_image, r, c) & 0xFF, 128u);
    } else {
      EXPECT_EQ(dest_image->width, k.w);
      EXPECT_EQ(dest_image->height, k.h);
    }
  }
}

}  // namespace
