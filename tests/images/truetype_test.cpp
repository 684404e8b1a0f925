/*
 * Tests TrueType font loading, and text drawn with it on 32-bit images, against SDL_ttf renders of
 * the same face. load wraps load_font and passes option text only when some is given. drill_screen
 * loads the italic monospace face, makes a 32-bit image page 0 and selects the font, so later
 * tests print on dest_image. TearDown returns to screen 0 and frees user images before every
 * TrueType font still in use, because a font still used by an image cannot be freed.
 */
#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <cstdio>
#include <string>

#include "runtime/images/font_table.h"
#include "runtime/screen/glyph_render.h"
#include "runtime/screen/text_cursor.h"
#include "runtime/screen/text_output.h"
#include "tests/screen/screen_fixture.h"

using namespace basicrt::internal;

class TrueTypeTest : public ScreenTest {
 protected:
  // The fourth argument tells load_font whether options were written: nullptr gives false, and no
  // option text is passed.
  int32_t load(const char* path, double height, const char* options) {
    return load_font(text(path), height, options ? text(options) : nullptr, options != nullptr);
  }
  void TearDown() override {
    screen_select(0, 0, 0, 0, 0, 1);
    free_user_images();
    for (int32_t f = FIRST_TRUETYPE_FONT; f < FONT_TABLE_SIZE; ++f)
      if (truetype_font_in_use(f)) free_font(f);
    ScreenTest::TearDown();
  }
  // The drill's screen: 1060 x 600, 32-bit, the italic monospace face at height 20.
  ImageRecord* drill_screen() {
    int32_t font = load(kMonoFont, 20, "MONOSPACE, italic");
    EXPECT_GE(font, FIRST_TRUETYPE_FONT);
    ImageHandle screen = new_image(1060, 600, 32, true);
    screen_select(screen, 0, 0, 0, 0, 1);
    select_font(font, 0, false);
    EXPECT_EQ(pending_error(), 0u);
    return dest_image;
  }
};

// load_font keeps height 20 while TTF_FontHeight of the opened face is 22, two more. The monospace
// width is taken from a rendered space: 11 pixels here.
TEST_F(TrueTypeTest, MonospaceFaceFitsHeightTwenty) {
  int32_t font = load(kMonoFont, 20, "MONOSPACE, italic");
  ASSERT_GE(font, FIRST_TRUETYPE_FONT);
  const FontRecord& f = font_table[font];
  EXPECT_EQ(f.height, 20);
  EXPECT_EQ(TTF_FontHeight(f.face), 22);
  EXPECT_EQ(f.options, FONT_MONOSPACE | FONT_ITALIC);
  EXPECT_EQ(TTF_GetFontStyle(f.face), TTF_STYLE_ITALIC);
  Uint16 space[2] = {32, 0};
  SDL_Color white = {255, 255, 255, 0};
  SDL_Surface* s = TTF_RenderUNICODE_Solid(f.face, space, white);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(f.width, s->w);
  EXPECT_EQ(f.width, 11);
  SDL_FreeSurface(s);
  EXPECT_EQ(font_width_of(font, true), 11);
  EXPECT_EQ(font_height_of(font, true), 20);
}

