// PALETTE and PALETTE USING: each mode's colour numbering and limits, the
// VGA value conversion, and restoring the defaults.
#include <vector>

#include "../screen/screen_fixture.h"
#include "runtime/graphics/palette_statements.h"
#include "runtime/images/palettes.h"

using namespace basicrt::internal;

namespace {

class PaletteTest : public ScreenTest {
 protected:
  ImageRecord* make(int mode) {
    ImageHandle handle = new_image(8, 8, mode, true);
    select_dest(handle);
    return dest_image;
  }
};

TEST_F(PaletteTest, EachModeWritesItsNumbering) {
  struct Case {
    int mode;
    int32_t attribute;
    uint32_t colour;
    uint32_t error;
    int entry;
    uint32_t expected;
  } cases[] = {
      {13, 1, 63, 0, 1, 0x00FF0000},             // pure red, alpha 0
      {13, 1, 64, 5, 0, 0},                      // bit 6 set
      {13, 2, 0x3F0000, 0, 2, 0x000000FF},       // blue in bits 16-21
      {13, 3, 0x010F20, 0, 3, 0x00823C04},       // components 32, 15, 1 -> 130, 60, 4
      {256, 255, 0x101010, 0, 255, 0x00414141},  // 16 -> 65
      {13, 4, 0x400000, 5, 0, 0},
      {12, 16, 0, 5, 0, 0},
      {12, 272, 0, 5, 0, 0},                     // 272 AND 255 = 16
      {12, 257, 0, 0, 1, 0x00000000},            // 257 AND 255 = 1
      {11, 1, 0x3F3F3F, 0, 1, 0x00FFFFFF},
      {11, 2, 0, 5, 0, 0},
      {9, 0, 63, 0, 0, 0xFFFFFFFF},              // EGA white
      {9, 0, 64, 5, 0, 0},
      {0, 7, 4, 0, 7, 0xFFAA0000},               // text screen: EGA colour 4
      {7, 15, 1, 0, 15, 0xFF0000AA},             // standard colour 1
      {7, 15, 16, 5, 0, 0},
      {2, 1, 14, 0, 1, 0xFFFFFF55},
      {2, 2, 14, 5, 0, 0},
      {1, 3, 12, 0, 3, 0xFFFF5555},
      {10, 3, 8, 0, 7, 8},                       // pseudo-colour into entry attribute + 4
      {10, 3, 9, 5, 0, 0},
      {32, 1, 1, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " PALETTE " << c.attribute << ", " << c.colour);
    clear_error();
    ImageRecord* im = make(c.mode);
    std::vector<uint32_t> before(im->palette ? im->palette : nullptr, im->palette ? im->palette + 256 : nullptr);
    palette_set(c.attribute, c.colour, true);
    EXPECT_EQ(pending_error(), c.error);
    if (c.error == 0) {
      EXPECT_EQ(im->palette[c.entry], c.expected);
    } else if (im->palette) {
      EXPECT_EQ(std::vector<uint32_t>(im->palette, im->palette + 256), before);
    }
  }
}

TEST_F(PaletteTest, VgaComponentsConvertByTheFormula) {
  ImageRecord* im = make(13);
  const uint32_t pairs[][2] = {{0, 0}, {1, 4}, {15, 60}, {16, 65}, {32, 130}, {63, 255}};
  for (const auto& p : pairs) {
    palette_set(5, p[0] << 8, true);
    EXPECT_EQ(im->palette[5], p[1] << 8) << p[0];
  }
}

TEST_F(PaletteTest, UsingAndRestore) {
  ImageRecord* im = make(12);
  std::vector<int32_t> values(16, -1);
  values[0] = 0x3F;  // red
  values[2] = 0x3F00;
  palette_using({values.data(), 64}, 32);
  ASSERT_EQ(pending_error(), 0u);
  EXPECT_EQ(im->palette[0], 0x00FF0000u);
  EXPECT_EQ(im->palette[1], vga_palette[1]);  // -1 keeps it
  EXPECT_EQ(im->palette[2], 0x0000FF00u);

  // 16-bit elements are refused for VGA modes; an array one element short too.
  palette_using({values.data(), 64}, 16);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  palette_using({values.data(), 60}, 32);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();

  // -2 stops the walk with error 5; what came before stays changed.
  values[1] = 0x3F3F3F;
  values[3] = -2;
  values[4] = 0;
  palette_using({values.data(), 64}, 32);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  EXPECT_EQ(im->palette[1], 0x00FFFFFFu);
  EXPECT_EQ(im->palette[4], vga_palette[4]);

  // PALETTE alone restores the defaults.
  palette_set(0, 0, false);
  EXPECT_EQ(std::vector<uint32_t>(im->palette, im->palette + 16), std::vector<uint32_t>(vga_palette, vga_palette + 16));

  // A text screen walks its 16 attributes with 16-bit EGA numbers.
  ImageRecord* text = make(0);
  std::vector<int16_t> ega(16, -1);
  ega[15] = 1;
  palette_using({ega.data(), 32}, 16);
  ASSERT_EQ(pending_error(), 0u);
  EXPECT_EQ(text->palette[15], ega_palette[1]);
}

}  // namespace
