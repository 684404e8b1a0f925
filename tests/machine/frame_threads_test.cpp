// The machine's threads in whole programs: window operations as a program's
// very first statement (only the main thread ever draws or sets the video
// mode), and screens that change while frames are drawn, with automatic and
// with manual display. Under ThreadSanitizer these runs also check the
// handshakes between the program thread and the display.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/window_test.h"

namespace {
// Runs the program with each argument `starts` times, three at a time, with
// the environment given.
std::vector<std::pair<std::string, ChildResult>> run_many(const std::vector<std::string>& scenarios, int starts,
                                                          const std::vector<std::string>& environment) {
  std::vector<std::string> order;
  for (int i = 0; i < starts; ++i)
    for (const std::string& s : scenarios) order.push_back(s);
  std::vector<std::pair<std::string, ChildResult>> results(order.size());
  for (size_t first = 0; first < order.size(); first += 3) {
    std::vector<std::thread> batch;
    for (size_t i = first; i < first + 3 && i < order.size(); ++i)
      batch.emplace_back([&, i] { results[i] = {order[i], run_program("frame_screens", {order[i]}, environment, 120)}; });
    for (std::thread& t : batch) t.join();
  }
  return results;
}

// In a real window (X11), where two threads setting the video mode at once
// crash the program.
class FrameThreadsWindow : public WindowTest {
 protected:
  void SetUp() override { require(""); }
};

TEST_F(FrameThreadsWindow, WindowOperationsAsTheFirstStatementOverManyStarts) {
  auto results = run_many({"first-display", "first-fullscreen", "first-title", "first-position", "first-mouse"}, 8,
                          {"DISPLAY=" + server.display});
  for (const auto& [scenario, r] : results) {
    EXPECT_EQ(r.status, 0) << scenario << ": " << r.errors;
    EXPECT_EQ(r.output, "done\n") << scenario;
  }
}

TEST(FrameThreads, ScreensChangeWhileFramesAreDrawn) {
  auto results = run_many({"switch-auto", "switch-manual"}, 3, {});
  for (const auto& [scenario, r] : results) {
    EXPECT_EQ(r.status, 0) << scenario << ": " << r.errors;
    EXPECT_EQ(r.output, "done\n") << scenario;
  }
}
}  // namespace
