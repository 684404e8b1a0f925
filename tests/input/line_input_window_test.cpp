// INPUT in a real window (a private Xvfb, keys from xdotool): the editor on
// a palette screen and on a 32-bit screen with a TrueType font shows the
// line and its cursor where the user types.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/window_close.h"
#include "tests/support/window_test.h"
#include "tests/support/x_window.h"

namespace {

class EditorWindow : public WindowTest {
 protected:
  struct Round {
    const char* variables;
    const char* keys;    // xdotool key names, Return included
    const char* values;  // as the probe reports them
  };

  static std::vector<std::string> lines_with(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
    return found;
  }

  // Runs the probe on a screen kind, types each round's keys and returns
  // the probe's output. `during_round` runs before a round's keys (round
  // number from 1, the window id, the file of the probe's output).
  static ChildResult type_rounds(const std::string& screen, const std::vector<Round>& rounds,
                                 const std::function<void(int, const std::string&, const std::string&)>& during_round = nullptr) {
    std::vector<std::string> args{screen};
    for (const Round& r : rounds) args.push_back(r.variables);
    return run_program("editor_probe", args, {"DISPLAY=" + server.display}, 180, [&](pid_t, const std::string& out) {
      std::string id = wait_for_window(server.display, "^Editor Probe$");
      ASSERT_FALSE(id.empty());
      shell(x("xdotool windowfocus --sync " + id));
      for (size_t i = 0; i < rounds.size(); ++i) {
        ASSERT_TRUE(wait_for_text(out, "round " + std::to_string(i + 1) + "\n")) << rounds[i].variables;
        if (during_round) during_round(static_cast<int>(i + 1), id, out);
        shell(x("xdotool windowfocus --sync " + id + " key --delay 30 " + rounds[i].keys));
      }
      ASSERT_TRUE(wait_for_text(out, "done"));
      send_window_delete(server.display, id);
    });
  }

  static void expect_values(const ChildResult& r, const std::vector<Round>& rounds) {
    EXPECT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> got = lines_with(r.output, "values:");
    ASSERT_EQ(got.size(), rounds.size()) << r.output;
    for (size_t i = 0; i < rounds.size(); ++i)
      EXPECT_EQ(got[i], rounds[i].values) << rounds[i].variables << " typed " << rounds[i].keys;
  }
};

// The pixels of a cell in a screenshot of the window: how many are not black.
int lit_pixels(const Screenshot& shot, int x0, int y0, int width, int height) {
  int lit = 0;
  for (int y = y0; y < y0 + height; ++y)
    for (int x = x0; x < x0 + width; ++x) {
      size_t at = (static_cast<size_t>(y) * shot.width + x) * 3;
      if (static_cast<unsigned char>(shot.rgb[at]) > 128) ++lit;
    }
  return lit;
}

TEST_F(EditorWindow, GraphicsScreensShowTheLineAndTheCursorWhereTheUserTypes) {
  struct Kind {
    const char* screen;
    bool bar;  // a one-pixel bar that blinks, else a steady block
  } kinds[] = {{"palette", false}, {"truetype", true}};
  for (const Kind& k : kinds) {
    bool cursor_seen = false, line_shown = false;
    std::vector<Round> rounds = {{"i", "4 x 2 Return", "42"}, {"i", "Return", "0"}};
    ChildResult r = type_rounds(k.screen, rounds, [&](int round, const std::string& id, const std::string& out) {
      if (round != 2) return;
      int cw = 0, ch = 0;
      ASSERT_EQ(std::sscanf(read_file(out).c_str(), "cell:%d,%d", &cw, &ch), 2);
      // Round 2 waits on the second row, after "? ".
      for (int tries = 0; tries < 20 && !cursor_seen; ++tries) {
        Screenshot shot = window_screenshot(server.display, id);
        ASSERT_GT(shot.width, 0);
        line_shown = lit_pixels(shot, 2 * cw, 0, 2 * cw, ch) > 0;  // "42" on the first row
        int x = 2 * cw, y = ch;
        int inside = lit_pixels(shot, x, y, k.bar ? 1 : cw, ch);
        int beside = k.bar ? lit_pixels(shot, x + 1, y, cw - 1, ch) : lit_pixels(shot, x + cw, y, cw, ch);
        cursor_seen = inside == (k.bar ? ch : cw * ch) && beside == 0;
        usleep(150000);
      }
    });
    expect_values(r, rounds);
    EXPECT_TRUE(line_shown) << k.screen;
    EXPECT_TRUE(cursor_seen) << k.screen;
  }
}

}  // namespace