// Each failure to open returns -1 without raising an error: a proportional face given MONOSPACE, a
// missing path, a file that is not a font, and a folder. Only selecting the bad handle -1 raises
// 258.
TEST_F(TrueTypeTest, FontsThatCannotOpenGiveMinusOne) {
  EXPECT_EQ(load(kProportionalFont, 20, "MONOSPACE"), -1);  // fails the fixed-width test
  EXPECT_EQ(load("/nonexistent/lucon.ttf", 20, nullptr), -1);
  std::string junk = ::testing::TempDir() + "corrupt.ttf";
  FILE* f = fopen(junk.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("this is not a font at all, just words", f);
  fclose(f);
  EXPECT_EQ(load(junk.c_str(), 20, nullptr), -1);
  EXPECT_EQ(load(::testing::TempDir().c_str(), 20, nullptr), -1);  // a folder
  EXPECT_EQ(pending_error(), 0u);
  select_font(-1, 0, false);
  EXPECT_EQ(pending_error(), 258u);
}

// A path written with backslashes in place of slashes still opens the face.
TEST_F(TrueTypeTest, BackslashPathsOpen) {
  std::string path = kMonoFont;
  for (char& c : path)
    if (c == '/') c = '\\';
  EXPECT_GE(load(path.c_str(), 16, nullptr), FIRST_TRUETYPE_FONT);
}

// Options form a comma list whose words ignore case and surrounding spaces. A repeated option, an
// empty item, a trailing comma or an unknown word gives 0 and error 5, while an empty list loads.
// Heights 0.0005 and -3 give error 5, but 2000 and 1000.5 return 0 with no error.
TEST_F(TrueTypeTest, OptionAndHeightErrors) {
  struct Case {
    const char* options;
    double height;
    int32_t result;
    uint32_t error;
  } cases[] = {
      {"bold, BOLD", 20, 0, 5},      {"MONOSPACE,", 20, 0, 5},     {"italic,,bold", 20, 0, 5},
      {"WIDE", 20, 0, 5},            {"  Bold ,  italic ", 20, 1, 0}, {"", 20, 1, 0},
      {nullptr, 0.0005, 0, 5},       {nullptr, 2000, 0, 0},        {nullptr, 1000.5, 0, 0},
      {nullptr, -3, 0, 5},
  };
  for (const Case& c : cases) {
    clear_error();
    int32_t r = load(kMonoFont, c.height, c.options);
    if (c.result == 1)
      EXPECT_GE(r, FIRST_TRUETYPE_FONT) << (c.options ? c.options : "") << " " << c.height;
    else
      EXPECT_EQ(r, c.result) << (c.options ? c.options : "") << " " << c.height;
    EXPECT_EQ(pending_error(), c.error) << (c.options ? c.options : "") << " " << c.height;
  }
}

// A height below 1 is read as thousandths of a point: 0.012 opens the face at 12 points, and the
// kept height is that face's height less 2, as for height 20.
TEST_F(TrueTypeTest, SmallHeightIsThousandthsOfAPoint) {
  int32_t font = load(kMonoFont, 0.012, nullptr);
  ASSERT_GE(font, FIRST_TRUETYPE_FONT);
  TTF_Font* twelve = TTF_OpenFont(kMonoFont, 12);
  ASSERT_NE(twelve, nullptr);
  EXPECT_EQ(font_table[font].height, TTF_FontHeight(twelve) - 2);
  TTF_CloseFont(twelve);
}

// A proportional face is refused on the text screen with error 5. Font 9 gives 258 from
// font_width_of with true but is accepted by select_font, which sets it on every text page, page 5
// included.
TEST_F(TrueTypeTest, SelectAndFreeRules) {
  int32_t prop = load(kProportionalFont, 12, nullptr);
  ASSERT_GE(prop, FIRST_TRUETYPE_FONT);
  select_font(prop, 0, false);  // the text screen takes only fixed-width fonts
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  font_width_of(9, true);
  EXPECT_EQ(pending_error(), 258u);
  clear_error();
  select_font(9, 0, false);
  EXPECT_EQ(pending_error(), 0u);
  EXPECT_EQ(image_record(page_table[5])->font, 9);  // every text page
  ImageHandle h = new_image(50, 50, 32, true);
  // With true, select_font applies the font to image h, so the font stays in use until h is freed.
  // A second free gives 258, and the next load gets the same handle.
  select_font(prop, h, true);
  free_font(prop);  // still in use
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  free_image(h, true);
  free_font(prop);
  EXPECT_EQ(pending_error(), 0u);
  free_font(prop);
  EXPECT_EQ(pending_error(), 258u);
  clear_error();
  EXPECT_EQ(load(kProportionalFont, 12, nullptr), prop);  // the handle is reused
}

// The drill's title line: where the cursor goes, where ink lands, and that
// the shaded glyphs are those of a fresh render.
TEST_F(TrueTypeTest, DrillTitleOnTheThirtyTwoBitScreen) {
  // text_columns is 1060 / 11 = 96, and print_bottom is 600 / 20 - 1 = 29, the same rule as for
  // text pages.
  ImageRecord* im = drill_screen();
  int32_t font = im->font;
  EXPECT_EQ(text_columns(im), 96);
  EXPECT_EQ(im->print_bottom, 29);
  clear_screen(0, 0, 0);
  // Row 7, column 25 puts the line's top at (7 - 1) * 20 = 120 and its left at (25 - 1) * 11 =
  // 264, the y0 and x0 used below.
  locate_cursor(7, 25, 0, 0, 0, 3);
  const std::string title = "Cylinder addition over model eye";
  fit_print_width(text(title));
  print_string(text(title), false);
  // Printing an empty string with true ends the line, so the cursor moves to column 1 of row 8.
  print_string(text(""), true);
  EXPECT_EQ(im->print_row, 8);
  EXPECT_EQ(im->print_column, 1);
  const int x0 = 24 * 11, y0 = 120, x1 = x0 + static_cast<int>(title.size()) * 11;
  int outside = 0;
  // Every pixel outside the title's box of 11 x 20 cells must stay opaque black.
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 1060; ++x) {
      uint32_t p = pixel32(im, x, y);
      bool in_line = x >= x0 && x < x1 && y >= y0 && y < y0 + 20;
      if (!in_line) outside += p != 0xFF000000u;
    }
  EXPECT_EQ(outside, 0);
  // Each glyph cell holds the shaded render: opaque grey of its coverage.
  SDL_Color white = {255, 255, 255, 0}, black = {0, 0, 0, 0};
  for (size_t i = 0; i < title.size(); ++i) {
    Uint16 ch[2] = {static_cast<Uint16>(title[i]), 0};
    SDL_Surface* s = TTF_RenderUNICODE_Shaded(font_table[font].face, ch, white, black);
    ASSERT_NE(s, nullptr);
    int ink = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 11; ++x) {
        // Screen row y is compared with render row y + 1, so the shaded surface's first row is
        // skipped, and pixels past the surface count as no ink. Grey v becomes 0xFF000000 | v *
        // 0x010101; for example, v = 0x80 gives 0xFF808080.
        uint32_t v = (x < s->w && y + 1 < s->h)
                         ? static_cast<const uint8_t*>(s->pixels)[(y + 1) * s->pitch + x]
                         : 0;
        uint32_t expected = 0xFF000000u | v * 0x010101u;
        ASSERT_EQ(pixel32(im, x0 + static_cast<int>(i) * 11 + x, y0 + y), expected)
            << "char " << i << " at " << x << "," << y;
        ink += v != 0;
      }
    // Only non-space characters must leave ink.
    if (title[i] != ' ') {
      EXPECT_GT(ink, 0) << i;
    }
    SDL_FreeSurface(s);
  }
}

