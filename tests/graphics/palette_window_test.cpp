// PALETTE in a real window (a private Xvfb): after PALETTE 1, 63 on SCREEN
// 13 the window's pixels turn red at a following frame, while the image
// keeps index 1 (tests/programs/palette_probe.cpp).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/window_close.h"
#include "tests/support/window_test.h"
#include "tests/support/x_window.h"

namespace {

class PaletteWindow : public WindowTest {
 protected:
  void SetUp() override { require("xdotool import"); }
};

// The colour at the middle of the window, 0xRRGGBB; -1 when it cannot be read.
long centre_colour(const std::string& display, const std::string& id) {
  Screenshot shot = window_screenshot(display, id);
  if (shot.width == 0 || shot.rgb.size() != static_cast<size_t>(shot.width) * shot.height * 3) return -1;
  size_t at = (static_cast<size_t>(shot.height / 2) * shot.width + shot.width / 2) * 3;
  const auto* p = reinterpret_cast<const unsigned char*>(shot.rgb.data()) + at;
  return static_cast<long>(p[0]) << 16 | p[1] << 8 | p[2];
}

// Looks at the window for up to five seconds until the centre shows the colour.
long wait_for_colour(const std::string& display, const std::string& id, long colour) {
  long seen = -1;
  for (int attempt = 0; attempt < 50 && seen != colour; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    seen = centre_colour(display, id);
  }
  return seen;
}

TEST_F(PaletteWindow, PaletteChangesTheShownColourNotTheIndex) {
  long before = -1, after = -1;
  ChildResult r = run_program("palette_probe", {}, {"DISPLAY=" + server.display}, 90,
                              [&](pid_t, const std::string& out) {
                                ASSERT_TRUE(wait_for_text(out, "ready"));
                                std::string id = wait_for_window(server.display, "^Palette Probe$");
                                ASSERT_FALSE(id.empty());
                                before = wait_for_colour(server.display, id, 0x0000AA);
                                shell(x("xdotool windowfocus --sync " + id + " key a"));
                                ASSERT_TRUE(wait_for_text(out, "changed"));
                                after = wait_for_colour(server.display, id, 0xFF0000);
                                send_window_delete(server.display, id);
                              });
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(before, 0x0000AA);
  EXPECT_EQ(after, 0xFF0000);
  EXPECT_NE(r.output.find("index:1\n"), std::string::npos) << r.output;
}

}  // namespace
