#include "graphics_fixture.h"
#include "runtime/graphics/draw_statement.h"
#include "runtime/graphics/line_drawing.h"
#include "runtime/images/coordinates.h"

using namespace basicrt::internal;

namespace {

// A place in the data segment that no string uses during the test.
uint16_t free_segment_offset() { return static_cast<uint16_t>((segment_used + segment_top) / 2); }

std::string reference_bytes(uint8_t code, uint16_t offset) {
  return std::string{static_cast<char>(code), static_cast<char>(offset & 0xFF), static_cast<char>(offset >> 8)};
}

}  // namespace

class DrawTest : public GraphicsTest {
 protected:
  void draw(const std::string& s) { draw_statement(text(s)); }
  // The pixels set in the image as "x,y" words, in row order.
  static std::string drawn(const ImageRecord* im) {
    std::string out;
    for (int y = 0; y < im->height; ++y)
      for (int x = 0; x < im->width; ++x) {
        uint32_t v = 0;
        memcpy(&v, im->pixels + (static_cast<size_t>(y) * im->width + x) * im->bytes_per_pixel,
               im->bytes_per_pixel);
        if (v) out += std::to_string(x) + "," + std::to_string(y) + " ";
      }
    return out;
  }
};

// Each command from a fresh 32-bit image with the cursor at (20, 20): the
// pixels it draws (as a LINE between the given points would) and where the
// cursor ends, or the error it raises.
TEST_F(DrawTest, CommandsDrawAndMoveAsWritten) {
  struct Case {
    const char* commands;
    int x1, y1, x2, y2;  // the one stroke drawn; x1 < 0: nothing drawn
    float cursor_x, cursor_y;
    uint32_t error;
  } cases[] = {
      {"R10", 20, 20, 30, 20, 30, 20, 0},
      {"r 1 0", 20, 20, 30, 20, 30, 20, 0},        // spaces inside the number, lower case
      {"U", 20, 20, 20, 19, 20, 19, 0},            // no number: one unit
      {"L\t3;", 20, 20, 17, 20, 17, 20, 0},
      {"D+4", 20, 20, 20, 24, 20, 24, 0},
      {"R-4", 20, 20, 16, 20, 16, 20, 0},          // a sign before the digits
      {"E3", 20, 20, 23, 17, 23, 17, 0},
      {"F3", 20, 20, 23, 23, 23, 23, 0},
      {"G3", 20, 20, 17, 23, 17, 23, 0},
      {"H3", 20, 20, 17, 17, 17, 17, 0},
      {"R2.5", 20, 20, 22, 20, 22.5f, 20, 0},      // the end rounds half to even
      {"R3.5", 20, 20, 24, 20, 23.5f, 20, 0},
      {"R.5", 20, 20, 20, 20, 20.5f, 20, 0},
      {"BM100,100", -1, 0, 0, 0, 100, 100, 0},
      {"M 25 , 30", 20, 20, 25, 30, 25, 30, 0},
      {"M+10,-5", 20, 20, 30, 15, 30, 15, 0},
      {"NR5", 20, 20, 25, 20, 20, 20, 0},
      {"BNR5", -1, 0, 0, 0, 20, 20, 0},
      {"S8R10", 20, 20, 40, 20, 40, 20, 0},
      {"S2 R10", 20, 20, 25, 20, 25, 20, 0},
      {"A1R4", 20, 20, 20, 16, 20, 16, 0},         // 90 degrees: right becomes up
      {"A2 R4", 20, 20, 16, 20, 16, 20, 0},
      {"TA90 U10", 20, 20, 10, 20, 10, 20, 0},
      {"T A-90U10", 20, 20, 30, 20, 30, 20, 0},
      {"C4294967295 U0", 20, 20, 20, 20, 20, 20, 0},
      {"U-", -1, 0, 0, 0, 20, 20, 5},
      {"R10.", -1, 0, 0, 0, 20, 20, 5},
      {"S-1", -1, 0, 0, 0, 20, 20, 5},
      {"S", -1, 0, 0, 0, 20, 20, 5},
      {"A4", -1, 0, 0, 0, 20, 20, 5},
      {"A1.5", -1, 0, 0, 0, 20, 20, 5},
      {"C1.5", -1, 0, 0, 0, 20, 20, 5},
      {"C", -1, 0, 0, 0, 20, 20, 5},
      {"C4294967296", -1, 0, 0, 0, 20, 20, 5},
      {"TB", -1, 0, 0, 0, 20, 20, 5},
      {"T", -1, 0, 0, 0, 20, 20, 5},
      {"M", -1, 0, 0, 0, 20, 20, 5},
      {"M10", -1, 0, 0, 0, 20, 20, 5},
      {"M10,", -1, 0, 0, 0, 20, 20, 5},
      {"M10;5", -1, 0, 0, 0, 20, 20, 5},
      {"P1", -1, 0, 0, 0, 20, 20, 5},
      {"Z", -1, 0, 0, 0, 20, 20, 5},
      {"X", -1, 0, 0, 0, 20, 20, 5},
      {"X\x03\x10", -1, 0, 0, 0, 20, 20, 5},        // cut short
      {"X\x04\x10\x00", -1, 0, 0, 0, 20, 20, 5},    // not a string reference
      {"R=\x02\x10", -1, 0, 0, 0, 20, 20, 5},       // "=" cut short
      {"R=\x07\x10\x00", -1, 0, 0, 0, 20, 20, 5},   // an unknown type code
      {"BM3000000000,0", -1, 0, 0, 0, 3e9f, 0, 0},  // far beyond the 32-bit range
      {"BM3000000000,0 BM10,10 R5", 10, 10, 15, 10, 15, 10, 0},  // and back
      {"BM3000000000,10 M10,10", 79, 10, 10, 10, 10, 10, 0},     // a stroke from there
      {"BM400000000000000000000000000000000000000,0", -1, 0, 0, 0, 20, 20, 6},  // beyond the cursor's range
      {"BM-5000,-5000 M60,70", 19, 0, 60, 70, 60, 70, 0},  // from far outside, clipped
  };
  for (const Case& c : cases) {
    ImageRecord* im = image(80, 80, 32);
    im->cursor_x = 20;
    im->cursor_y = 20;
    im->draw_colour = 0xFFFFFFFFu;
    draw(c.commands);
    EXPECT_EQ(pending_error(), c.error) << c.commands;
    clear_error();
    EXPECT_EQ(im->cursor_x, c.cursor_x) << c.commands;
    EXPECT_EQ(im->cursor_y, c.cursor_y) << c.commands;
    std::string got = drawn(im);
    memset(im->pixels, 0, 80 * 80 * 4);
    if (c.x1 == 19)  // the clipped stroke from (-5000, -5000)
      line_pixels(-5000, -5000, c.x2, c.y2, 0xFFFFFFFFu);
    else if (c.x1 >= 0)
      line_pixels(c.x1, c.y1, c.x2, c.y2, 0xFFFFFFFFu);
    EXPECT_EQ(got, drawn(im)) << c.commands;
  }
}

