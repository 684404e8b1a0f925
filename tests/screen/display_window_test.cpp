// The display in a real window (a private Xvfb): the window takes the
// screen's size and the program's title, is centred on the desktop, and
// holds exactly the pixels of the screen image (read back with a screenshot).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/window_close.h"
#include "tests/support/window_test.h"
#include "tests/support/x_window.h"

namespace {

class DisplayWindow : public WindowTest {
 protected:
  void SetUp() override { require("xdotool import"); }
  static void check_window(const std::string& scenario, int width, int height);
};

// The probe's test pattern (tests/programs/window_probe.cpp).
void pattern(int x, int y, int rgb[3]) {
  rgb[0] = (x * 7) & 0xFF;
  rgb[1] = (y * 5) & 0xFF;
  rgb[2] = (x + y) & 0xFF;
}

struct Geometry {
  int x = -1, y = -1, width = -1, height = -1;
};

Geometry geometry(const std::string& display, const std::string& id) {
  std::string out;
  Geometry g;
  shell("DISPLAY=" + display + " xwininfo -id " + id, &out);
  auto field = [&](const char* name) {
    size_t at = out.find(name);
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + std::string(name).size());
  };
  g.x = field("Absolute upper-left X:");
  g.y = field("Absolute upper-left Y:");
  g.width = field("Width:");
  g.height = field("Height:");
  return g;
}


// Pixels of the shot that differ from the probe's pattern; -1 for a shot of the wrong size.
int pattern_mismatches(const Screenshot& shot, int width, int height) {
  if (shot.width != width || shot.height != height || shot.rgb.size() != static_cast<size_t>(width) * height * 3)
    return -1;
  int mismatches = 0;
  for (int y = 0; y < height; ++y)
    for (int xx = 0; xx < width; ++xx) {
      int want[3];
      pattern(xx, y, want);
      const auto* got = reinterpret_cast<const unsigned char*>(shot.rgb.data()) + (static_cast<size_t>(y) * width + xx) * 3;
      if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) ++mismatches;
    }
  return mismatches;
}

void DisplayWindow::check_window(const std::string& scenario, int width, int height) {
  Geometry g;
  std::string title;
  Screenshot shot;
  ChildResult r = run_program("window_probe", {scenario}, {"DISPLAY=" + server.display}, 90,
                              [&](pid_t, const std::string& out) {
                                ASSERT_TRUE(wait_for_text(out, "ready"));
                                std::string id = wait_for_window(server.display, "^Window Probe$");
                                ASSERT_FALSE(id.empty());
                                g = geometry(server.display, id);
                                shell("DISPLAY=" + server.display + " xdotool getwindowname " + id, &title);
                                // A frame or two later the window holds the whole pattern; a
                                // loaded machine may take longer, so look again for a while.
                                for (int attempt = 0; attempt < 50; ++attempt) {
                                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                  shot = window_screenshot(server.display, id);
                                  if (pattern_mismatches(shot, width, height) == 0) break;
                                }
                                send_window_delete(server.display, id);
                              });
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(title, "Window Probe\n");
  EXPECT_EQ(g.width, width);
  EXPECT_EQ(g.height, height);
  // Centred on the 1280 x 1024 desktop (no window manager: no frame).
  EXPECT_EQ(g.x, 640 - width / 2);
  EXPECT_EQ(g.y, 512 - height / 2);
  EXPECT_NE(r.output.find("position:" + std::to_string(g.x) + "," + std::to_string(g.y) + "\n"), std::string::npos)
      << r.output;
  ASSERT_EQ(shot.width, width);
  ASSERT_EQ(shot.height, height);
  ASSERT_EQ(shot.rgb.size(), static_cast<size_t>(width) * height * 3);
  EXPECT_EQ(pattern_mismatches(shot, width, height), 0);
}

TEST_F(DisplayWindow, ASmallScreenShowsItsPixelsInACentredTitledWindow) { check_window("inkey", 320, 200); }
TEST_F(DisplayWindow, TheDrillsScreenGivesA1060By600Window) { check_window("drill-size", 1060, 600); }

// Moved to an absolute place after centring; the window functions report it,
// and a move of an unknown kind is error 5 (answered Yes: the program goes on).
TEST_F(DisplayWindow, AnAbsoluteMovePlacesTheOuterCorner) {
  Geometry g;
  std::string log = temp_path("moved-dialogs");
  ChildResult r = run_program("window_probe", {"moved"},
                              {"DISPLAY=" + server.display, "BASICRT_DIALOG_ANSWERS=yes", "BASICRT_DIALOG_LOG=" + log},
                              60, [&](pid_t, const std::string& out) {
                                ASSERT_TRUE(wait_for_text(out, "ready"));
                                std::string id = wait_for_window(server.display, "^Window Probe$");
                                ASSERT_FALSE(id.empty());
                                g = geometry(server.display, id);
                                send_window_delete(server.display, id);
                              });
  std::string dialogs = read_file(log);
  std::remove(log.c_str());
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(g.x, 150);
  EXPECT_EQ(g.y, 70);
  EXPECT_NE(r.output.find("position:150,70\n"), std::string::npos) << r.output;
  EXPECT_NE(dialogs.find("Line:9"), std::string::npos) << dialogs;
}

}  // namespace
