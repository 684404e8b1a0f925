// COLOR mode by mode: what each value sets, and the values that are error 5
// and change nothing.
#include "runtime/images/palettes.h"
#include "runtime/screen/colour_statement.h"
#include "screen_fixture.h"

using namespace basicrt::internal;

using ColourStatement = ScreenTest;

namespace {

// FG, BG and BORDER are bit flags OR-ed into the given argument of set_colour, one for each value
// the statement supplies; the true-colour test shows that with given 0 none of the three values is
// applied.
constexpr uint32_t FG = 1, BG = 2, BORDER = 4;
// With NO_ENTRY, every palette entry must still equal its copy taken before the call.
constexpr int32_t NO_ENTRY = -1;

TEST_F(ColourStatement, EachModeTakesItsRangeAndSetsItsColours) {
  struct Case {
    int32_t mode;
    // given carries the FG/BG/BORDER bits; the illegal cases expect foreground and background to
    // keep the values the fresh screen already had, e.g. 15 and 0 on mode 12.
    uint32_t fg, bg, border, given;
    bool illegal;
    uint32_t foreground, background;  // expected afterwards
    int32_t entry;                    // palette entry expected to change, or NO_ENTRY
    uint32_t colour;
  } cases[] = {
      {0, 20, 1, 0, FG | BG, false, 20, 1, NO_ENTRY, 0},        // blinking colour 4 on blue
      {0, 7, 9, 0, FG | BG, false, 7, 1, NO_ENTRY, 0},          // background AND 7
      {0, 32, 0, 0, FG, true, 7, 0, NO_ENTRY, 0},
      {0, 0, 16, 0, BG, true, 7, 0, NO_ENTRY, 0},
      {0, 1, 2, 3, FG | BG | BORDER, false, 1, 2, NO_ENTRY, 0},  // a border is ignored on text
      {12, 1, 2, 3, FG | BG | BORDER, true, 15, 0, NO_ENTRY, 0},  // but not on a graphics screen
      {12, 15, 15, 0, FG | BG, false, 15, 15, NO_ENTRY, 0},
      {12, 16, 0, 0, FG, true, 15, 0, NO_ENTRY, 0},
      {1, 2, 0, 0, FG, false, 3, 0, 0, 0},                      // first value: palette 0
      {1, 0, 1, 0, BG, false, 3, 0, 3, 0},                      // odd: 3, 5, 7 in entries 1-3
      {1, 0, 2, 0, BG, false, 3, 0, 3, 0},                      // even: 2, 4, 6
      {1, 16, 0, 0, FG, true, 3, 0, NO_ENTRY, 0},
      {2, 1, 4, 0, FG | BG, false, 1, 0, 0, 0},
      {2, 2, 0, 0, FG, true, 1, 0, NO_ENTRY, 0},
      {9, 0, 63, 0, BG, false, 15, 0, 0, 0},
      {9, 0, 64, 0, BG, true, 15, 0, NO_ENTRY, 0},
      {10, 3, 8, 0, FG | BG, false, 3, 0, 4, 8},
      {10, 4, 0, 0, FG, true, 3, 0, NO_ENTRY, 0},
      {10, 0, 9, 0, BG, true, 3, 0, NO_ENTRY, 0},
      {11, 1, 1, 0, FG | BG, false, 1, 1, NO_ENTRY, 0},
      {11, 0, 2, 0, BG, true, 1, 0, NO_ENTRY, 0},
      {13, 255, 255, 0, FG | BG, false, 255, 255, NO_ENTRY, 0},
      {13, 256, 0, 0, FG, true, 15, 0, NO_ENTRY, 0},
      {7, 15, 15, 0, FG | BG, false, 15, 0, 0, 0},
      {7, 0, 16, 0, BG, true, 15, 0, NO_ENTRY, 0},
  };
  // Palette values the cases expect where they name an entry (filled from the tables).
  palettes_init();
  // Position i is the value entry cases[i].entry must hold afterwards; case 16 (mode 10,
  // background 8) expects the raw value 8 in entry 4 rather than a table colour.
  uint32_t expected_entry[] = {0, 0, 0, 0, 0, 0, 0, 0, vga_palette[2], vga_palette[7], vga_palette[6], 0,
                               vga_palette[4], 0, ega_palette[63], 0, 8, 0, 0, 0, 0, 0, 0, vga_palette[15], 0};
  // Keeps both arrays the same length, so a case added without its expected entry fails to
  // compile.
  static_assert(sizeof expected_entry / sizeof expected_entry[0] == sizeof cases / sizeof cases[0]);
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const Case& c = cases[i];
    // SetUp is called again for every case, so each case starts from a new screen; mode 0 cases
    // use the screen SetUp leaves.
    SetUp();
    if (c.mode != 0) screen_select(c.mode, 0, 0, 0, 0, 1);
    // The test stops here if the mode switch failed, because the later checks would then be made
    // against the wrong screen.
    ASSERT_EQ(pending_error(), 0u);
    ImageRecord* im = dest_image;
    uint32_t palette_before[256];
    std::memcpy(palette_before, im->palette, sizeof palette_before);
    uint32_t draw_before = im->draw_colour;
    set_colour(c.fg, c.bg, c.border, c.given);
    EXPECT_EQ(pending_error(), c.illegal ? 5u : 0u) << "case " << i;
    EXPECT_EQ(im->foreground, c.foreground) << "case " << i;
    EXPECT_EQ(im->background, c.background) << "case " << i;
    // COLOR leaves the drawing colour unchanged, whether the values are legal or not.
    EXPECT_EQ(im->draw_colour, draw_before) << "case " << i;
    for (int e = 0; e < 256; ++e) {
      uint32_t want = static_cast<int32_t>(e) == c.entry ? expected_entry[i] : palette_before[e];
      // In mode 1 an odd background fills entries 1-3 with table colours 3, 5 and 7, and an even
      // one with 2, 4 and 6; for example, background 1 puts vga_palette[5] in entry 2.
      if (c.mode == 1 && c.entry == 3 && e >= 1 && e <= 3) {
        const int odd[3] = {3, 5, 7}, even[3] = {2, 4, 6};
        want = vga_palette[(c.bg & 1) ? odd[e - 1] : even[e - 1]];
      }
      ASSERT_EQ(im->palette[e], want) << "case " << i << " entry " << e;
    }
    TearDown();
  }
  // The fixture's own TearDown runs after the body, so the body ends with a set-up screen.
  SetUp();
}

TEST_F(ColourStatement, TrueColourTakesAnyValueAndNothingWrittenChangesNothing) {
  ImageHandle page = new_image(64, 32, 32, true);
  screen_select(page, 0, 0, 0, 0, 1);
  set_colour(0x80123456u, 0xFFFFFFFFu, 0, FG | BG);
  EXPECT_EQ(pending_error(), 0u);
  EXPECT_EQ(dest_image->foreground, 0x80123456u);
  EXPECT_EQ(dest_image->background, 0xFFFFFFFFu);
  set_colour(1, 2, 3, BORDER);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  set_colour(1, 2, 3, 0);
  EXPECT_EQ(pending_error(), 0u);
  EXPECT_EQ(dest_image->foreground, 0x80123456u);
  // While error 6 is pending, set_colour must change nothing.
  raise_error(6);
  set_colour(1, 2, 0, FG | BG);
  EXPECT_EQ(dest_image->foreground, 0x80123456u) << "nothing happens while an error is pending";
}

}  // namespace
