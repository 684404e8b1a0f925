// The timer thread: an armed timer fires one interval after arming, and a
// thread held up for several intervals leaves one event, not a pile.
#include <gtest/gtest.h>
#include <SDL/SDL.h>

#include <thread>

#include "runtime/frame/frame_state.h"
#include "runtime/frame/runtime_main.h"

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
  // Arming takes the first eligible pass (0.2 s after time zero at the latest
  // tick), then one more interval must pass.
  EXPECT_GE(waited, 0.19);
  EXPECT_LT(waited, 1.0);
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
}  // namespace
