// A figure of LINE, CIRCLE, PAINT and DRAW on the drill's 1060 x 600 32-bit
// screen in a real window (a private Xvfb): the window shows exactly the
// image's pixels (tests/programs/graphics_figure.cpp).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/window_close.h"
#include "tests/support/window_test.h"
#include "tests/support/x_window.h"

namespace {

constexpr int kWidth = 1060, kHeight = 600;

class FigureWindow : public WindowTest {
 protected:
  void SetUp() override { require("xdotool import"); }
};

uint32_t cell(const std::string& image, int x, int y) {
  uint32_t v;
  memcpy(&v, image.data() + (static_cast<size_t>(y) * kWidth + x) * 4, 4);
  return v;
}

// Pixels whose red, green and blue differ between the window and the image.
int mismatches(const Screenshot& shot, const std::string& image) {
  if (shot.width != kWidth || shot.height != kHeight || image.size() != size_t{kWidth} * kHeight * 4) return -1;
  int count = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t want = cell(image, x, y);
      const auto* got = reinterpret_cast<const unsigned char*>(shot.rgb.data()) + (static_cast<size_t>(y) * kWidth + x) * 3;
      if (got[0] != ((want >> 16) & 0xFF) || got[1] != ((want >> 8) & 0xFF) || got[2] != (want & 0xFF)) ++count;
    }
  return count;
}

}  // namespace

TEST_F(FigureWindow, TheWindowShowsTheFigureDrawnInTheImage) {
  const std::string dump = temp_path("graphics_figure");
  std::string image;
  Screenshot shot;
  int differing = -1;
  ChildResult r = run_program("graphics_figure", {dump}, {"DISPLAY=" + server.display}, 90,
                              [&](pid_t, const std::string& out) {
                                ASSERT_TRUE(wait_for_text(out, "ready"));
                                image = read_file(dump);
                                const std::string id = wait_for_window(server.display, "^Graphics Figure$");
                                ASSERT_FALSE(id.empty());
                                // A frame or two later the window holds the image; a loaded
                                // machine may take longer, so look again for a while.
                                for (int attempt = 0; attempt < 50; ++attempt) {
                                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                  shot = window_screenshot(server.display, id);
                                  differing = mismatches(shot, image);
                                  if (differing == 0) break;
                                }
                                send_window_delete(server.display, id);
                              });
  std::remove(dump.c_str());
  EXPECT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(image.size(), size_t{kWidth} * kHeight * 4);
  // The figure is there: the box's side, the circle, the blended fill, DRAW's box and its fill.
  EXPECT_EQ(cell(image, 500, 20), 0xFFFF0000u);
  EXPECT_EQ(cell(image, 780, 300), 0xFF00FFFFu);
  EXPECT_EQ(cell(image, 600, 420), 0xFF286C34u);  // &H8040C040 half-mixed over &HFF101828
  EXPECT_EQ(cell(image, 850, 120), 0xFFFF0000u);
  EXPECT_EQ(shot.width, kWidth);
  EXPECT_EQ(shot.height, kHeight);
  EXPECT_EQ(differing, 0);
}
