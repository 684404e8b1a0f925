#include <random>

#include "graphics_fixture.h"
#include "runtime/graphics/line_drawing.h"
#include "runtime/graphics/line_statement.h"
#include "runtime/images/coordinates.h"

using namespace basicrt::internal;

namespace {

constexpr uint32_t LINE_COLOUR = 8, STYLE = 16, FIRST = 1, FIRST_STEP = 4, SECOND_STEP = 2;

struct Segment {
  int x1, y1, x2, y2;
  uint16_t style;
};

// Inside and across the viewport (20, 15)-(299, 179).
const Segment kSegments[] = {
    {30, 30, 30, 30, 0xFFFF},     {25, 20, 290, 20, 0xFFFF},    {100, 16, 100, 170, 0xFFFF},
    {30, 30, 130, 130, 0xFFFF},   {200, 30, 100, 130, 0xFFFF},  {40, 20, 47, 170, 0xFFFF},
    {25, 100, 290, 107, 0xFFFF},  {290, 107, 25, 100, 0xFFFF},  {30, 30, 130, 80, 0xFFFF},
    {131, 80, 31, 30, 0xFFFF},    {30, 170, 33, 31, 0xFFFF},    {-40, 50, 100, 60, 0xFFFF},
    {100, 60, 400, 90, 0xFFFF},   {150, -30, 170, 100, 0xFFFF}, {150, 100, 120, 300, 0xFFFF},
    {-50, -20, 350, 220, 0xFFFF}, {0, 30, 40, 0, 0xFFFF},       {-7, 170, 9, 190, 0xFFFF},
    {5, 40, 120, 40, 0xF0F0},     {60, 0, 70, 120, 0xE4E4},     {330, 170, -10, 20, 0x8001},
    {310, 60, 10, 61, 0x3C5A},    {25, 20, 80, 20, 0x0000},
};

}  // namespace

TEST_F(GraphicsTest, LinesMatchTheReferenceOnEveryKindOfImage) {
  for (int v = 0; v < VARIANTS; ++v) {
    for (uint32_t colour : {0x1F3u, 0xFF3080C0u, 0x80FF8040u}) {
      if (v < 2 && colour != 0x1F3u) continue;
      for (bool viewport : {false, true}) {
        ImageRecord* im = variant(v);
        RefRect clip{0, 0, im->width - 1, im->height - 1};
        if (viewport) {
          set_view(20, 15, 299, 179, 0, 0, 3);  // VIEW SCREEN: logical = pixels
          clip = {20, 15, 299, 179};
        }
        for (const Segment& s : kSegments) {
          auto draw = [&] {
            line_statement(s.x1, s.y1, s.x2, s.y2, colour, 0, s.style, FIRST | LINE_COLOUR | STYLE);
          };
          EXPECT_TRUE(same_as_reference(draw, ref_line(s.x1, s.y1, s.x2, s.y2, clip, s.style), colour))
              << variant_name(v) << " colour " << std::hex << colour << std::dec << " view " << viewport
              << " line (" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ") style " << s.style;
        }
      }
    }
  }
}

TEST_F(GraphicsTest, DashesFollowThePatternFromItsTopBitAcrossTheClip) {
  ImageRecord* im = image(40, 3, 13);
  line_statement(0, 0, 31, 0, 1, 0, 0xF0F0, FIRST | LINE_COLOUR | STYLE);
  std::string row;
  for (int x = 0; x < 32; ++x) row += im->pixels[x] ? '#' : '.';
  EXPECT_EQ(row, "####....####....####....####....");
  // Started 5 pixels left of the viewport: the same dashes where it is seen.
  set_view(5, 1, 39, 1, 0, 0, 3);
  line_statement(0, 1, 31, 1, 1, 0, 0xF0F0, FIRST | LINE_COLOUR | STYLE);
  EXPECT_EQ(memcmp(im->pixels + 5, im->pixels + 40 + 5, 27), 0);
  EXPECT_EQ(im->pixels[40 + 4], 0);
}

