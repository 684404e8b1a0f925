// Keys pressed in a real window (a private Xvfb, keys from xdotool) reach
// INKEY$ with the PC codes; a key flood keeps fifteen; closing the window
// while the program waits in INPUT$ ends it with status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/window_close.h"
#include "tests/support/window_test.h"
#include "tests/support/x_window.h"

namespace {

class KeyWindow : public WindowTest {
 protected:
  static std::vector<std::string> lines_with(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
    return found;
  }
};

TEST_F(KeyWindow, KeysPressedInTheWindowReachInkeyWithPcCodes) {
  struct Key {
    const char* xdotool;
    const char* codes;
  } keys[] = {
      {"a", "97"},          {"shift+a", "65"},    {"Escape", "27"},      {"Return", "13"},
      {"Up", "0,72"},       {"F1", "0,59"},       {"shift+F1", "0,84"},  {"ctrl+a", "1"},
      {"ctrl+Left", "0,115"}, {"alt+x", "0,45"},  {"KP_Home", "0,71"},   {"KP_Enter", "13"},
      {"ctrl+Return", "10"}, {"KP_Add", "43"},     {"KP_Divide", "47"},  {"Tab", "9"},          {"shift+Tab", "0,15"},
      {"BackSpace", "8"},   {"Delete", "0,83"},   {"F12", "0,134"},      {"ctrl+bracketleft", "27"},
  };
  std::string keys_typed;
  std::vector<std::string> expected;
  for (const Key& k : keys) {
    keys_typed += std::string(" ") + k.xdotool;
    expected.push_back(k.codes);
  }
  bool closed = false;
  ChildResult r = run_program("window_probe", {"inkey"}, {"DISPLAY=" + server.display}, 90,
                              [&](pid_t, const std::string& out) {
                                ASSERT_TRUE(wait_for_text(out, "ready"));
                                std::string id = wait_for_window(server.display, "^Window Probe$");
                                ASSERT_FALSE(id.empty());
                                shell(x("xdotool windowfocus --sync " + id));
                                shell(x("xdotool key --delay 40" + keys_typed));
                                ASSERT_TRUE(wait_for_text(out, "key:0,134\nkey:27\n"));
                                closed = send_window_delete(server.display, id);
                              });
  EXPECT_TRUE(closed);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(lines_with(r.output, "key:"), expected);
}

TEST_F(KeyWindow, AKeyFloodKeepsTheFirstFifteen) {
  ChildResult r = run_program("window_probe", {"backlog"}, {"DISPLAY=" + server.display}, 90,
                              [&](pid_t, const std::string& out) {
                                ASSERT_TRUE(wait_for_text(out, "ready"));
                                std::string id = wait_for_window(server.display, "^Window Probe$");
                                ASSERT_FALSE(id.empty());
                                shell(x("xdotool windowfocus --sync " + id));
                                // The first key ends SLEEP and stays in the buffer.
                                shell(x("xdotool key a"));
                                ASSERT_TRUE(wait_for_text(out, "woke"));
                                std::string flood;
                                for (int i = 0; i < 60; ++i) flood += std::string(" ") + static_cast<char>('b' + i % 25);
                                shell(x("xdotool key --delay 5" + flood));
                                ASSERT_TRUE(wait_for_text(out, "drained"));
                                send_window_delete(server.display, id);
                              });
  EXPECT_EQ(r.status, 0) << r.errors;
  std::vector<std::string> got = lines_with(r.output, "key:");
  ASSERT_EQ(got.size(), 15u) << r.output;
  EXPECT_EQ(got[0], "97");
  for (size_t i = 1; i < got.size(); ++i) EXPECT_EQ(got[i], std::to_string('b' + static_cast<int>(i) - 1));
}

TEST_F(KeyWindow, ClosingTheWindowDuringInputEndsWithStatusZero) {
  bool closed = false;
  ChildResult r = run_program("window_probe", {"input"}, {"DISPLAY=" + server.display}, 60,
                              [&](pid_t, const std::string& out) {
                                ASSERT_TRUE(wait_for_text(out, "ready"));
                                std::string id = wait_for_window(server.display, "^Window Probe$");
                                ASSERT_FALSE(id.empty());
                                shell(x("xdotool windowfocus --sync " + id + " key q"));
                                ASSERT_TRUE(wait_for_text(out, "input:113"));
                                closed = send_window_delete(server.display, id);
                              });
  EXPECT_TRUE(closed);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(lines_with(r.output, "input:"), std::vector<std::string>{"113"});
  std::string remaining;
  shell(x("xdotool search --name '^Window Probe$' 2>/dev/null"), &remaining);
  EXPECT_EQ(remaining, "") << "the window is gone";
}

}  // namespace

