// Colour values: built from components (clamped), taken apart, and on
// palette images found by the nearest-entry search.
#include "runtime/screen/colour_values.h"

#include "screen_fixture.h"

using namespace basicrt::internal;

namespace {

class ColourTest : public ScreenTest {};

TEST_F(ColourTest, BuildingColours) {
  ImageHandle big = new_image(2, 2, 32, true);
  ImageHandle pal16 = new_image(2, 2, 12, true);
  ImageHandle pal256 = new_image(2, 2, 13, true);
  EXPECT_EQ(colour_rgb(300, -5, 128, big, true), 0xFFFF0080u);
  EXPECT_EQ(colour_rgba(1, 2, 3, 400, big, true), 0xFF010203u);
  EXPECT_EQ(colour_rgba(1, 2, 3, 0x40, big, true), 0x40010203u);
  struct Case {
    ImageHandle h;
    int32_t r, g, b;
    uint32_t expected;
  } cases[] = {
      {pal16, 0, 0, 170, 1},        // exact: the search stops
      {pal16, 85, 85, 85, 8},
      {pal16, 255, 255, 255, 15},
      {pal16, 90, 90, 240, 9},      // 5555FF is closest
      {pal16, 0, 0, 0, 0},
      {pal256, 0x20, 0x20, 0x20, 18},  // grey entry 18 is 202020
      {pal256, 1000, 1000, 1000, 15},  // clamped to white: entry 15 comes first
  };
  for (const Case& c : cases)
    EXPECT_EQ(colour_rgb(c.r, c.g, c.b, c.h, true), c.expected) << c.r << "," << c.g << "," << c.b;
  // With alpha 0 a palette image gives its clear colour, when it has one.
  EXPECT_EQ(colour_rgba(0, 0, 170, 0, pal16, true), 1u);
  image_record(-pal16)->clear_colour = 9;
  EXPECT_EQ(colour_rgba(0, 0, 170, 0, pal16, true), 9u);
  EXPECT_EQ(colour_rgba(0, 0, 170, 1, pal16, true), 1u);
  // A text screen searches its 16 colours.
  EXPECT_EQ(colour_rgb(255, 255, 85, 0, false), 14u);
  EXPECT_EQ(pending_error(), 0u);
}

TEST_F(ColourTest, TakingColoursApart) {
  ImageHandle big = new_image(2, 2, 32, true);
  ImageHandle pal = new_image(2, 2, 12, true);
  image_record(-pal)->clear_colour = 3;
  EXPECT_EQ(colour_alpha(0x80123456, big, true), 0x80u);
  EXPECT_EQ(colour_red(0x80123456, big, true), 0x12u);
  EXPECT_EQ(colour_green(0x80123456, big, true), 0x34u);
  EXPECT_EQ(colour_blue(0x80123456, big, true), 0x56u);
  EXPECT_EQ(colour_alpha(3, pal, true), 0u);
  EXPECT_EQ(colour_alpha(4, pal, true), 255u);
  EXPECT_EQ(colour_red(12, pal, true), 0xFFu);  // FF5555
  EXPECT_EQ(colour_green(12, pal, true), 0x55u);
  EXPECT_EQ(colour_blue(1, pal, true), 0xAAu);
  EXPECT_EQ(pending_error(), 0u);
  // Beyond the image's colours: error 5; a text screen has 16 colours, not 65,536.
  for (auto f : {colour_alpha, colour_red, colour_green, colour_blue}) {
    f(16, pal, true);
    EXPECT_EQ(pending_error(), 5u);
    clear_error();
    f(300, 0, false);
    EXPECT_EQ(pending_error(), 5u);
    clear_error();
  }
  colour_red(1, -3000, true);
  EXPECT_EQ(pending_error(), 258u);
}

}  // namespace
