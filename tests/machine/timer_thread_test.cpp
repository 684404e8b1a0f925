// The timer thread: an armed timer fires one interval after arming, and a
// thread held up for several intervals leaves one event, not a pile; ON TIMER
// in whole programs, armed early and late in the run.
#include <gtest/gtest.h>
#include <SDL/SDL.h>

#include <future>
#include <sstream>
#include <thread>
#include <vector>

#include "runtime/core/frame_state.h"
#include "runtime/machine/runtime_main.h"
#include "tests/support/child_process.h"

using namespace basicrt::internal;

namespace {
class TimerThread : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE);
    stop_requested = 0;
    threads_finished = 0;
    timer_suspend = 0;
    timer = &timer_table[0];
    timer->used = 1;
    timer->handler = 1;
    timer->state = 1;
    timer->interval = 0.2;
    timer->last_fired = 0;
    timer->pending = 0;
    event_pending = 0;
    thread = std::thread(timer_thread_run);
  }
  void TearDown() override {
    stop_requested = 1;
    thread.join();
    EXPECT_EQ(threads_finished.load() & 2, 2);
    stop_requested = 0;
    timer->handler = 0;
    timer->state = 0;
    timer->pending = 0;
    event_pending = 0;
  }
  // Waits up to `seconds` for the timer to become pending; the time it took.
  double wait_pending(double seconds) {
    Uint32 start = SDL_GetTicks();
    while (timer->pending.load() == 0 && SDL_GetTicks() - start < seconds * 1000) SDL_Delay(1);
    return (SDL_GetTicks() - start) * 0.001;
  }
  // Holds the timer thread through its handshake.
  void hold(bool on) {
    if (on) {
      timer_suspend = 1;
      while (timer_suspend.load() != 2) SDL_Delay(1);
    } else {
      timer_suspend = 0;
    }
  }
  TimerRecord* timer = nullptr;
  std::thread thread;
};

TEST_F(TimerThread, FiresOneIntervalAfterArming) {
  double waited = wait_pending(2.0);
  EXPECT_EQ(timer->pending.load(), 1);
  EXPECT_EQ(event_pending.load(), 1);
  // The thread's first pass starts the interval; the event comes one interval later.
  EXPECT_GE(waited, 0.19);
  EXPECT_LT(waited, 0.25);
}

TEST_F(TimerThread, AHeldUpThreadRaisesOneEventAndRestartsTheInterval) {
  ASSERT_GT(wait_pending(2.0), 0.0);
  ASSERT_EQ(timer->pending.load(), 1);
  hold(true);
  timer->pending = 0;  // the dispatch consumed the first event
  SDL_Delay(700);      // more than three intervals pass unseen
  double before_release = SDL_GetTicks() * 0.001;
  hold(false);
  wait_pending(1.0);
  EXPECT_EQ(timer->pending.load(), 1);
  // The catch-up event measured the next interval from the current time.
  EXPECT_GE(timer->last_fired, before_release - 0.01);
  double caught_up = timer->last_fired;
  timer->pending = 0;
  double waited = wait_pending(1.0);
  EXPECT_EQ(timer->pending.load(), 1);
  EXPECT_GE(waited, 0.15);
  EXPECT_NEAR(timer->last_fired - caught_up, 0.2, 1e-9);
}

TEST_F(TimerThread, TimersThatAreOffNeverFire) {
  hold(true);  // the table changes only while the timer thread is held
  timer->state = 0;
  hold(false);
  EXPECT_GE(wait_pending(0.6), 0.59);
  EXPECT_EQ(timer->pending.load(), 0);
  EXPECT_EQ(event_pending.load(), 0);
}

// The "event:" times and the "busy-end:" time that frame_timer reports.
struct TimerReport {
  std::vector<int> events;
  int busy_end = -1;
};
TimerReport read_report(const std::string& output) {
  TimerReport report;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("event:", 0) == 0) report.events.push_back(std::stoi(line.substr(6)));
    if (line.rfind("busy-end:", 0) == 0) report.busy_end = std::stoi(line.substr(9));
  }
  return report;
}

// ON TIMER 1 s armed 0.3 s, 2 s and 5 s into the run (the three programs
// run side by side): the first event one interval after arming; a statement
// that keeps the program busy for three and a half intervals leaves one
// event waiting plus the one due when it is taken (not one per interval
// missed), and the interval after them counts from then.
TEST(TimerProgram, FirstEventOneIntervalAfterArmingAndNoPileWhileBusy) {
  const int arm_times[] = {300, 2000, 5000};
  std::vector<std::future<ChildResult>> runs;
  for (int arm : arm_times)
    runs.push_back(std::async(std::launch::async, [arm] { return run_program("frame_timer", {std::to_string(arm)}, {}, 60); }));
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE("armed at " + std::to_string(arm_times[i]) + " ms");
    ChildResult r = runs[i].get();
    ASSERT_EQ(r.status, 0) << r.errors;
    TimerReport report = read_report(r.output);
    ASSERT_GE(report.events.size(), 3u) << r.output;
    EXPECT_NEAR(report.events[0], 1000, 50) << r.output;
    ASSERT_GT(report.busy_end, report.events[0]) << r.output;
    int burst = 0;
    size_t next = 1;
    for (; next < report.events.size() && report.events[next] < report.busy_end + 500; ++next) ++burst;
    EXPECT_GE(burst, 1) << r.output;
    EXPECT_LE(burst, 2) << r.output;
    ASSERT_LT(next, report.events.size()) << r.output;
    EXPECT_NEAR(report.events[next], report.busy_end + 1000, 50) << r.output;
  }
}
}  // namespace
