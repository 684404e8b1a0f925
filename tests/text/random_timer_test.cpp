// RND, RANDOMIZE, TIMER and the rate limiter, with the clock driven by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/input/randomize_statement.h"
#include "runtime/text/random_numbers.h"
#include "runtime/text/timer_seconds.h"

using namespace basicrt::internal;

namespace {

uint32_t fake_ticks = 0;
uint32_t read_fake_ticks() { return fake_ticks; }
std::vector<uint32_t> sleeps;
void record_sleep(uint32_t ms) {
  sleeps.push_back(ms);
  fake_ticks += ms;
}

class RandomTimer : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_error();
    random_reset();
    saved_ticks_ = tick_source;
    saved_sleep_ = rate_sleep;
    saved_start_ticks_ = start_ticks;
    saved_start_ms_ = start_ms_of_day;
    tick_source = read_fake_ticks;
    rate_sleep = record_sleep;
    rate_last = 0;
    sleeps.clear();
  }
  void TearDown() override {
    tick_source = saved_ticks_;
    rate_sleep = saved_sleep_;
    start_ticks = saved_start_ticks_;
    start_ms_of_day = saved_start_ms_;
    rate_last = 0;
    random_reset();
    clear_error();
  }
  static void clear_error() {
    error_state.error_number.store(0, std::memory_order_relaxed);
    event_pending.store(0, std::memory_order_relaxed);
  }
  static uint32_t pending_error() { return error_state.error_number.load(std::memory_order_relaxed); }
  // A value shown with the given significant digits, as the worked examples are.
  static std::string shown(double v, int digits) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
  }
  // Sets the clock so that TIMER reads the given milliseconds since midnight.
  static void clock_at(uint32_t ms_of_day) {
    start_ticks = 5000;
    start_ms_of_day = ms_of_day;
    fake_ticks = 5000;
  }

  uint32_t (*saved_ticks_)() = nullptr;
  void (*saved_sleep_)(uint32_t) = nullptr;
  uint32_t saved_start_ticks_ = 0;
  uint32_t saved_start_ms_ = 0;
};

TEST_F(RandomTimer, FirstNumbersWithoutRandomize) {
  const char* expected[] = {"0.7055475", "0.533424", "0.5795186", "0.2895625", "0.301948"};
  for (const char* e : expected) EXPECT_EQ(shown(random_single(0, false), 7), e);
}

TEST_F(RandomTimer, ZeroRepeatsAndNegativeReseeds) {
  float first = random_single(1, true);
  EXPECT_EQ(random_single(0, true), first);
  EXPECT_EQ(random_single(0, true), first);
  float minus_one = random_single(-1, true);
  EXPECT_EQ(shown(minus_one, 6), "0.224007");
  random_single(1, true);
  random_single(1, true);
  EXPECT_EQ(random_single(-1, true), minus_one);
  // The sequence goes on from the reseeded state.
  random_reset();
  random_single(-1, true);
  float after = random_single(1, true);
  random_single(-1, true);
  EXPECT_EQ(random_single(1, false), after);
  // Every value lies in [0, 1).
  for (int i = 0; i < 100000; ++i) {
    float r = random_single(1, true);
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
  }
}

TEST_F(RandomTimer, Randomize) {
  randomize_seed(1, 1);
  EXPECT_EQ(rnd_state, 0x3FF000u);
  EXPECT_EQ(shown(random_single(1, false), 7), "0.7648737");

  random_reset();
  randomize_seed(0, 1);
  EXPECT_EQ(rnd_state, 0u);
  EXPECT_EQ(random_single(1, false), static_cast<float>(12820163.0 / 16777216.0));

  // Mode 1 keeps the state's low byte; mode 3 takes it from the restart base.
  rnd_state = 0x1234AB;
  randomize_seed(1, 1);
  EXPECT_EQ(rnd_state, 0x3FF0ABu);
  rnd_state = 0x1234AB;
  randomize_seed(1, 3);
  EXPECT_EQ(rnd_state, 0x3FF000u);

  // Only the seed's upper 32 bits matter.
  randomize_seed(43200.0546875, 1);
  uint32_t a = rnd_state;
  randomize_seed(std::nextafter(43200.0546875, 1e9), 1);
  EXPECT_EQ(rnd_state, a);
  EXPECT_EQ(pending_error(), 0u);
}

