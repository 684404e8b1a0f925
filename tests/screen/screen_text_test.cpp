// The visible page read back as text (cells of a text page, what PRINT wrote
// on a graphics page) and written as a PNG picture.
#include <SDL/SDL_image.h>

#include <cstdio>
#include <vector>

#include "runtime/images/fill_rect.h"
#include "runtime/images/text_shadow.h"
#include "runtime/screen/screen_picture.h"
#include "runtime/screen/screen_text.h"
#include "runtime/screen/text_cursor.h"
#include "runtime/screen/text_output.h"
#include "screen_fixture.h"
#include "tests/support/child_process.h"

using namespace basicrt::internal;

namespace {

class ScreenTextTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    text_shadow_enabled = 1;
  }
  static std::vector<std::string> lines() {
    std::vector<std::string> out;
    std::string all = visible_screen_text();
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find('\n', start);
      out.push_back(all.substr(start, end - start));
      start = end + 1;
    }
    return out;
  }
};

TEST_F(ScreenTextTest, ATextPageReadsItsCellsAsUtf8WithTrailingSpacesTrimmed) {
  locate_cursor(3, 5, 0, 0, 0, 3);
  print_string(text("caf\x82 \xC4\xC4 \x01  "), false);
  std::vector<std::string> rows = lines();
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[2], "    caf\xC3\xA9 \xE2\x94\x80\xE2\x94\x80 \xE2\x98\xBA");  // é, ─, ☺
}

TEST_F(ScreenTextTest, AGraphicsPageKeepsWhatPrintWroteThroughScrollingAndCls) {
  screen_select(12, 0, 0, 0, 0, 1);
  ASSERT_EQ(pending_error(), 0u);
  ASSERT_EQ(lines().size(), 30u);  // 480 pixels in rows of 16
  print_string(text("first"), true);
  print_string(text("second"), true);
  locate_cursor(2, 4, 0, 0, 0, 3);
  print_string(text("XY"), false);  // over "second"
  EXPECT_EQ(lines()[0], "first");
  EXPECT_EQ(lines()[1], "secXYd");

  // A new line past the text window's last row scrolls the window up with
  // its pixels; the row below the window stays.
  locate_cursor(30, 1, 0, 0, 0, 3);
  print_string(text("bottom"), false);
  locate_cursor(29, 1, 0, 0, 0, 3);
  print_string(text("above"), true);
  print_string(text("new"), false);
  EXPECT_EQ(lines()[0], "secXYd");
  EXPECT_EQ(lines()[27], "above");
  EXPECT_EQ(lines()[28], "new");
  EXPECT_EQ(lines()[29], "bottom");

  // CLS 2 empties the text window only; CLS the whole page.
  view_print(20, 28, true);
  clear_screen(2, 0, 1);
  EXPECT_EQ(lines()[27], "");
  EXPECT_EQ(lines()[28], "new");
  EXPECT_EQ(lines()[0], "secXYd");
  clear_screen(0, 0, 0);
  for (const std::string& row : lines()) EXPECT_EQ(row, "");

  // A new screen starts empty.
  print_string(text("old"), true);
  screen_select(12, 0, 0, 0, 0, 1);
  EXPECT_EQ(lines()[0], "");
}

TEST_F(ScreenTextTest, ThePictureOfAGraphicsPageHoldsItsPixels) {
  screen_select(13, 0, 0, 0, 0, 1);
  ASSERT_EQ(pending_error(), 0u);
  fill_rect_pixels(10, 20, 12, 21, 4);  // palette entry 4: red
  std::string path = temp_path("screen.png"), error;
  ASSERT_TRUE(screen_picture_write(path, &error)) << error;
  SDL_Surface* picture = IMG_Load(path.c_str());
  ASSERT_NE(picture, nullptr) << IMG_GetError();
  EXPECT_EQ(picture->w, 320);
  EXPECT_EQ(picture->h, 200);
  auto rgb = [&](int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * picture->format->BytesPerPixel;
    Uint32 value = 0;
    std::memcpy(&value, p, picture->format->BytesPerPixel);
    uint8_t r, g, b;
    SDL_GetRGB(value, picture->format, &r, &g, &b);
    return (r << 16) | (g << 8) | b;
  };
  EXPECT_EQ(rgb(11, 20), static_cast<int>(dest_image->palette[4] & 0xFFFFFF));
  EXPECT_NE(rgb(11, 20), 0);
  EXPECT_EQ(rgb(13, 20), 0);
  SDL_FreeSurface(picture);
  std::remove(path.c_str());

  EXPECT_FALSE(screen_picture_write("/nonexistent-folder/screen.png", &error));
  EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
