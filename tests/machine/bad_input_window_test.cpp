// Ending a run from outside at moments spread over it: SIGTERM from the
// start-up on, the window closed or Ctrl+Break once the window is there,
// through the error dialog (waiting in its window, or answered by a script)
// and the closing prompt, each followed by a second one during the
// shutdown. Every run ends with status 0, within its time bound.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/window_close.h"
#include "tests/support/window_test.h"
#include "tests/support/x_window.h"

namespace {
// Whether the process has its SIGTERM handler in place (before that, the
// signal ends it as the system does, which no program can change).
bool catches_sigterm(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
  return false;
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class BadInput : public WindowTest {};

TEST_F(BadInput, CloseBreakOrSigtermAtAnyMomentEndsWithStatusZero) {
  constexpr int RUNS = 100, SIDE_BY_SIDE = 4;
  enum Way { SIGTERM_SENT, WINDOW_CLOSED, CTRL_BREAK };
  std::atomic<int> next{0};
  std::mutex failures_lock;
  std::vector<std::string> failures;
  auto fail = [&](int run, const std::string& what) {
    std::lock_guard<std::mutex> hold(failures_lock);
    failures.push_back("run " + std::to_string(run) + ": " + what);
  };
  auto one_run = [&](int run) {
    Way way = static_cast<Way>(run % 3);
    bool dialog_waits = (run / 3) % 2 == 0;
    int moment_ms = (run * 37) % 1500;  // spread over start-up, dialog and prompt
    int again_ms = (run % 5) * 10;      // the second one, during the shutdown
    std::string title = "Lifecycle " + std::to_string(run);
    auto end_it = [&](const std::string& id) {
      if (way == SIGTERM_SENT) return;
      if (way == WINDOW_CLOSED) {
        send_window_delete(server.display, id);
      } else {
        send_ctrl_break(server.display, id);
      }
    };
    ChildResult r = run_program(
        "frame_lifecycle", {title},
        {"DISPLAY=" + server.display, std::string("BASICRT_DIALOG_ANSWERS=") + (dialog_waits ? "" : "yes")}, 20,
        [&](pid_t pid, const std::string&) {
          for (int i = 0; i < 500 && !catches_sigterm(pid); ++i) sleep_ms(10);
          std::string id;
          if (way != SIGTERM_SENT) {
            id = wait_for_window(server.display, "^" + title + "$", 15);
            if (id.empty()) return fail(run, "no window");
          }
          sleep_ms(moment_ms);
          if (way == SIGTERM_SENT) kill(pid, SIGTERM);
          end_it(id);
          sleep_ms(again_ms);
          if (way == SIGTERM_SENT) kill(pid, SIGTERM);
          end_it(id);
        });
    if (r.status != 0)
      fail(run, "status " + std::to_string(r.status) + (r.status == -1 ? " (did not end)" : "") + ": " + r.errors);
  };
  std::vector<std::thread> workers;
  for (int w = 0; w < SIDE_BY_SIDE; ++w)
    workers.emplace_back([&] {
      for (int run = next++; run < RUNS; run = next++) one_run(run);
    });
  for (std::thread& t : workers) t.join();
  std::string all;
  for (const std::string& f : failures) all += f + "\n";
  EXPECT_TRUE(failures.empty()) << all;
}
}  // namespace