namespace {
// The window resized, hidden, shown again, and focus moved away and back
// while the program waits in INPUT$: nothing breaks, keys still arrive with
// their codes, and closing still ends with status 0.
TEST_F(KeyWindow, ResizeHideShowAndFocusChangesLeaveInputWorking) {
  ChildResult r = run_program("window_probe", {"input"}, {"DISPLAY=" + server.display}, 90,
                              [&](pid_t, const std::string& out) {
                                ASSERT_TRUE(wait_for_text(out, "ready"));
                                std::string id = wait_for_window(server.display, "^Window Probe$");
                                ASSERT_FALSE(id.empty());
                                shell(x("xdotool windowsize " + id + " 120 90"));
                                shell(x("xdotool windowunmap --sync " + id));
                                shell(x("xdotool windowmap --sync " + id));
                                shell(x("xdotool windowfocus --sync root 2>/dev/null; true"));
                                shell(x("xdotool windowsize " + id + " 700 500"));
                                shell(x("xdotool windowfocus --sync " + id + " key a"));
                                ASSERT_TRUE(wait_for_text(out, "input:97"));
                                shell(x("xdotool key --delay 30 B Escape"));
                                ASSERT_TRUE(wait_for_text(out, "input:27"));
                                send_window_delete(server.display, id);
                              });
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(lines_with(r.output, "input:"), (std::vector<std::string>{"97", "66", "27"})) << r.output;
}
}  // namespace

namespace {
// The shown window closed at once and at moments spread over the program's
// first frames and statements (the probe fills its screen pixel by pixel):
// every run ends with status 0 and leaves no window behind. The close waits
// until the window has its final size: while SDL changes the screen mode it
// discards the X events that reach it meanwhile (events that arrived before
// are taken into SDL's queue first), so a close in those few milliseconds
// can be lost.
TEST_F(KeyWindow, ClosingTheShownWindowAtAnyMomentEndsWithStatusZero) {
  for (int delay_ms : {0, 15, 40, 90, 200, 450}) {
    bool closed = false;
    ChildResult r = run_program("window_probe", {"inkey"}, {"DISPLAY=" + server.display}, 60,
                                [&](pid_t, const std::string&) {
                                  std::string id, size;
                                  for (int i = 0; i < 1000 && size.find("320x200") == std::string::npos; ++i) {
                                    shell(x("xdotool search --onlyvisible --name '^Window Probe$' 2>/dev/null"), &id);
                                    id = id.substr(0, id.find('\n'));
                                    size.clear();
                                    if (!id.empty()) shell(x("xdotool getwindowgeometry " + id + " 2>/dev/null"), &size);
                                    if (size.find("320x200") == std::string::npos)
                                      std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                  }
                                  ASSERT_NE(size.find("320x200"), std::string::npos) << size;
                                  std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
                                  closed = send_window_delete(server.display, id);
                                });
    EXPECT_TRUE(closed) << "after " << delay_ms << " ms";
    EXPECT_EQ(r.status, 0) << "after " << delay_ms << " ms: " << r.errors;
  }
  std::string remaining;
  shell(x("xdotool search --name '^Window Probe$' 2>/dev/null"), &remaining);
  EXPECT_EQ(remaining, "");
}
}  // namespace

namespace {
// Media keys give their PC codes (X gives SDL no key symbol for them); the
// volume keys never reach the program.
TEST_F(KeyWindow, MediaKeysGiveTheirCodesAndVolumeKeysAreSwallowed) {
  ChildResult r = run_program("window_probe", {"inkey"}, {"DISPLAY=" + server.display}, 90,
                              [&](pid_t, const std::string& out) {
                                ASSERT_TRUE(wait_for_text(out, "ready"));
                                std::string id = wait_for_window(server.display, "^Window Probe$");
                                ASSERT_FALSE(id.empty());
                                shell(x("xdotool windowfocus --sync " + id));
                                shell(x("xdotool key --delay 40 a XF86AudioNext XF86AudioRaiseVolume XF86AudioPrev "
                                        "XF86AudioMute XF86AudioStop XF86AudioLowerVolume XF86AudioPlay b"));
                                ASSERT_TRUE(wait_for_text(out, "key:98\n"));
                                send_window_delete(server.display, id);
                              });
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(lines_with(r.output, "key:"),
            (std::vector<std::string>{"97", "0,25", "0,16", "0,36", "0,34", "98"}));
}

// Ctrl+Break (Ctrl with Pause on X) ends the program as closing the window
// does; Pause alone pauses it and the next key goes on.
TEST_F(KeyWindow, CtrlPauseBreaksAndPauseAlonePauses) {
  ChildResult r = run_program("window_probe", {"inkey"}, {"DISPLAY=" + server.display}, 60,
                              [&](pid_t, const std::string& out) {
                                ASSERT_TRUE(wait_for_text(out, "ready"));
                                std::string id = wait_for_window(server.display, "^Window Probe$");
                                ASSERT_FALSE(id.empty());
                                shell(x("xdotool windowfocus --sync " + id));
                                shell(x("xdotool key --delay 60 Pause c d"));
                                ASSERT_TRUE(wait_for_text(out, "key:100\n"));
                                shell(x("xdotool key ctrl+Pause"));
                              });
  EXPECT_EQ(r.status, 0) << r.errors;
  // The key that ends the pause is taken by it; the next one is read.
  EXPECT_EQ(lines_with(r.output, "key:"), std::vector<std::string>{"100"}) << r.output;
}
}  // namespace
