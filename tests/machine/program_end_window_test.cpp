// END in a real window (a private Xvfb, keys from xdotool), and the end of a
// program that runs past its last statement: the closing
// prompt goes on the last whole text row, keys typed before END do not
// answer it, a new key does, and closing the window while it waits ends
// the program with status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/window_close.h"
#include "tests/support/window_test.h"
#include "tests/support/x_window.h"

namespace {

// The probe's screen: 320 x 200 with 16-pixel rows, so row 12 (pixel lines
// 176 to 191) is the last whole row; the prompt's 25 characters end before x 200.
constexpr int WIDTH = 320, HEIGHT = 200, ROW_H = 16;
constexpr int ROW12_TOP = 11 * ROW_H, ROW12_END = 12 * ROW_H;
constexpr int PROMPT_END_X = 25 * 8;

// The columns of the leftmost and rightmost ink in pixel lines [y0, y1); -1 when none.
struct InkSpan {
  int first = -1, last = -1;
};
InkSpan ink_span(const Screenshot& s, int y0, int y1) {
  InkSpan span;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < s.width; ++x) {
      size_t o = (static_cast<size_t>(y) * s.width + x) * 3;
      if (s.rgb[o] != 0 || s.rgb[o + 1] != 0 || s.rgb[o + 2] != 0) {
        if (span.first < 0 || x < span.first) span.first = x;
        if (x > span.last) span.last = x;
      }
    }
  return span;
}

bool lines_equal(const Screenshot& a, const Screenshot& b, int y0, int y1) {
  size_t from = static_cast<size_t>(y0) * WIDTH * 3, count = static_cast<size_t>(y1 - y0) * WIDTH * 3;
  return a.rgb.compare(from, count, b.rgb, from, count) == 0;
}

// Whether the process still runs (an ended child stays a zombie until reaped).
bool running(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

bool ends_within(pid_t pid, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (!running(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

class ProgramEndWindow : public WindowTest {
 protected:

  // Screenshots of the window until one is accepted (or about ten seconds
  // pass); false at once when the program has ended.
  template <class Accept>
  bool wait_shot(pid_t pid, const std::string& id, Accept accept, Screenshot* shot) {
    for (int i = 0; i < 100 && running(pid); ++i) {
      *shot = window_screenshot(server.display, id);
      if (shot->width == WIDTH && shot->height == HEIGHT && accept(*shot)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // The probe's screen before END: row 12's line reaches past where the prompt ends.
  bool wait_before_end(pid_t pid, const std::string& id, Screenshot* shot) {
    auto long_row12 = [](const Screenshot& s) { return ink_span(s, ROW12_TOP, ROW12_END).last >= PROMPT_END_X; };
    return wait_shot(pid, id, long_row12, shot);
  }
  // The prompt: row 12 holds ink that ends before x 200.
  bool wait_prompt(pid_t pid, const std::string& id, Screenshot* shot) {
    return wait_shot(pid, id,
                     [](const Screenshot& s) {
                       InkSpan row12 = ink_span(s, ROW12_TOP, ROW12_END);
                       return row12.first >= 0 && row12.last < PROMPT_END_X;
                     },
                     shot);
  }
};

// END itself, and a program that runs past its last statement, which ends as END does.
class ProgramEndWays : public ProgramEndWindow, public ::testing::WithParamInterface<const char*> {};
INSTANTIATE_TEST_SUITE_P(EndAndLastStatement, ProgramEndWays, ::testing::Values("end", "fall"));

TEST_P(ProgramEndWays, KeysTypedBeforeEndDoNotAnswerItsPrompt) {
  ChildResult r = run_program("end_probe", {"3", GetParam()}, {"DISPLAY=" + server.display}, 60,
                              [&](pid_t pid, const std::string& out) {
                                ASSERT_TRUE(wait_for_text(out, "ready"));
                                std::string id = wait_for_window(server.display, "^End Probe$");
                                ASSERT_FALSE(id.empty());
                                Screenshot before, prompt;
                                ASSERT_TRUE(wait_before_end(pid, id, &before)) << "the screen before END";
                                // Three keys, one of them extended, wait in the buffer when END starts.
                                shell(x("xdotool windowfocus --sync " + id + " key --delay 40 b Up c"));
                                ASSERT_TRUE(wait_for_text(out, "typed-ahead:3"));
                                ASSERT_TRUE(wait_prompt(pid, id, &prompt)) << "no prompt on the last whole row";
                                // Only the last row changed: row 11 did not scroll, nothing
                                // was written to the pixel lines below row 12.
                                EXPECT_TRUE(lines_equal(before, prompt, 0, ROW12_TOP));
                                EXPECT_EQ(ink_span(prompt, ROW12_END, HEIGHT).first, -1);
                                EXPECT_GE(ink_span(prompt, ROW12_TOP - ROW_H, ROW12_TOP).first, 0);
                                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                                EXPECT_TRUE(running(pid)) << "a key typed before END answered the prompt";
                                shell(x("xdotool key space"));
                                EXPECT_TRUE(ends_within(pid, 10)) << "a key at the prompt did not end the program";
                              });
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.output.find("typed-ahead:3\n"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("after END"), std::string::npos) << "END returned";
}

TEST_F(ProgramEndWindow, ClosingTheWindowAtThePromptEndsWithStatusZero) {
  ChildResult r = run_program("end_probe", {"0"}, {"DISPLAY=" + server.display}, 60,
                              [&](pid_t pid, const std::string& out) {
                                ASSERT_TRUE(wait_for_text(out, "typed-ahead:0"));
                                std::string id = wait_for_window(server.display, "^End Probe$");
                                ASSERT_FALSE(id.empty());
                                Screenshot prompt;
                                ASSERT_TRUE(wait_prompt(pid, id, &prompt)) << "no prompt on the last whole row";
                                EXPECT_TRUE(send_window_delete(server.display, id));
                                EXPECT_TRUE(ends_within(pid, 10)) << "the prompt went on waiting after the close";
                              });
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output.find("after END"), std::string::npos) << "END returned";
}

}  // namespace
