// RATE n: a loop held to n passes a second sleeps between its passes; a
// loop that fell behind is not hurried; n must be a positive number.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "runtime/input/rate_limit.h"
#include "tests/screen/screen_fixture.h"

using namespace basicrt::internal;

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double processor_seconds() {
  rusage use{};
  getrusage(RUSAGE_THREAD, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

TEST(RateLimit, PassesAreHeldApartBySleeping) {
  rate_limit(50);  // the first pass is never held
  const auto start = std::chrono::steady_clock::now();
  const double processor_before = processor_seconds();
  for (int pass = 0; pass < 15; ++pass) rate_limit(50);
  // 15 periods of 20 ms at least, however loaded the machine; the time was
  // spent asleep, not spinning.
  EXPECT_GE(seconds_since(start), 0.29);
  EXPECT_LT(processor_seconds() - processor_before, 0.15);
}

TEST(RateLimit, ALoopThatFellBehindIsNotHurried) {
  rate_limit(20);
  const auto late = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (std::chrono::steady_clock::now() < late) {
  }
  rate_limit(20);  // four periods late: counts afresh
  const auto start = std::chrono::steady_clock::now();
  rate_limit(20);
  rate_limit(20);
  EXPECT_GE(seconds_since(start), 0.095);  // two full periods, no burst
}

TEST(RateLimit, OnlyPositiveRates) {
  for (double n : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    rate_limit(n);
    EXPECT_EQ(pending_error(), 5u) << n;
    clear_error();
  }
}

}  // namespace