// The start point, STEP on either end and the cursor left at the second point.
TEST_F(GraphicsTest, LineStartsAtTheCursorAndStepsFromIt) {
  ImageRecord* im = image(50, 50, 13);
  im->cursor_x = 10;
  im->cursor_y = 20;
  line_statement(0, 0, 15, 20, 4, 0, 0, LINE_COLOUR);  // LINE -(15, 20)
  for (int x = 10; x <= 15; ++x) EXPECT_EQ(im->pixels[20 * 50 + x], 4) << x;
  EXPECT_EQ(im->cursor_x, 15);
  line_statement(1, 2, 3, 4, 5, 0, 0, FIRST | FIRST_STEP | SECOND_STEP | LINE_COLOUR);
  // From cursor + (1, 2) = (16, 22) to (16, 22) + (3, 4) = (19, 26).
  EXPECT_EQ(im->pixels[22 * 50 + 16], 5);
  EXPECT_EQ(im->pixels[26 * 50 + 19], 5);
  EXPECT_EQ(im->cursor_x, 19);
  EXPECT_EQ(im->cursor_y, 26);
  EXPECT_EQ(im->draw_colour, 5u);
  line_statement(40, 40, 45, 45, 0, 0, 0, FIRST);  // the foreground, stored as the drawing colour
  EXPECT_EQ(im->draw_colour, im->foreground);
  line_statement(0, 0, 1, 1, 0, 7, 0, FIRST);  // an unknown kind draws nothing but moves the cursor
  EXPECT_EQ(im->cursor_x, 1);
  EXPECT_EQ(im->pixels[0], 0);
  select_dest(0);  // the text screen
  line_statement(0, 0, 1, 1, 1, 0, 0, FIRST);
  EXPECT_EQ(pending_error(), 5u);
}

// Boxes: four sides, each corner written twice (so a translucent colour is
// more opaque there); BF fills within the viewport.
TEST_F(GraphicsTest, BoxesWriteCornersTwiceAndFilledBoxesClip) {
  ImageRecord* im = image(30, 30, 32);
  line_statement(5, 5, 20, 12, 0x80FF0000u, 1, 0, FIRST | LINE_COLOUR);
  const uint32_t side = pixel32(im, 10, 5), corner = pixel32(im, 5, 5);
  EXPECT_EQ(side, 0x807F0000u);
  EXPECT_EQ(corner, pixel32(im, 20, 12));
  EXPECT_GT(corner >> 24, side >> 24);
  EXPECT_EQ(pixel32(im, 20, 8), side);
  EXPECT_EQ(pixel32(im, 10, 8), 0u);
  set_view(2, 2, 9, 9, 0, 0, 3);
  line_statement(-5, -5, 100, 4, 0xFF00FF00u, 2, 0, FIRST | LINE_COLOUR);
  size_t green = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) green += pixel32(im, x, y) == 0xFF00FF00u;
  EXPECT_EQ(green, 8u * 3u);  // x 2-9, y 2-4
}

// Coordinates at and beyond the 32-bit range clip like any others; the
// stepping never runs beyond the viewport.
TEST_F(GraphicsTest, HugeCoordinatesClip) {
  ImageRecord* im = image(100, 60, 13);
  const RefRect whole{0, 0, 99, 59};
  const int64_t big = int64_t{3} << 31;
  struct Huge {
    int64_t x1, y1, x2, y2;
  } cases[] = {{-big, 30, big, 31}, {50, -big, 51, big}, {-big, -big, big, big}, {INT32_MIN, 7, INT32_MAX, 9}};
  for (const Huge& h : cases) {
    auto draw = [&] { line_pixels(h.x1, h.y1, h.x2, h.y2, 9); };
    EXPECT_TRUE(same_as_reference(draw, ref_line(h.x1, h.y1, h.x2, h.y2, whole), 9)) << h.x1 << "," << h.y1;
  }
  memset(im->pixels, 0, 6000);
  line_statement(-1e30f, 20, 3e38f, 20, 3, 0, 0, FIRST | LINE_COLOUR);
  for (int x = 0; x < 100; ++x) EXPECT_EQ(im->pixels[20 * 100 + x], 3) << x;
  EXPECT_EQ(painted(im), 100u);
}

