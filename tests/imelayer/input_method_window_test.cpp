// The input-method layer in a real window: a composition posted by a host's
// driver is drawn at the window's top right; committed text reaches INKEY$;
// the interface is exported by the executable under its names.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/window_close.h"
#include "tests/support/window_test.h"
#include "tests/support/x_window.h"

namespace {

using InputMethodWindow = WindowTest;

TEST_F(InputMethodWindow, TheCompositionLineShowsAtTheTopRight) {
  Screenshot shot;
  ChildResult r = run_program("ime_probe", {}, {"DISPLAY=" + server.display}, 60,
                              [&](pid_t, const std::string& out) {
                                ASSERT_TRUE(wait_for_text(out, "ready"));
                                std::string id = wait_for_window(server.display, "^IME Probe$");
                                ASSERT_FALSE(id.empty());
                                // A few frames for the event pass and the display.
                                for (int i = 0; i < 50; ++i) {
                                  usleep(100000);
                                  shot = window_screenshot(server.display, id);
                                  if (shot.width == 400 && shot.rgb[(398) * 3] != 0) break;
                                }
                                send_window_delete(server.display, id);
                              });
  EXPECT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(shot.width, 400);
  ASSERT_EQ(shot.height, 200);
  auto at = [&](int x, int y) {
    const auto* p = reinterpret_cast<const unsigned char*>(shot.rgb.data()) + (y * shot.width + x) * 3;
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  // The top-right band holds white paper and black ink (the clause is white
  // on black); the screen's blue is everywhere else, the band's left included.
  int white = 0, black = 0, blue_in_band = 0;
  int band_left = 400;
  for (int x = 399; x >= 0 && at(x, 1) != 0x0000FF; --x) band_left = x;
  EXPECT_LT(band_left, 380) << "a line of some width";
  EXPECT_GT(band_left, 100) << "five letters at height 29, not the whole window";
  for (int y = 0; y < 32; ++y)
    for (int x = band_left; x < 400; ++x) {
      int c = at(x, y);
      if (c == 0xFFFFFF) ++white;
      if (c == 0x000000) ++black;
      if (c == 0x0000FF) ++blue_in_band;
    }
  EXPECT_GT(white, 100);
  EXPECT_GT(black, 100);
  EXPECT_EQ(blue_in_band, 0);
  EXPECT_EQ(at(10, 100), 0x0000FF);
  EXPECT_EQ(at(band_left - 1, 10), 0x0000FF);
  EXPECT_EQ(at(399, 40), 0x0000FF) << "the band is 32 pixels high";
}

TEST(InputMethodProcess, CommittedTextReachesInkey) {
  ChildResult r = run_program("ime_probe", {"typed"}, {}, 30, [&](pid_t pid, const std::string& out) {
    ASSERT_TRUE(wait_for_text(out, "key:55"));
    kill(pid, SIGTERM);
  });
  EXPECT_NE(r.output.find("key:79\nkey:75\nkey:55\n"), std::string::npos) << r.output;
}

TEST(InputMethodProcess, TheInterfaceIsExportedByTheExecutable) {
  std::string symbols;
  ASSERT_EQ(shell("nm -D --defined-only '" + program_path("ime_probe") + "'", &symbols), 0);
  for (const char* name :
       {"InputMethod_Init", "InputMethod_InitFromOther", "InputMethod_Quit", "InputMethod_Reset",
        "InputMethod_Validate", "InputMethod_Invalidate", "InputMethod_GetEventNumber", "InputMethod_MoveNextEvent",
        "InputMethod_GetCurrentMessage", "InputMethod_GetCurrentEditingString", "InputMethod_GetCurrentChar",
        "InputMethod_GetCurrentCursorPosition", "InputMethod_GetCurrentCompositionPosition",
        "InputMethod_GetCurrentCompositionLength", "InputMethod_GetInputMethodName", "InputMethod_PostEvent"})
    EXPECT_NE(symbols.find(std::string(" T ") + name + "\n"), std::string::npos) << name;
}

}  // namespace
