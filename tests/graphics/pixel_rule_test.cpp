#include <algorithm>

#include "../screen/screen_fixture.h"
#include "runtime/graphics/point_statements.h"
#include "runtime/images/coordinates.h"
#include "runtime/images/fill_rect.h"
#include "runtime/images/pixel_write.h"
#include "runtime/screen/glyph_render.h"

using namespace basicrt::internal;

class PixelTest : public ScreenTest {
 protected:
  ImageRecord* make(int w, int h, int mode) {
    ImageHandle handle = new_image(w, h, mode, true);
    select_dest(handle);
    select_source(handle);
    return dest_image;
  }
};

TEST_F(PixelTest, BlendingMatchesHandComputedValues) {
  struct Case {
    uint32_t old, colour, expected;
  } cases[] = {
      {0xFFFFFFFF, 0x7F000000, 0xFF7F7F7F},  // half mix, alpha row 127 at 255
      {0x00000000, 0x80FFFFFF, 0x807F7F7F},  // half mix onto transparent: alpha 128
      {0xFF0000FF, 0x40FF0000, 0xFF4000BF},  // 64/255 of red over blue
      {0x00000000, 0x64C8C8C8, 0x644E4E4E},  // 100/255 of 200 = 78.4; alpha 100
      {0x80102030, 0xC0FF8000, 0xE0C4680C},  // general case on a half-transparent pixel
      {0x12345678, 0x00FFFFFF, 0x12345678},  // alpha 0 writes nothing
      {0x12345678, 0xFFABCDEF, 0xFFABCDEF},  // opaque replaces
  };
  ImageRecord* im = make(1, 1, 32);
  for (const Case& c : cases) {
    *reinterpret_cast<uint32_t*>(im->pixels) = c.old;
    plot_pixel(0, 0, c.colour);
    EXPECT_EQ(pixel32(im, 0, 0), c.expected) << std::hex << c.colour << " over " << c.old;
  }
  im->no_blend = 1;
  plot_pixel(0, 0, 0x00ABCDEF);
  EXPECT_EQ(pixel32(im, 0, 0), 0x00ABCDEFu);
}

TEST_F(PixelTest, PaletteImagesStoreMaskedColours) {
  ImageRecord* im = make(2, 1, 12);
  plot_pixel(1, 0, 0x1F3);
  EXPECT_EQ(im->pixels[1], 3);
  EXPECT_EQ(read_pixel(1, 0), 3u);
}

TEST_F(PixelTest, FillMatchesThePixelRuleInEveryCase) {
  for (uint32_t colour : {0xFF336699u, 0x7F336699u, 0x80336699u, 0x33336699u, 0x00336699u}) {
    ImageHandle ha = new_image(9, 5, 32, true);
    ImageHandle hb = new_image(9, 5, 32, true);
    ImageRecord* a = image_record(-ha);
    ImageRecord* b = image_record(-hb);
    for (int i = 0; i < 45; ++i)
      reinterpret_cast<uint32_t*>(a->pixels)[i] = reinterpret_cast<uint32_t*>(b->pixels)[i] =
          0x10000000u * (i % 16) + 0x010203u * i;
    select_dest(ha);
    fill_rect_pixels(2, 1, 7, 3, colour);
    select_dest(hb);
    for (int y = 1; y <= 3; ++y)
      for (int x = 2; x <= 7; ++x) plot_pixel(x, y, colour);
    EXPECT_EQ(memcmp(a->pixels, b->pixels, 45 * 4), 0) << std::hex << colour;
  }
}

// Boxes crossing each edge of a viewport: only pixels inside it change.
TEST_F(PixelTest, FillBoxAndPointsClipAtEveryEdge) {
  struct Box {
    float x1, y1, x2, y2;
  } boxes[] = {{-5, 8, 6, 12},  {15, 8, 40, 12}, {8, -3, 12, 6},   {8, 15, 12, 99},
               {-9, -9, 99, 99}, {0, 0, 4, 4},   {25, 25, 30, 30}, {14, 14, 3, 3}};
  for (const Box& b : boxes) {
    ImageRecord* im = make(20, 20, 13);
    set_view(5, 5, 14, 14, 0, 0, 3);  // VIEW SCREEN: logical = pixels, clipped to 5..14
    ASSERT_EQ(pending_error(), 0u);
    fill_box(b.x1, b.y1, b.x2, b.y2, 9);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        bool in_box = x >= std::min(b.x1, b.x2) && x <= std::max(b.x1, b.x2) &&
                      y >= std::min(b.y1, b.y2) && y <= std::max(b.y1, b.y2);
        bool in_view = x >= 5 && x <= 14 && y >= 5 && y <= 14;
        EXPECT_EQ(im->pixels[y * 20 + x], (in_box && in_view) ? 9 : 0)
            << "box " << b.x1 << "," << b.y1 << " pixel " << x << "," << y;
      }
  }
  make(20, 20, 13);
  set_view(5, 5, 14, 14, 0, 0, 3);
  for (int x = 3; x <= 16; ++x)
    for (int y = 3; y <= 16; ++y) plot_pixel_clipped(x, y, 4);
  int inside = 0;
  for (int i = 0; i < 400; ++i) inside += dest_image->pixels[i] == 4;
  EXPECT_EQ(inside, 100);
}