// On large images the minor coordinate keeps both end points on the line.
TEST_F(GraphicsTest, EndPointsHoldOnLargeImages) {
  ImageRecord* im = image(5900, 4300, 256);
  line_statement(413, 1580, 5884, 4216, 1, 0, 0, FIRST | LINE_COLOUR);
  EXPECT_EQ(im->pixels[size_t{4216} * 5900 + 5884], 1);
  EXPECT_EQ(im->pixels[size_t{1580} * 5900 + 413], 1);
  EXPECT_EQ(painted(im), size_t{5884 - 413 + 1});
  // Each column holds one pixel, each within half a pixel of the exact line.
  for (int x = 413; x <= 5884; x += 7) {
    const double exact = 1580 + (x - 413) * (4216.0 - 1580) / (5884 - 413);
    int found = -1;
    for (int y = static_cast<int>(exact) - 2; y <= static_cast<int>(exact) + 2; ++y)
      if (im->pixels[size_t(y) * 5900 + x]) found = y;
    ASSERT_GE(found, 0) << x;
    EXPECT_LE(std::fabs(found - exact), 0.5 + 1e-9) << x;
  }
}

namespace {

// The lit cells of an 8-bit image along a line between whole pixel
// coordinates of any size, against the true line: every row (or column) of
// the major axis that the line crosses well inside the image holds exactly
// one lit cell, within a pixel of the line (the clipped end is a whole
// pixel, which tilts the stepped line by up to half a pixel); those it
// misses hold none.
::testing::AssertionResult follows_true_line(const ImageRecord* im, double x1, double y1, double x2, double y2) {
  const bool x_major = std::fabs(x2 - x1) > std::fabs(y2 - y1);
  const int majors = x_major ? im->width : im->height, minors = x_major ? im->height : im->width;
  const double a1 = x_major ? x1 : y1, a2 = x_major ? x2 : y2, b1 = x_major ? y1 : x1, b2 = x_major ? y2 : x2;
  size_t lit_total = 0, cells = static_cast<size_t>(im->width) * im->height;
  for (size_t i = 0; i < cells; ++i) lit_total += im->pixels[i] != 0;
  size_t lit_seen = 0;
  for (int m = 0; m < majors; ++m) {
    std::vector<int> lit;
    for (int n = 0; n < minors; ++n) {
      const int x = x_major ? m : n, y = x_major ? n : m;
      if (im->pixels[static_cast<size_t>(y) * im->width + x]) lit.push_back(n);
    }
    lit_seen += lit.size();
    const bool on_line = m >= std::min(a1, a2) && m <= std::max(a1, a2);
    const double exact = b1 + (m - a1) * (b2 - b1) / (a2 - a1);
    if (!on_line || exact < -1.5 || exact > minors + 0.5) {
      if (!lit.empty()) return ::testing::AssertionFailure() << "a cell lit off the line at " << m;
    } else if (exact >= 0.5 && exact <= minors - 1.5) {
      if (lit.size() != 1 || std::fabs(lit[0] - exact) > 1 + 1e-9)
        return ::testing::AssertionFailure() << lit.size() << " cells at " << m << ", the line at " << exact;
    } else if (lit.size() > 1 || (lit.size() == 1 && std::fabs(lit[0] - exact) > 1.5)) {
      return ::testing::AssertionFailure() << "at the edge " << m << ", the line at " << exact;
    }
  }
  if (lit_seen != lit_total) return ::testing::AssertionFailure() << "cells lit elsewhere";
  return ::testing::AssertionSuccess();
}

}  // namespace

