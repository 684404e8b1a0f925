#include "graphics_fixture.h"
#include "runtime/graphics/circle_statement.h"
#include "runtime/graphics/line_statement.h"
#include "runtime/graphics/paint_statement.h"
#include "runtime/images/coordinates.h"
#include "runtime/images/fill_rect.h"

using namespace basicrt::internal;

namespace {

constexpr uint32_t STEP = 1, PAINT = 2, BORDER = 4, BACKGROUND = 8;

void set_cell(ImageRecord* im, int x, int y, uint8_t v) { im->pixels[static_cast<size_t>(y) * im->width + x] = v; }

}  // namespace

// Outlines drawn by LINE and CIRCLE, filled from inside and from outside,
// with and without a viewport: every pixel of the region written once.
TEST_F(GraphicsTest, PaintFillsTheRegionExactlyToItsBorder) {
  for (int v = 0; v < VARIANTS; ++v) {
    for (bool viewport : {false, true}) {
      ImageRecord* im = variant(v);
      if (viewport) set_view(20, 10, 250, 170, 0, 0, 3);
      RefRect clip{im->clip_x1, im->clip_y1, im->clip_x2, im->clip_y2};
      const uint32_t border = v == 2 ? 0xFF0000FFu : 5, other = v == 2 ? 0xFF00FF00u : 6;
      const uint32_t paint = v == 2 ? 0x80FF0000u : 0x13;  // 0x13 masks to 3 on 16 colours
      line_statement(40, 30, 200, 150, border, 1, 0, 1 | 8);
      circle_statement(120, 90, 50, border, 0, 0, 1, 2 | 16);
      circle_statement(120, 90, 20, other, 0, 0, 1, 2 | 16);  // inside, not a border
      line_statement(10, 100, 300, 60, border, 0, 0, 1 | 8);  // leaves the box on both sides
      for (RefPoint start : {RefPoint{120, 90}, RefPoint{45, 35}, RefPoint{190, 140}, RefPoint{25, 15}}) {
        const uint32_t masked = v == 0 ? border & 15 : border;
        const auto region = ref_fill(im, start.x, start.y, masked, clip);
        auto draw = [&] {
          paint_statement(static_cast<float>(start.x), static_cast<float>(start.y), paint, border, PAINT | BORDER);
        };
        EXPECT_TRUE(same_as_reference(draw, region, paint))
            << variant_name(v) << " from " << start.x << "," << start.y << " view " << viewport;
        EXPECT_GT(region.size(), 100u);
      }
    }
  }
}

TEST_F(GraphicsTest, PaintLeaksThroughAGapButNotThroughADiagonal) {
  struct Case {
    int gap_x, gap_y;  // a pixel of the outline removed
    bool diagonal;     // the corner moved in by one, joined only diagonally
    bool leaks;
  } cases[] = {{30, 10, false, true}, {10, 25, false, true}, {0, 0, true, false}, {0, 0, false, false}};
  for (const Case& c : cases) {
    ImageRecord* im = image(60, 50, 13);
    for (int i = 10; i <= 40; ++i) {
      set_cell(im, i, 10, 7);
      set_cell(im, i, 40, 7);
      set_cell(im, 10, i, 7);
      set_cell(im, 40, i, 7);
    }
    if (c.gap_x) set_cell(im, c.gap_x, c.gap_y, 0);
    if (c.diagonal) {
      set_cell(im, 40, 40, 0);
      set_cell(im, 39, 39, 7);  // (39, 40) and (40, 39) touch it only at corners
    }
    paint_statement(20, 20, 4, 7, PAINT | BORDER);
    EXPECT_EQ(im->pixels[5 * 60 + 5] == 4, c.leaks) << c.gap_x << "," << c.gap_y << " diagonal " << c.diagonal;
    EXPECT_EQ(im->pixels[25 * 60 + 25], 4);
    EXPECT_EQ(im->pixels[10 * 60 + 20], 7);
  }
}

// A translucent colour is blended exactly once into each pixel; with
// no_blend it is stored unchanged, alpha 0 included.
TEST_F(GraphicsTest, PaintBlendsOncePerPixel) {
  ImageRecord* im = image(40, 40, 32);
  fill_box(0, 0, 39, 39, 0xFFFFFFFFu);
  line_statement(5, 5, 30, 30, 0xFF000000u, 1, 0, 1 | 8);
  paint_statement(10, 10, 0x80FF0000u, 0xFF000000u, PAINT | BORDER);
  // Half mix: (0xFE0000 + 0xFEFEFE) / 2 = 0xFE7F7F; alpha row 128 at 255 is 255.
  for (int y = 6; y <= 29; ++y)
    for (int x = 6; x <= 29; ++x) ASSERT_EQ(pixel32(im, x, y), 0xFFFE7F7Fu) << x << "," << y;
  EXPECT_EQ(pixel32(im, 2, 2), 0xFFFFFFFFu);
  EXPECT_EQ(im->draw_colour, 0x80FF0000u);
  im->no_blend = 1;
  paint_statement(10, 10, 0x00123456u, 0xFF000000u, PAINT | BORDER);
  EXPECT_EQ(pixel32(im, 29, 29), 0x00123456u);
  EXPECT_EQ(pixel32(im, 2, 2), 0xFFFFFFFFu);
}