TEST_F(RandomTimer, NothingHappensWhileAnErrorIsPending) {
  raise_error(5);
  uint32_t before = rnd_state;
  EXPECT_EQ(random_single(1, false), 0.0f);
  randomize_seed(1, 1);
  EXPECT_EQ(rnd_state, before);
  clock_at(43200000);
  EXPECT_EQ(timer_seconds(0, false), 0.0);
  limit_rate(-1);
  EXPECT_EQ(pending_error(), 5u);
  EXPECT_EQ(rate_last, 0.0);
}

TEST_F(RandomTimer, TimerQuantisedToClassicTicks) {
  clock_at(43200000);  // 12:00:00.000
  EXPECT_EQ(timer_seconds(0, false), 43200.0);
  fake_ticks += 30;
  EXPECT_EQ(timer_seconds(0, false), 43200.0546875);
  EXPECT_EQ(static_cast<double>(static_cast<float>(timer_seconds(0, false))), 43200.0546875);
  // With an accuracy the double value on that step is returned.
  EXPECT_DOUBLE_EQ(timer_seconds(0.001, true), 43200.030);
  EXPECT_EQ(timer_seconds(1, true), 43200.0);
  // Over the day every value sits on a tick of 1/18.2 s (to single precision).
  for (uint32_t ms = 0; ms < 86400000; ms += 777777) {
    clock_at(ms);
    double t = timer_seconds(0, false);
    double steps = std::nearbyint(t * 18.2);
    EXPECT_NEAR(t, steps / 18.2, 0.004) << ms;
    EXPECT_NEAR(t, ms / 1000.0, 1 / 36.4 + 0.004) << ms;
  }
  EXPECT_EQ(pending_error(), 0u);
}

TEST_F(RandomTimer, TimerWrapsAtMidnightAndRejectsBadAccuracy) {
  clock_at(86400000 - 10);
  fake_ticks += 20;  // 10 ms after midnight
  EXPECT_EQ(timer_seconds(0, false), 0.0);
  EXPECT_DOUBLE_EQ(timer_seconds(0.001, true), 0.010);
  // The tick count wrapping around 2^32 does not disturb the time of day.
  start_ticks = 0xFFFFFF00u;
  start_ms_of_day = 1000;
  fake_ticks = 0x100;  // 512 ms later
  EXPECT_DOUBLE_EQ(timer_seconds(0.001, true), 1.512);

  for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    EXPECT_EQ(timer_seconds(bad, true), 0.0);
    EXPECT_EQ(pending_error(), 5u) << bad;
    clear_error();
  }
  // An accuracy too fine to count in 64 bits gives the unquantised time.
  EXPECT_DOUBLE_EQ(timer_seconds(1e-300, true), 1.512);
}

TEST_F(RandomTimer, RateLimiterKeepsTheCadence) {
  fake_ticks = 1000;
  limit_rate(60);  // first use only starts the cadence
  EXPECT_TRUE(sleeps.empty());
  EXPECT_EQ(rate_last, 1000.0);
  const double period = 1000.0 / 60;
  for (int pass = 1; pass <= 5; ++pass) {
    fake_ticks += 5;  // a loop body of 5 ms
    limit_rate(60);
    ASSERT_EQ(sleeps.size(), static_cast<size_t>(pass));
    EXPECT_GE(sleeps.back(), 11u);
    EXPECT_LE(sleeps.back(), 13u);
    EXPECT_DOUBLE_EQ(rate_last, 1000 + pass * period);
  }
  // A slow body: no sleep, and the cadence restarts from now.
  sleeps.clear();
  fake_ticks += 40;
  limit_rate(60);
  EXPECT_TRUE(sleeps.empty());
  EXPECT_EQ(rate_last, static_cast<double>(fake_ticks));
  // Slightly late (within 16 ms): no sleep, the cadence continues.
  double last = rate_last;
  fake_ticks += 25;
  limit_rate(60);
  EXPECT_TRUE(sleeps.empty());
  EXPECT_DOUBLE_EQ(rate_last, last + period);
  // A tick count that went backwards (wrapped) restarts the cadence.
  fake_ticks = 10;
  limit_rate(60);
  EXPECT_EQ(rate_last, 10.0);
  EXPECT_EQ(pending_error(), 0u);
}

TEST_F(RandomTimer, RateLimiterRejectsBadRates) {
  fake_ticks = 1000;
  for (double bad : {0.0, -5.0, 0.01, std::nan("")}) {
    limit_rate(bad);
    EXPECT_EQ(pending_error(), 5u) << bad;
    clear_error();
  }
  EXPECT_TRUE(sleeps.empty());
  EXPECT_EQ(rate_last, 0.0);
  limit_rate(1.0 / 60);  // exactly one pass per minute is allowed
  EXPECT_EQ(pending_error(), 0u);
}

}  // namespace