// NU20 R20: a vertical stroke, then a horizontal one from the same start.
TEST_F(DrawTest, NoUpdateDrawsFromTheSameStart) {
  ImageRecord* im = image(60, 60, 13);
  im->cursor_x = 10;
  im->cursor_y = 30;
  draw("C3 NU20 R20");
  for (int y = 10; y <= 30; ++y) EXPECT_EQ(im->pixels[y * 60 + 10], 3) << y;
  for (int x = 10; x <= 30; ++x) EXPECT_EQ(im->pixels[30 * 60 + x], 3) << x;
  EXPECT_EQ(painted(im), 41u);
  EXPECT_EQ(im->draw_colour, 3u);
  EXPECT_EQ(im->cursor_x, 30);
}

// The pen starts at the cursor through the window and view origin, and is
// written back the same way; M takes pixels whatever the window.
TEST_F(DrawTest, PenGoesThroughTheWindowBothWays) {
  ImageRecord* im = image(200, 200, 32);
  set_view(20, 10, 119, 109, 0, 0, 1);
  set_window(0, 0, 10, 10, 1);  // 9.9 pixels per unit, y upwards
  im->cursor_x = 5;
  im->cursor_y = 5;
  draw("C&HFFFFFFFF");
  EXPECT_EQ(pending_error(), 5u);  // '&' is no number
  clear_error();
  im->draw_colour = 0xFFFFFFFFu;
  draw("R10");
  const double px = 5 * double(im->scale_x) + im->offset_x + 20;
  const double py = 5 * double(im->scale_y) + im->offset_y + 10;
  EXPECT_EQ(pixel32(im, int(std::nearbyint(px)), int(std::nearbyint(py))), 0xFFFFFFFFu);
  EXPECT_EQ(pixel32(im, int(std::nearbyint(px + 10)), int(std::nearbyint(py))), 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(im->cursor_x, static_cast<float>((px + 10 - 20 - im->offset_x) / im->scale_x));
  EXPECT_FLOAT_EQ(im->cursor_y, 5);
  draw("BM30,40");
  EXPECT_FLOAT_EQ(im->cursor_x, static_cast<float>((30 - 20 - im->offset_x) / double(im->scale_x)));
  EXPECT_FLOAT_EQ(im->cursor_y, static_cast<float>((40 - 10 - im->offset_y) / double(im->scale_y)));
}

// A figure with TA and S on modes whose pixels are not square, against the
// same figure computed here: each move of n units along a direction rotated
// by the angle, its horizontal part divided by the aspect.
TEST_F(DrawTest, RotatedScaledFiguresFollowThePixelAspect) {
  struct Mode {
    int mode;
    double aspect;
  } modes[] = {{1, 5.0 / 6.0}, {9, 35.0 / 48.0}, {2, 5.0 / 12.0}, {13, 5.0 / 6.0}, {12, 1.0}};
  for (const Mode& m : modes) {
    screen_select(0, 0, 0, 0, 0, 1);
    screen_select(m.mode, 0, 0, 0, 0, 1);
    ASSERT_EQ(pending_error(), 0u) << m.mode;
    ImageRecord* im = dest_image;
    im->cursor_x = 150;
    im->cursor_y = 100;
    const double a = m.aspect, theta = 30 * 0.0174532925199433, scale = 6 / 4.0;
    auto turn = [&](double x, double y) {
      return std::pair<double, double>{x * std::cos(theta) + y * std::sin(theta), y * std::cos(theta) - x * std::sin(theta)};
    };
    const auto up = turn(0, -1), right = turn(a, 0), up_right = turn(a, -1);
    std::vector<RefPoint> expected;
    double x = 150, y = 100;
    const RefRect clip{0, 0, im->width - 1, im->height - 1};
    auto stroke = [&](double nx, double ny) {
      for (const RefPoint& p : ref_line(std::llrint(x), std::llrint(y), std::llrint(nx), std::llrint(ny), clip))
        expected.push_back(p);
      x = nx;
      y = ny;
    };
    auto move = [&](std::pair<double, double> v, double n) {
      stroke(x + v.first * n / a * scale, y + v.second * n * scale);
    };
    move(up, 10);
    move(right, 10);
    move(up_right, -5);  // G5
    stroke(x + (7 / a * right.first - 3 / a * up.first) * scale, y + (7 * right.second - 3 * up.second) * scale);
    auto figure = [&] { draw("C1 TA30 S6 U10 R10 G5 M+7,3"); };
    EXPECT_TRUE(same_as_reference(figure, expected, 1)) << "mode " << m.mode;
    EXPECT_NEAR(im->cursor_x, x, 1e-3) << m.mode;
    EXPECT_NEAR(im->cursor_y, y, 1e-3) << m.mode;
    EXPECT_EQ(im->draw_angle, 30);
    EXPECT_EQ(im->draw_scale, 1.5);
  }
  screen_select(1, 0, 0, 0, 0, 1);  // TA90 U10 in mode 1: 10 / (5/6) = 12 pixels to the left
  dest_image->cursor_x = 100;
  dest_image->cursor_y = 50;
  draw("TA90 U10");
  EXPECT_FLOAT_EQ(dest_image->cursor_x, 88);
  EXPECT_FLOAT_EQ(dest_image->cursor_y, 50);
}

// After an error the cursor is as before the DRAW; what was drawn stays,
// and so do the angle, scale and colour set so far.
TEST_F(DrawTest, AnErrorKeepsTheCursorButNotTheRest) {
  ImageRecord* im = image(60, 60, 13);
  im->cursor_x = 10;
  im->cursor_y = 10;
  draw("C5 R10 S8 A1 TA45 Q");
  EXPECT_EQ(pending_error(), 5u);
  EXPECT_EQ(im->cursor_x, 10);
  EXPECT_EQ(im->cursor_y, 10);
  EXPECT_EQ(im->pixels[10 * 60 + 20], 5);
  EXPECT_EQ(im->draw_colour, 5u);
  EXPECT_EQ(im->draw_scale, 2);
  EXPECT_EQ(im->draw_angle, 45);
  clear_error();
  set_view(0, 0, 59, 59, 0, 0, 1);  // VIEW resets angle and scale
  EXPECT_EQ(im->draw_angle, 0);
  EXPECT_EQ(im->draw_scale, 1);
  screen_select(0, 0, 0, 0, 0, 1);
  select_dest(0);
  draw("R1");
  EXPECT_EQ(pending_error(), 5u);
}

// P fills from the pen with both colours; the DRAW colour becomes the paint colour.
TEST_F(DrawTest, PaintFromThePen) {
  ImageRecord* im = image(40, 40, 13);
  im->cursor_x = 5;
  im->cursor_y = 5;
  draw("C2 R20 D20 L20 U20 BF5 P9,2 R3");
  EXPECT_EQ(pending_error(), 0u);
  EXPECT_EQ(im->pixels[15 * 40 + 15], 9);
  EXPECT_EQ(im->pixels[2 * 40 + 2], 0);
  EXPECT_EQ(im->pixels[10 * 40 + 13], 9);  // R3 from (10, 10) in the paint colour, over the fill
  EXPECT_EQ(im->pixels[5 * 40 + 10], 2);
  EXPECT_EQ(im->cursor_x, 13);
  draw("P9");
  EXPECT_EQ(pending_error(), 5u);
}

// "=" reads a variable of the data segment by its type code.
TEST_F(DrawTest, VariableReferencesGiveNumbers) {
  const uint16_t at = free_segment_offset();
  uint8_t saved[16];
  memcpy(saved, data_segment + at, 16);
  struct Case {
    uint8_t code;
    std::vector<uint8_t> bytes;
    float moved;  // pixels moved right
    bool refused;  // error 5
  } cases[] = {
      {2, {7, 0}, 7, false},
      {1, {0xFD}, -3, false},
      {129, {0xFD}, 253, false},
      {20, {12, 0, 0, 0}, 12, false},
      {4, {0, 0, 0x20, 0x41}, 10, false},  // 10.0f
      {4, {0, 0, 0xC0, 0x7F}, 0, true},    // NaN
      {8, {0, 0, 0, 0, 0, 0, 0xF0, 0x7F}, 0, true},  // infinity
  };
  for (const Case& c : cases) {
    ImageRecord* im = image(300, 10, 32);
    im->cursor_x = 20;
    memcpy(data_segment + at, c.bytes.data(), c.bytes.size());
    draw("BR=" + reference_bytes(c.code, at));
    if (c.refused) {
      EXPECT_EQ(pending_error(), 5u) << int(c.code);
      EXPECT_EQ(im->cursor_x, 20);
      clear_error();
    } else {
      EXPECT_EQ(pending_error(), 0u) << int(c.code);
      EXPECT_EQ(im->cursor_x, 20 + c.moved) << int(c.code);
    }
  }
  memcpy(data_segment + at, saved, 16);
}

// Sub-strings open exactly 8,192 deep draw; one more is error 6 (as a
// string that calls itself is). The chain fills the whole data segment:
// descriptor i at 8i (length 4, text at 8i + 4) whose text calls i + 1.
TEST_F(DrawTest, SubStringsNestUpToTheLimit) {
  std::vector<uint8_t> saved(data_segment, data_segment + 65536);
  for (uint32_t i = 0; i < DRAW_CALL_LIMIT; ++i) {
    uint8_t* d = data_segment + 8 * i;
    const uint32_t text_at = 8 * i + 4, next = 8 * (i + 1);
    d[0] = 4;
    d[1] = 0;
    d[2] = static_cast<uint8_t>(text_at);
    d[3] = static_cast<uint8_t>(text_at >> 8);
    d[4] = 'X';
    d[5] = 3;
    d[6] = static_cast<uint8_t>(next);
    d[7] = static_cast<uint8_t>(next >> 8);
  }
  uint8_t* last = data_segment + 8 * (DRAW_CALL_LIMIT - 1);
  last[4] = 'R';
  last[5] = '2';
  last[6] = ';';
  last[7] = ' ';
  ImageRecord* im = image(20, 20, 13);
  im->draw_colour = 4;
  im->cursor_x = 5;
  im->cursor_y = 5;
  draw("X" + reference_bytes(3, 0) + "D1");
  EXPECT_EQ(pending_error(), 0u);
  EXPECT_EQ(im->cursor_x, 7);
  EXPECT_EQ(im->cursor_y, 6);  // the caller's D1 after the return
  EXPECT_EQ(im->pixels[5 * 20 + 7], 4);
  const uint16_t self = static_cast<uint16_t>(8 * (DRAW_CALL_LIMIT - 1));
  last[4] = 'X';
  last[5] = 3;
  last[6] = static_cast<uint8_t>(self);
  last[7] = static_cast<uint8_t>(self >> 8);
  draw("X" + reference_bytes(3, 0));
  EXPECT_EQ(pending_error(), 6u);
  EXPECT_EQ(im->cursor_x, 7);
  memcpy(data_segment, saved.data(), 65536);
}

// Bad input never runs away: digit runs too long for a double, scales that
// overflow the pen, and strings longer than 65,535 bytes, which simply draw.
TEST_F(DrawTest, OversizedInputIsRefusedOrDrawn) {
  ImageRecord* im = image(50, 50, 13);
  im->cursor_x = 10;
  im->cursor_y = 10;
  draw("R" + std::string(400, '9'));
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  draw("S" + std::string(300, '9') + " R1");
  EXPECT_EQ(pending_error(), 6u);
  EXPECT_GT(im->draw_scale, 2e299);
  clear_error();
  draw("S4 TA" + std::string(300, '9') + " BR1");  // any finite angle
  EXPECT_EQ(pending_error(), 0u);
  // A sub-string called beyond position 65,535 returns to where it was called.
  const uint16_t at = free_segment_offset();
  uint8_t saved[6];
  memcpy(saved, data_segment + at, 6);
  const uint16_t text_at = static_cast<uint16_t>(at + 4);
  const uint8_t sub[6] = {2, 0, static_cast<uint8_t>(text_at), static_cast<uint8_t>(text_at >> 8), 'U', '1'};
  memcpy(data_segment + at, sub, 6);
  std::string long_string = "TA0 C1";
  for (int i = 0; i < 40000; ++i) long_string += "R1";
  long_string += "X" + reference_bytes(3, at) + "D2";
  im->cursor_x = 10;
  im->cursor_y = 10;
  draw(long_string);
  memcpy(data_segment + at, saved, 6);
  EXPECT_EQ(pending_error(), 0u);
  EXPECT_GT(long_string.size(), 65535u);
  EXPECT_EQ(im->cursor_x, 40010);
  EXPECT_EQ(im->cursor_y, 11);
  for (int x = 10; x < 50; ++x) EXPECT_EQ(im->pixels[10 * 50 + x], 1) << x;
}
