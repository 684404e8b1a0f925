// The display routine on SDL's dummy video driver: window sizes, text cells
// with built-in and TrueType fonts, the cursor and blinking, 32-bit and
// palette screens, change detection, full screen and the window operations.
#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>
#include <string>

#include "runtime/core/frame_state.h"
#include "runtime/graphics/point_statements.h"
#include "runtime/images/builtin_font_data.h"
#include "runtime/images/display_lock.h"
#include "runtime/images/font_table.h"
#include "runtime/screen/display_frame.h"
#include "runtime/screen/display_window.h"
#include "runtime/screen/text_cursor.h"
#include "runtime/screen/text_output.h"
#include "runtime/screen/width_statement.h"
#include "screen_fixture.h"

using namespace basicrt::internal;

namespace {

class DisplayFrame : public ScreenTest {
 protected:
  void SetUp() override {
    static bool video = false;
    if (!video) {
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      SDL_InitSubSystem(SDL_INIT_VIDEO);
      video = true;
    }
    ScreenTest::SetUp();
    fullscreen_mode.store(0);
    fullscreen_request.store(-1);
    video_mode_count = 0;
    display_enabled.store(1);
  }
  void TearDown() override {
    fullscreen_request.store(0);
    display_frame();
    video_mode_count = 0;
    screen_select(0, 0, 0, 0, 0, 1);
    free_user_images();
    for (int32_t f = FIRST_TRUETYPE_FONT; f < FONT_TABLE_SIZE; ++f)
      if (truetype_font_in_use(f)) free_font(f);
    ScreenTest::TearDown();
  }
  static uint32_t shown(int x, int y) {
    const auto* row = static_cast<const uint8_t*>(window_surface->pixels) + y * window_surface->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
  }
  static void set_cell(ImageRecord* im, int row, int column, uint8_t character, uint8_t attribute) {
    reinterpret_cast<uint16_t*>(im->pixels)[(row - 1) * im->width + column - 1] =
        static_cast<uint16_t>(character | attribute << 8);
  }
  // Frames until the given phase bit of frame_count is as wanted after the next one.
  static void frame_until_phase(int bit, int phase) {
    while ((((frame_count.load() + 1) >> bit) & 1) != static_cast<uint32_t>(phase)) display_frame();
    display_frame();
  }
};

TEST_F(DisplayFrame, TextScreenOpensItsWindowAndDrawsCellsWithTheBuiltInFont) {
  ImageRecord* im = display_image.load();
  set_cell(im, 1, 1, 'A', 0x1E);
  display_frame();
  ASSERT_NE(window_surface, nullptr);
  EXPECT_EQ(window_width, 640);
  EXPECT_EQ(window_height, 400);
  uint32_t fg = im->palette[0xE] & 0xFFFFFF, bg = im->palette[1] & 0xFFFFFF;
  ASSERT_NE(fg, bg);
  int mismatches = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      bool ink = (font16_rows['A' * 16 + y] >> (7 - x)) & 1;
      if (shown(x, y) != (ink ? fg : bg)) ++mismatches;
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(shown(8, 0), im->palette[0] & 0xFFFFFF) << "the next cell is a blank on black";
  // A changed cell is drawn at the next frame.
  set_cell(im, 25, 80, 219, 0x0C);
  display_frame();
  EXPECT_EQ(shown(639, 399), im->palette[0xC] & 0xFFFFFF);
}

TEST_F(DisplayFrame, TheCursorBlinksOnRowFourteenAndBlinkingCellsShowTheirBackground) {
  ImageRecord* im = display_image.load();
  im->cursor_visible = 1;
  im->print_row = 3;
  im->print_column = 5;
  set_cell(im, 3, 5, ' ', 0x07);
  int px = 4 * 8, py = 2 * 16;
  uint32_t fg = im->palette[7] & 0xFFFFFF;
  int with_cursor = 0;
  for (int i = 0; i < 16; ++i) {
    display_frame();
    bool phase = (frame_count.load() >> 2) & 1;
    EXPECT_EQ(shown(px, py + 14) == fg, phase) << "frame " << i;
    EXPECT_NE(shown(px, py + 13), fg);
    EXPECT_NE(shown(px, py + 15), fg);
    with_cursor += phase;
  }
  EXPECT_EQ(with_cursor, 8) << "four frames on, four off";

  im->cursor_visible = 0;
  set_cell(im, 1, 1, 219, 0x87 | 0x10);  // full block, blinking, white on blue
  frame_until_phase(3, 0);
  EXPECT_EQ(shown(3, 3), fg);
  frame_until_phase(3, 1);
  EXPECT_EQ(shown(3, 3), im->palette[1] & 0xFFFFFF) << "the glyph takes the background colour";
}

TEST_F(DisplayFrame, CursorShapesByStartAndEndLines) {
  struct Case {
    int start, end, height, first, last;
  } cases[] = {
      {4, 4, 16, 14, 14}, {0, 0, 16, 0, 0},  {3, 3, 16, 3, 3},   {6, 6, 8, 7, 7},   {6, 2, 16, 2, 15},
      {2, 3, 16, 2, 3},   {2, 4, 16, 12, 14}, {2, 9, 14, 2, 13}, {0, 3, 16, 0, 3},  {1, 7, 16, 1, 15},
      {3, 4, 16, 13, 14}, {5, 7, 8, 5, 7},   {4, 12, 16, 8, 15}, {20, 20, 16, 14, 14}, {20, 20, 8, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.end) + " h" + std::to_string(c.height));
    int first = -1, last = -1;
    ASSERT_TRUE(text_cursor_rows(c.start, c.end, c.height, &first, &last));
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
  int first = 0, last = 0;
  EXPECT_FALSE(text_cursor_rows(5, 0, 16, &first, &last)) << "end 0 draws only with start 0";
}

TEST_F(DisplayFrame, TheDrillsScreenIsCopiedOneToOne) {
  ImageHandle screen = new_image(1060, 600, 32, true);
  screen_select(screen, 0, 0, 0, 0, 1);
  ImageRecord* im = display_image.load();
  auto* pixels = reinterpret_cast<uint32_t*>(im->pixels);
  for (int i = 0; i < 1060 * 600; ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  display_frame();
  EXPECT_EQ(window_width, 1060);
  EXPECT_EQ(window_height, 600);
  EXPECT_EQ(origin_x, 0);
  EXPECT_EQ(origin_y, 0);
  int mismatches = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 1060; ++x)
      if (shown(x, y) != (pixels[y * 1060 + x] & 0xFFFFFF)) ++mismatches;
  EXPECT_EQ(mismatches, 0);
}

// The display routine draws frames on its own thread while the program
// makes and frees hundreds of images and switches the shown screen between
// them: the lock handshake and records that never move keep every frame
// reading live memory (AddressSanitizer watches), and the last frame shows
// the last screen.
TEST_F(DisplayFrame, FramesDrawnWhileScreensChangeAndTheTableGrows) {
  std::atomic<bool> stop{false};
  display_running.store(1);
  std::thread display([&] {
    while (!stop.load()) display_frame();
  });
  uint32_t capacity = image_capacity;
  std::vector<ImageHandle> kept;
  ImageHandle last = 0;
  for (int round = 0; image_capacity < capacity + 2 * IMAGE_TABLE_STEP; ++round) {
    int width = 40 + round % 50, height = 30 + round % 40;
    ImageHandle screen = new_image(width, height, 32, true);
    auto* pixels = reinterpret_cast<uint32_t*>(image_record(-screen)->pixels);
    for (int i = 0; i < width * height; ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(round * 977 + i);
    screen_select(screen, 0, 0, 0, 0, 1);
    if (round % 5 == 0) screen_select(0, 0, 0, 0, 0, 1);  // back to text now and then
    for (int i = 0; i < 20; ++i) kept.push_back(new_image(2, 2, 13, true));
    if (last != 0) free_image(last, true);
    last = screen;
    ASSERT_EQ(pending_error(), 0u) << "round " << round;
  }
  screen_select(last, 0, 0, 0, 0, 1);
  stop.store(true);
  display.join();
  display_running.store(0);
  display_frame();
  const ImageRecord* im = display_image.load();
  ASSERT_EQ(image_record(-last), im);
  EXPECT_EQ(window_width, im->width);
  EXPECT_EQ(window_height, im->height);
  const auto* pixels = reinterpret_cast<const uint32_t*>(im->pixels);
  EXPECT_EQ(shown(im->width - 1, im->height - 1), pixels[im->width * im->height - 1] & 0xFFFFFF);
  for (ImageHandle h : kept) free_image(h, true);
}

TEST_F(DisplayFrame, PaletteScreensAreRedrawnOnlyWhenSomethingChanged) {
  screen_select(13, 0, 0, 0, 0, 1);
  ImageRecord* im = display_image.load();
  im->pixels[10 * 320 + 20] = 4;
  display_frame();
  EXPECT_EQ(window_width, 320);
  EXPECT_EQ(window_height, 200);
  EXPECT_EQ(shown(20, 10), im->palette[4] & 0xFFFFFF);
  // Nothing changed: the surface is left alone.
  static_cast<uint32_t*>(window_surface->pixels)[0] = 0x123456;
  display_frame();
  EXPECT_EQ(shown(0, 0), 0x123456u);
  // A new palette entry redraws everything.
  im->palette[0] = 0xFF0000FF;
  display_frame();
  EXPECT_EQ(shown(0, 0), 0x0000FFu);
  EXPECT_EQ(shown(20, 10), im->palette[4] & 0xFFFFFF);
}

TEST_F(DisplayFrame, FullScreenDoublesSmallScreensAndCentresThem) {
  video_modes[0] = {1024, 768};
  video_modes[1] = {800, 600};
  video_modes[2] = {640, 480};
  video_modes[3] = {512, 384};
  video_mode_count = 4;
  int32_t best = -1, best43 = -1;
  best_video_modes(320, 200, &best, &best43);
  EXPECT_EQ(best, 2);
  EXPECT_EQ(best43, 2);
  best_video_modes(1000, 600, &best, &best43);
  EXPECT_EQ(best, 0);
  best_video_modes(1060, 600, &best, &best43);
  EXPECT_EQ(best, -1) << "no mode is wide enough";

  screen_select(13, 0, 0, 0, 0, 1);
  ImageRecord* im = display_image.load();
  im->pixels[0] = 9;
  fullscreen_request.store(1);
  display_frame();
  EXPECT_EQ(fullscreen_mode.load(), 1);
  EXPECT_EQ(fullscreen_request.load(), -1);
  EXPECT_EQ(window_width, 640);
  EXPECT_EQ(window_height, 480);
  EXPECT_EQ(zoom_x, 2);
  EXPECT_EQ(origin_y, 40);
  uint32_t colour = im->palette[9] & 0xFFFFFF;
  EXPECT_EQ(shown(0, 40), colour);
  EXPECT_EQ(shown(1, 41), colour);
  EXPECT_EQ(shown(2, 40), im->palette[0] & 0xFFFFFF);
  EXPECT_EQ(shown(0, 39), 0u) << "the border is cleared";
  // The 4:3 mode is the best mode itself, so asking for it goes back to a window.
  fullscreen_request.store(2);
  display_frame();
  EXPECT_EQ(fullscreen_mode.load(), 0);
  EXPECT_EQ(window_width, 320);
  // Alt+Enter steps: 0 -> 1.
  fullscreen_requests.store(1);
  display_frame();
  EXPECT_EQ(fullscreen_mode.load(), 1);
  EXPECT_EQ(fullscreen_requests.load(), 0);
  full_screen_select(1);
  EXPECT_EQ(fullscreen_mode.load(), 0);
  EXPECT_EQ(window_width, 320);
}

TEST_F(DisplayFrame, TextScreensUseTheirTrueTypeFont) {
  int32_t font = open_truetype(kMonoFont, 16, FONT_MONOSPACE);
  ASSERT_GE(font, FIRST_TRUETYPE_FONT);
  select_font(font, 0, false);
  ASSERT_EQ(pending_error(), 0u);
  ImageRecord* im = display_image.load();
  set_cell(im, 1, 1, 'W', 0x0F);
  display_frame();
  const FontRecord& f = font_table[font];
  EXPECT_EQ(window_width, 80 * f.width);
  EXPECT_EQ(window_height, 25 * f.height);
  Uint16 w[2] = {'W', 0};
  SDL_Color white = {255, 255, 255, 0};
  SDL_Surface* glyph = TTF_RenderUNICODE_Solid(f.face, w, white);
  ASSERT_NE(glyph, nullptr);
  int mismatches = 0, ink = 0;
  for (int y = 0; y < f.height && y + 1 < glyph->h; ++y)
    for (int x = 0; x < f.width && x < glyph->w; ++x) {
      bool on = static_cast<uint8_t*>(glyph->pixels)[(y + 1) * glyph->pitch + x] != 0;
      ink += on;
      if (shown(x, y) != (on ? im->palette[15] : im->palette[0]) % 0x1000000) ++mismatches;
    }
  SDL_FreeSurface(glyph);
  EXPECT_GT(ink, 10);
  EXPECT_EQ(mismatches, 0);
}

TEST_F(DisplayFrame, WindowOperationsWithoutAWindowManager) {
  move_window(0, 0, 3);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  move_window(0, 0, 0);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  EXPECT_EQ(window_x(), 0) << "the dummy driver has no window handle";
  EXPECT_EQ(window_y(), 0);
  set_window_title(text("Named"));
  char* title = nullptr;
  SDL_WM_GetCaption(&title, nullptr);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(std::string(title), "Named");
  // DISPLAY draws one frame and leaves the display manual.
  display_now();
  EXPECT_EQ(display_enabled.load(), 0);
  display_enabled.store(1);
}

}  // namespace

namespace {

// Text that scrolls a large screen gives the same pixels as the same lines
// placed without scrolling, whatever the text window (rows above and below it
// keep their contents), through many scrolls (so that the image moves back to
// the start of its storage several times); drawing after the scrolls lands in
// place, and the window shows exactly the image.
TEST_F(DisplayFrame, ScrollingALargeScreenGivesTheSamePixelsAsPlacingTheLines) {
  struct Window { int top, bottom; } windows[] = {{1, 36}, {3, 20}, {1, 37}, {30, 37}};
  auto line = [](int i) { return "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 50), '#'); };
  const int lines = 400;
  for (const Window& w : windows) {
    SCOPED_TRACE(std::to_string(w.top) + " to " + std::to_string(w.bottom));
    // The same screen twice: text outside the window, then the window set.
    ImageHandle image_handle_of_scrolled = 0;
    auto prepare = [&]() {
      ImageHandle h = new_image(1060, 600, 32, true);
      if (image_handle_of_scrolled == 0) image_handle_of_scrolled = h;
      screen_select(h, 0, 0, 0, 0, 1);
      ASSERT_EQ(image_text_rows(dest_image), 37);
      dest_image->foreground = 0xFFFFFF00u;
      dest_image->background = 0xFF102030u;
      clear_screen(0, 0, 0);
      if (w.top > 1) {
        locate_cursor(1, 1, 0, 0, 0, 3);
        print_string(text("above the window"), false);
      }
      if (w.bottom < 37) {
        locate_cursor(37, 1, 0, 0, 0, 3);
        print_string(text("the last row"), false);
      }
      view_print(w.top, w.bottom, true);
    };
    prepare();
    for (int i = 0; i < lines; ++i) print_string(text(line(i)), true);
    EXPECT_NE(dest_image->pixel_block, nullptr) << "the rows slid inside a larger block";
    pset_point(5, 5, 0xFFFF0000u, 2);
    display_frame();
    const auto* pixels = reinterpret_cast<const uint32_t*>(dest_image->pixels);
    std::vector<uint32_t> scrolled(pixels, pixels + 1060 * 600);
    int mismatches = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 1060; ++x)
        if (shown(x, y) != (scrolled[y * 1060 + x] & 0xFFFFFF)) ++mismatches;
    EXPECT_EQ(mismatches, 0) << "the window shows the image";

    // The window's rows hold the last lines and, at its bottom, the empty
    // row that the last new line left.
    prepare();
    const int rows = w.bottom - w.top + 1;
    for (int r = 0; r < rows - 1; ++r) {
      locate_cursor(w.top + r, 1, 0, 0, 0, 3);
      print_string(text(line(lines - (rows - 1) + r)), false);
    }
    pset_point(5, 5, 0xFFFF0000u, 2);
    pixels = reinterpret_cast<const uint32_t*>(dest_image->pixels);
    int differing = 0;
    for (int i = 0; i < 1060 * 600; ++i)
      if (pixels[i] != scrolled[i]) ++differing;
    EXPECT_EQ(differing, 0);
    // WIDTH gives a slid screen new storage: the whole block is freed.
    screen_select(image_handle_of_scrolled, 0, 0, 0, 0, 1);
    set_width(0, 100, 30, 3);
    EXPECT_EQ(pending_error(), 0u);
    EXPECT_EQ(dest_image->width, 800);
    EXPECT_EQ(dest_image->pixel_block, nullptr);
    screen_select(0, 0, 0, 0, 0, 1);
    free_user_images();
  }
}

}  // namespace