// With print mode 1 a space leaves the 0xFF204060 fill alone. With mode 3 it fills its 11 x 20
// cell with the background and leaves the next cell untouched.
TEST_F(TrueTypeTest, PrintModesOfASpaceAndShadedColours) {
  ImageRecord* im = drill_screen();
  uint32_t* px = reinterpret_cast<uint32_t*>(im->pixels);
  for (int i = 0; i < 1060 * 600; ++i) px[i] = 0xFF204060;
  im->background = 0xFF0000FF;
  im->print_mode = 1;
  print_string(text(" "), false);
  EXPECT_EQ(pixel32(im, 5, 5), 0xFF204060u);  // keep background: nothing changes
  im->print_mode = 3;
  locate_cursor(1, 1, 0, 0, 0, 3);
  print_string(text(" "), false);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 11; ++x) ASSERT_EQ(pixel32(im, x, y), 0xFF0000FFu);
  EXPECT_EQ(pixel32(im, 11, 0), 0xFF204060u);
  // Red ink on blue: opaque pixels between the two colours.
  im->foreground = 0xFFFF0000;
  print_string(text("M"), false);
  // Each pixel of the M's cell mixes only red and blue: alpha 0xFF, no green, and red plus blue
  // equal to 255. So coverage c gives red c and blue 255 - c, and full coverage gives pure red.
  int full = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 11; x < 22; ++x) {
      uint32_t p = pixel32(im, x, y);
      ASSERT_EQ(p >> 24, 0xFFu);
      ASSERT_EQ((p >> 8) & 0xFF, 0u);
      ASSERT_EQ(((p >> 16) & 0xFF) + (p & 0xFF), 255u) << std::hex << p;
      full += p == 0xFFFF0000u;
    }
  EXPECT_GT(full, 0);
}

// Widths follow the 11-pixel advance, so three letters make 33. With true the second argument
// names a page: 0 is this image, and -1 gives 258.
TEST_F(TrueTypeTest, WidthsAndPrintAtPixel) {
  ImageRecord* im = drill_screen();
  EXPECT_EQ(print_width(text("abc"), 0, false), 33);
  EXPECT_EQ(glyph_advance('W'), 11);
  print_width(text("x"), 0, true);  // page 0 is this image
  EXPECT_EQ(pending_error(), 0u);
  print_width(text("x"), -1, true);
  EXPECT_EQ(pending_error(), 258u);
  clear_error();
  im->print_mode = 1;
  // cursor_x is left at the x written, 1050, not moved past the text.
  print_at_pixel(1050, 590, text("WW"), 0, 0);  // clipped at the right and bottom edges
  EXPECT_EQ(im->cursor_x, 1050);
  bool ink = false;
  for (int y = 590; y < 600; ++y)
    for (int x = 1050; x < 1060; ++x) ink |= pixel32(im, x, y) != 0xFF000000u;
  EXPECT_TRUE(ink);
  EXPECT_EQ(im->print_row, 1);  // the text cursor does not move
}