TEST_F(PixelTest, ViewAndWindowMapPoints) {
  ImageRecord* im = make(200, 200, 13);
  set_view(10, 10, 109, 109, 0, 0, 1);
  set_window(0, 0, 1, 1, 1);
  int32_t px, py;
  map_to_pixel(1, 1, &px, &py);
  EXPECT_EQ(px, 109);
  EXPECT_EQ(py, 10);
  map_to_pixel(0, 0, &px, &py);
  EXPECT_EQ(px, 10);
  EXPECT_EQ(py, 109);
  set_view(10, 10, 109, 109, 0, 0, 1);  // again: the same mapping
  map_to_pixel(1, 1, &px, &py);
  EXPECT_EQ(px, 109);
  EXPECT_EQ(py, 10);

  make(101, 101, 13);
  set_window(0, 0, 100, 100, 3);  // WINDOW SCREEN: y grows downwards
  map_to_pixel(0, 0, &px, &py);
  EXPECT_EQ(py, 0);
  set_window(0, 0, 100, 100, 1);
  map_to_pixel(0, 100, &px, &py);
  EXPECT_EQ(py, 0);
  map_to_pixel(0, 0, &px, &py);
  EXPECT_EQ(py, 100);
  set_window(0, 0, 100, 100, 3);
  EXPECT_EQ(dest_image->coord_mode, 0);  // the identity window is a reset
  set_window(0, 0, 0, 5, 1);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  set_view(0, 0, 200, 5, 0, 0, 1);  // outside the image
  EXPECT_EQ(pending_error(), 5u);
  (void)im;
}

TEST_F(PixelTest, ViewBorderSkipsOnlyPixelsOutsideTheImage) {
  ImageRecord* im = make(10, 10, 13);
  set_view(0, 2, 5, 9, 0, 7, 9);
  for (int x = 0; x <= 6; ++x) EXPECT_EQ(im->pixels[1 * 10 + x], 7) << x;
  for (int y = 1; y <= 9; ++y) EXPECT_EQ(im->pixels[y * 10 + 6], 7) << y;
  EXPECT_EQ(im->pixels[5 * 10 + 3], 0);
}

TEST_F(PixelTest, PsetOutsideTheViewMovesTheCursorOnly) {
  ImageRecord* im = make(20, 20, 32);
  set_view(2, 2, 10, 10, 0, 0, 3);
  pset_point(15, 15, 0xFFFF0000, 2);
  EXPECT_EQ(im->cursor_x, 15);
  EXPECT_EQ(pixel32(im, 15, 15), 0u);
  pset_point(-8, -8, 0xFF0000FF, 3);  // STEP from the moved cursor
  EXPECT_EQ(pixel32(im, 7, 7), 0xFF0000FFu);
  EXPECT_EQ(point_value(7, 7), 4278190335.0);
  EXPECT_EQ(point_value(15, 15), -1.0);
  EXPECT_EQ(point_cursor(0), 7.0);
  point_cursor(4);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  dest_image = image_record(page_table[0]);  // the text screen refuses PSET
  pset_point(1, 1, 1, 2);
  EXPECT_EQ(pending_error(), 5u);
}

// Coordinates near and beyond the 32-bit range, through a moved view and a
// window, and text placed there: nothing is drawn, nothing wraps around.
TEST_F(PixelTest, HugeCoordinatesDrawNothingAndNeverWrap) {
  ImageRecord* im = make(64, 64, 32);
  const float huge[] = {2.2e9f, -2.2e9f, 3.0e38f, -3.0e38f, 2147483520.0f, -2147483648.0f};
  for (uint32_t flags : {1u, 3u}) {  // VIEW relative, then VIEW SCREEN
    set_view(10, 10, 50, 50, 0, 0, flags);
    for (bool window : {false, true}) {
      if (window) set_window(0, 0, 1, 1, 1);
      for (float x : huge) {
        for (float y : {x, 5.0f}) {
          pset_point(x, y, 0xFFFFFFFF, 2);
          fill_box(x, y, -x, 5, 0xFF00FF00);
          print_at_pixel(x, y, string_from_cstring("W"), 0, 0);
          pmap_value(x, 0);
          point_cursor(0);
        }
      }
      if (window) set_window(0, 0, 0, 0, 0);
    }
  }
  clear_error();
  // Only the boxes that reach across the view may have drawn, and only inside it.
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      uint32_t p = pixel32(im, x, y);
      bool inside = x >= 10 && x <= 50 && y >= 10 && y <= 50;
      ASSERT_TRUE(p == 0 || (inside && p == 0xFF00FF00u)) << x << "," << y << ": " << std::hex << p;
    }
  }
}

// x * scale + offset is rounded to single precision once, not after each
// operation: here the product rounded first would give 3268.50024 and pixel
// 3269; the sum rounded once is exactly 3268.5, which goes to the even 3268.
TEST_F(PixelTest, WindowMappingRoundsTheSumOnce) {
  make(100, 100, 32);
  set_window(-9.125f, 0, 3.284091f, 1, 3);
  int32_t px, py;
  map_to_pixel(400.563019f, 0, &px, &py);
  EXPECT_EQ(px, 3268);
  EXPECT_EQ(pmap_value(400.563019f, 0), 3268.0);
  EXPECT_FALSE(error_pending());
}