// Ends billions of pixels away: the line keeps its direction to the image.
TEST_F(GraphicsTest, FarEndsKeepTheLinesDirection) {
  struct Far {
    float x1, y1, x2, y2;
  } cases[] = {
      {100, 100, 100 + 1e10f, 100 + 5e9f},  // leaves the image at (639, 369.5)
      {100 + 1e10f, 100 + 5e9f, 100, 100},
      {-1e10f, 240 - 5e9f, 1e10f, 240 + 5e9f},  // both ends far
      {320, 0, 320 + 3e9f, 1e10f},              // steep
      {600, 50, 600 - 4e10f, 50 + 1e10f},
      {-3e9f, 10, 3e9f, 470},                   // nearly level across the whole image
  };
  ImageRecord* im = image(640, 480, 256);
  for (const Far& f : cases) {
    memset(im->pixels, 0, 640 * 480);
    line_statement(f.x1, f.y1, f.x2, f.y2, 1, 0, 0, FIRST | LINE_COLOUR);
    EXPECT_TRUE(follows_true_line(im, f.x1, f.y1, f.x2, f.y2)) << f.x1 << "," << f.y1 << " " << f.x2 << "," << f.y2;
  }
  memset(im->pixels, 0, 640 * 480);
  line_statement(100, 100, 100 + 1e10f, 100 + 5e9f, 1, 0, 0, FIRST | LINE_COLOUR);
  EXPECT_EQ(im->pixels[369 * 640 + 639] + im->pixels[370 * 640 + 639], 1);  // the line is at 369.5 there
  EXPECT_EQ(im->pixels[479 * 640 + 479], 0);
  // A dashed line from far away keeps its pattern's phase.
  memset(im->pixels, 0, 640 * 480);
  line_statement(-3e9f, 5, 639, 5, 1, 0, 0xFF00, FIRST | LINE_COLOUR | STYLE);
  const RefRect whole{0, 0, 639, 479};
  memset(im->pixels, 0, 640 * 480);
  EXPECT_TRUE(same_as_reference([&] { line_statement(-3e9f, 5, 639, 5, 1, 0, 0xFF00, FIRST | LINE_COLOUR | STYLE); },
                                ref_line(-3000000000LL, 5, 639, 5, whole, 0xFF00), 1));
}

// On a large image, random lines keep the single-precision pixels wherever
// that carry ends on the line's end point, and are carried in double
// precision, ends held, where it would miss.
TEST_F(GraphicsTest, LargeImagesKeepSinglePrecisionPixelsWhereTheyLand) {
  constexpr int W = 5900, H = 4300;
  ImageRecord* im = image(W, H, 256);
  const RefRect whole{0, 0, W - 1, H - 1};
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int> xs(0, W - 1), ys(0, H - 1);
  int kept = 0, mended = 0;
  for (int n = 0; n < 300; ++n) {
    const int x1 = xs(random), y1 = ys(random), x2 = xs(random), y2 = ys(random);
    const std::vector<RefPoint> ref = ref_line(x1, y1, x2, y2, whole);
    bool lands = !ref.empty() && ref.back().x == x2 && ref.back().y == y2;
    for (const RefPoint& p : ref) lands = lands && whole.contains(p.x, p.y);
    line_pixels(x1, y1, x2, y2, 1);
    const bool x_major = std::abs(x2 - x1) > std::abs(y2 - y1);
    const int steps = x_major ? std::abs(x2 - x1) : std::abs(y2 - y1);
    const int dir = x_major ? (x2 >= x1 ? 1 : -1) : (y2 >= y1 ? 1 : -1);
    int wrong = 0;
    for (int i = 0; i <= steps; ++i) {
      const int major = (x_major ? x1 : y1) + i * dir;
      const double exact = (x_major ? y1 : x1) +
                           (steps == 0 ? 0.0 : static_cast<double>(i) * ((x_major ? y2 - y1 : x2 - x1)) / steps);
      int found = -1, count = 0;
      for (int m = static_cast<int>(exact) - 3; m <= static_cast<int>(exact) + 3; ++m) {
        if (m < 0 || m >= (x_major ? H : W)) continue;
        const size_t at = x_major ? static_cast<size_t>(m) * W + major : static_cast<size_t>(major) * W + m;
        if (im->pixels[at]) {
          found = m;
          ++count;
        }
      }
      const int64_t expected = x_major ? ref[static_cast<size_t>(i)].y : ref[static_cast<size_t>(i)].x;
      if (count != 1 || (lands ? found != expected : std::fabs(found - exact) > 0.5 + 1e-9)) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ") lands " << lands;
    (lands ? kept : mended) += 1;
    line_pixels(x1, y1, x2, y2, 0);
  }
  EXPECT_EQ(painted(im), 0u);
  EXPECT_GT(mended, 0);  // the sample holds lines of both kinds
  EXPECT_GT(kept, 0);
}