// Colours, defaults, STEP, the start on a border or outside, and errors.
TEST_F(GraphicsTest, PaintColoursStartsAndErrors) {
  ImageRecord* im = variant(0);
  line_statement(10, 10, 50, 50, 2, 1, 0, 1 | 8);
  paint_statement(30, 30, 18, 0, PAINT);  // 18 AND 15 = 2: stops at colour 2 without a border
  EXPECT_EQ(im->pixels[30 * 640 + 30], 2);
  EXPECT_EQ(im->pixels[5 * 640 + 5], 0);
  EXPECT_EQ(im->draw_colour, 2u);
  // Already of the paint colour, bounded by another colour: filled again.
  line_statement(100, 10, 140, 50, 9, 1, 0, 1 | 8);
  paint_statement(120, 30, 2, 9, PAINT | BORDER);
  EXPECT_EQ(im->pixels[30 * 640 + 120], 2);
  paint_statement(120, 30, 2, 9, PAINT | BORDER);
  EXPECT_EQ(im->pixels[30 * 640 + 5], 0);
  im->cursor_x = 100;
  im->cursor_y = 20;
  paint_statement(5, 5, 4, 9, STEP | PAINT | BORDER);  // STEP: from (105, 25)
  EXPECT_EQ(im->pixels[30 * 640 + 120], 4);
  EXPECT_EQ(im->cursor_x, 105);
  paint_statement(100, 10, 12, 9, PAINT | BORDER);  // on the border: nothing
  EXPECT_EQ(im->pixels[30 * 640 + 120], 4);
  set_view(200, 200, 300, 300, 0, 0, 3);
  paint_statement(5, 5, 12, 9, PAINT | BORDER);  // outside the viewport: nothing, cursor moved
  EXPECT_EQ(im->cursor_x, 5);
  EXPECT_EQ(im->pixels[5 * 640 + 5], 0);
  paint_statement(250, 250, 12, 9, PAINT | BORDER);  // the viewport bounds the fill
  EXPECT_EQ(im->pixels[200 * 640 + 200], 12);
  EXPECT_EQ(im->pixels[199 * 640 + 200], 0);
  EXPECT_EQ(im->pixels[301 * 640 + 300], 0);
  paint_statement(250, 250, 1, 9, PAINT | BORDER | BACKGROUND);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  paint_tile_statement(250, 250, 0);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  screen_select(0, 0, 0, 0, 0, 1);  // a text screen
  paint_statement(1, 1, 1, 1, PAINT | BORDER);
  EXPECT_EQ(pending_error(), 5u);
}

// Regions of 2048 x 2048 whose fronts are far longer than 65,536 points: an
// H-tree of one-pixel corridors (every branch end at the same distance from
// the centre) and a lattice of corridors. Both are filled completely.
TEST_F(GraphicsTest, LargeBranchingRegionsFillCompletely) {
  for (int shape = 0; shape < 2; ++shape) {
    ImageRecord* im = image(2048, 2048, 256);
    memset(im->pixels, 1, size_t{2048} * 2048);
    auto open_h = [&](int y, int x1, int x2) {
      for (int x = x1; x <= x2; ++x) set_cell(im, x, y, 0);
    };
    auto open_v = [&](int x, int y1, int y2) {
      for (int y = y1; y <= y2; ++y) set_cell(im, x, y, 0);
    };
    if (shape == 0) {
      auto h_tree = [&](auto& self, int x, int y, int size) -> void {
        if (size < 4) return;
        const int h = size / 2;
        open_h(y, x - h, x + h);
        open_v(x - h, y - h, y + h);
        open_v(x + h, y - h, y + h);
        for (int dx : {-h, h})
          for (int dy : {-h, h}) self(self, x + dx, y + dy, size / 2);
      };
      h_tree(h_tree, 1024, 1024, 1024);
    } else {
      for (int y = 0; y < 2048; y += 2) open_h(y, 0, 2047);
      for (int x = 0; x < 2048; x += 2) open_v(x, 0, 2047);
    }
    size_t open = 0;
    for (size_t i = 0; i < size_t{2048} * 2048; ++i) open += im->pixels[i] == 0;
    paint_statement(1024, 1024, 2, 1, PAINT | BORDER);
    ASSERT_EQ(pending_error(), 0u);
    size_t painted_cells = 0, walls = 0;
    for (size_t i = 0; i < size_t{2048} * 2048; ++i) {
      painted_cells += im->pixels[i] == 2;
      walls += im->pixels[i] == 1;
    }
    EXPECT_EQ(painted_cells, open) << shape;
    EXPECT_EQ(walls, size_t{2048} * 2048 - open) << shape;
  }
}
