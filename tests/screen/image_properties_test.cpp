// Queries and settings of single images: sizes, colours, palette entries,
// the clear colour, alpha of 32-bit pixels, blending and the print mode.
#include "runtime/screen/image_properties.h"

#include "screen_fixture.h"

using namespace basicrt::internal;

namespace {

class PropertiesTest : public ScreenTest {
 protected:
  // Reads the pixel storage of a 32-bit image as one uint32_t per pixel, row after row. Like every
  // lookup here, it passes the negated handle to image_record. It is only meaningful on 32-bit
  // images.
  static uint32_t* cells(ImageHandle h) { return reinterpret_cast<uint32_t*>(image_record(-h)->pixels); }
};

TEST_F(PropertiesTest, QueriesOfEachImageKind) {
  ImageHandle text = new_image(40, 20, 0, true);
  ImageHandle pal = new_image(30, 10, 12, true);
  ImageHandle big = new_image(7, 5, 32, true);
  // Set directly in the record so that the query has a value other than the default to report.
  image_record(-pal)->clear_colour = 6;
  // Expected results for each image kind. A text image has pixel size 0 and clear colour -1. Mode
  // 12 has one byte per pixel, with colour 15 on 0. A 32-bit image has four bytes, clear colour 0,
  // blending on (-1), and opaque white on opaque black.
  struct Row {
    ImageHandle h;
    int32_t width, height, pixel_size, clear, blending;
    uint32_t foreground, background;
  } rows[] = {
      {text, 40, 20, 0, -1, 0, 7, 0},
      {pal, 30, 10, 1, 6, 0, 15, 0},
      {big, 7, 5, 4, 0, -1, 0xFFFFFFFF, 0xFF000000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.h);
    EXPECT_EQ(image_width(r.h, true), r.width);
    EXPECT_EQ(image_height(r.h, true), r.height);
    EXPECT_EQ(image_pixel_size(r.h, true), r.pixel_size);
    EXPECT_EQ(image_clear_colour(r.h, true), r.clear);
    EXPECT_EQ(image_blending(r.h, true), r.blending);
    EXPECT_EQ(image_default_colour(r.h, true), r.foreground);
    EXPECT_EQ(image_background_colour(r.h, true), r.background);
  }
  EXPECT_EQ(pending_error(), 0u);
  // Without a handle: dest_image (the 80 x 25 text screen).
  EXPECT_EQ(image_width(0, false), 80);
  // An unknown handle returns 0 and leaves error 258, not 5, pending.
  EXPECT_EQ(image_width(-3000, true), 0);
  EXPECT_EQ(pending_error(), 258u);
  // The error stays pending until it is cleared, so it is cleared here before the blending checks
  // that expect 0 and then 5.
  clear_error();

  blend_off(big, true);
  EXPECT_EQ(image_blending(big, true), 0);
  blend_on(big, true);
  EXPECT_EQ(image_blending(big, true), -1);
  blend_off(pal, true);  // nothing on a palette image
  EXPECT_EQ(pending_error(), 0u);
  // On a palette image, only turning blending on is refused with error 5; turning it off was
  // accepted silently.
  blend_on(pal, true);
  EXPECT_EQ(pending_error(), 5u);
}

TEST_F(PropertiesTest, PaletteEntries) {
  ImageHandle pal = new_image(2, 2, 13, true);
  ImageHandle other = new_image(2, 2, 12, true);
  ImageHandle big = new_image(2, 2, 32, true);
  // The entry is stored exactly as given, alpha byte 0 included; only the read through
  // palette_colour forces it to 0xFF.
  set_palette_colour(3, 0x00123456, pal, true);
  EXPECT_EQ(image_record(-pal)->palette[3], 0x00123456u);
  EXPECT_EQ(palette_colour(3, pal, true), 0xFF123456u);  // read with alpha forced
  // Only indices 0 to 255 are accepted; -1 and 256 each raise error 5.
  for (int32_t index : {-1, 256}) {
    palette_colour(index, pal, true);
    EXPECT_EQ(pending_error(), 5u) << index;
    clear_error();
  }
  // A 32-bit image has no palette to read, so this is error 5.
  palette_colour(0, big, true);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  // Copying from a mode 13 image to a mode 12 one carries entries across; entry 200 matches as
  // well, not only the one just set.
  copy_palette(pal, true, other, true);
  EXPECT_EQ(image_record(-other)->palette[3], 0x00123456u);
  EXPECT_EQ(image_record(-other)->palette[200], image_record(-pal)->palette[200]);
  copy_palette(big, true, other, true);
  EXPECT_EQ(pending_error(), 5u);
}

TEST_F(PropertiesTest, ClearColourOfEachKind) {
  ImageHandle text = new_image(4, 4, 0, true);
  ImageHandle pal = new_image(4, 4, 13, true);
  ImageHandle big = new_image(3, 1, 32, true);
  // written is a mask of the arguments that were given, and exactly one flag must be set (none or
  // both is error 5). A colour needs a palette image and an index up to 255. CLEAR_NONE_GIVEN
  // resets the colour to -1, while a 32-bit image reports 0 either way.
  struct Case {
    ImageHandle h;
    uint32_t colour, written, error;
    int32_t clear;  // afterwards
  } cases[] = {
      {text, 0, CLEAR_NONE_GIVEN, 0, -1},
      {text, 3, CLEAR_COLOUR_GIVEN, 5, -1},
      {pal, 200, CLEAR_COLOUR_GIVEN, 0, 200},
      {pal, 300, CLEAR_COLOUR_GIVEN, 5, 200},
      {pal, 5, CLEAR_COLOUR_GIVEN | CLEAR_NONE_GIVEN, 5, 200},
      {pal, 0, 0, 5, 200},
      {pal, 0, CLEAR_NONE_GIVEN, 0, -1},
      {big, 0, 0, 5, 0},
      {big, 0, CLEAR_NONE_GIVEN, 0, 0},
  };
  // Each case runs on the state left by the one before it, so the failing pal rows show the 200
  // set earlier staying in place.
  for (const Case& c : cases) {
    clear_error();
    set_clear_colour(c.colour, c.written, c.h, true);
    EXPECT_EQ(pending_error(), c.error) << c.h << " " << c.colour;
    clear_error();
    EXPECT_EQ(image_clear_colour(c.h, true), c.clear);
  }
  // 32-bit: pixels of the colour's red, green and blue lose their alpha.
  clear_error();
  cells(big)[0] = 0xFF102030;
  cells(big)[1] = 0x80102030;
  cells(big)[2] = 0xFF102031;
  // Matching compares red, green and blue only: both the argument's alpha 0xAB and the pixel's
  // 0x80 are ignored, while a pixel one step off in blue keeps its alpha.
  set_clear_colour(0xAB102030, CLEAR_COLOUR_GIVEN, big, true);
  EXPECT_EQ(cells(big)[0], 0x00102030u);
  EXPECT_EQ(cells(big)[1], 0x00102030u);
  EXPECT_EQ(cells(big)[2], 0xFF102031u);
}

TEST_F(PropertiesTest, AlphaByColourOrRange) {
  ImageHandle big = new_image(4, 1, 32, true);
  auto fill = [&] {
    cells(big)[0] = 0xFF000000;
    cells(big)[1] = 0xFF808080;
    cells(big)[2] = 0xFF8080FF;
    cells(big)[3] = 0x10808080;
  };
  // set_alpha puts 0x40 into every pixel when no colour is given, into exact matches of one
  // colour, or into pixels inside a two-colour range. Unlike the clear colour, matching here
  // includes alpha, so 0x10808080 is not 0xFF808080 and keeps its 0x10.
  struct Case {
    uint32_t colour, colour2, written;
    uint32_t expected[4];
  } cases[] = {
      {0, 0, 0, {0x40000000, 0x40808080, 0x408080FF, 0x40808080}},
      {0xFF808080, 0, ALPHA_COLOUR_GIVEN, {0xFF000000, 0x40808080, 0xFF8080FF, 0x10808080}},
      {0xFF808080, 0xFF808080, ALPHA_COLOUR_GIVEN | ALPHA_COLOUR2_GIVEN,
       {0xFF000000, 0x40808080, 0xFF8080FF, 0x10808080}},
      // Each channel between the two colours' channels, inclusive, in either order.
      {0xFFFFFFFF, 0x00707070, ALPHA_COLOUR_GIVEN | ALPHA_COLOUR2_GIVEN,
       {0xFF000000, 0x40808080, 0x408080FF, 0x40808080}},
      {0xFF9090A0, 0xFF707070, ALPHA_COLOUR_GIVEN | ALPHA_COLOUR2_GIVEN,
       {0xFF000000, 0x40808080, 0xFF8080FF, 0x10808080}},
  };
  for (const Case& c : cases) {
    // The pixels are refilled before each call because set_alpha changes them in place.
    fill();
    set_alpha(0x40, c.colour, c.colour2, c.written, big, true);
    ASSERT_EQ(pending_error(), 0u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cells(big)[i], c.expected[i]) << std::hex << c.colour << " pixel " << i;
  }
  // An alpha above 255 is error 5.
  set_alpha(256, 0, 0, 0, big, true);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  // A palette image (mode 13) has no alpha channel, so this is error 5 too.
  set_alpha(10, 0, 0, 0, new_image(2, 2, 13, true), true);
  EXPECT_EQ(pending_error(), 5u);
}

TEST_F(PropertiesTest, PrintModeKinds) {
  ImageHandle pal = new_image(8, 8, 13, true);
  ImageHandle text = new_image(8, 8, 0, true);
  // Pairs of the value set and the value read back: setting 1 reads as 3, 2 as 1, and 3 as 2.
  const int32_t kinds[][2] = {{1, 3}, {2, 1}, {3, 2}};
  for (const auto& k : kinds) {
    set_print_mode(k[0], pal, true);
    EXPECT_EQ(print_mode_of(pal, true), k[1]) << k[0];
  }
  // A text image accepts print mode 1 only; 2 raises error 5, and so does 4 on a palette image.
  set_print_mode(1, text, true);
  EXPECT_EQ(pending_error(), 0u);
  set_print_mode(2, text, true);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  set_print_mode(4, pal, true);
  EXPECT_EQ(pending_error(), 5u);
}

}  // namespace
