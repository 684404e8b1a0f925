// The drill's exercises: generation from the random sequence, transposition,
// and the reading of two crossed cylinders, checked against the worked
// examples and against an independent power-vector computation.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>

#include "drill/exercise.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/events.h"
#include "runtime/core/frame_state.h"
#include "runtime/core/static_arena.h"
#include "runtime/input/randomize_statement.h"
#include "runtime/text/random_numbers.h"
#include "tests/support/child_process.h"

using namespace basicrt::internal;

namespace {

class Exercise : public ::testing::Test {
 protected:
  void SetUp() override {
    strings_init();
    static_arena_init();
    optics_variables_init();
    ASSERT_NE(optics, nullptr);
    pi_value_statement();
    random_reset();
  }
  void TearDown() override {
    EXPECT_EQ(error_state.error_number.load(), 0u);
    random_reset();
  }
};

// A value as the drill's reading prints it: two decimals, halves away from zero.
std::string two_decimals(float v) {
  double r = std::round(static_cast<double>(v) * 100) / 100;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", r);
  return buf;
}

// The textbook combination of thin cylinders by power vectors, with the exact
// pi and nothing shared with the drill's formulas. A lens is given as placed
// over the eye; its neutralising cylinder has the opposite power. The
// neutralising power of cylinder C with axis A along meridian t is
// C sin^2(t - A) = C/2 - (C/2) cos(2t - 2A).
struct PowerVector {
  double m = 0, j0 = 0, j45 = 0;
  void add_lens(double shown_power, double shown_axis_degrees) {
    double c = -shown_power;
    double a = shown_axis_degrees * std::numbers::pi / 180;
    m += c / 2;
    j0 -= c / 2 * std::cos(2 * a);
    j45 -= c / 2 * std::sin(2 * a);
  }
  double along(double meridian_degrees) const {
    double t = meridian_degrees * std::numbers::pi / 180;
    return m + j0 * std::cos(2 * t) + j45 * std::sin(2 * t);
  }
  double strongest() const { return m + std::hypot(j0, j45); }
  double weakest() const { return m - std::hypot(j0, j45); }
};

TEST_F(Exercise, PiIsTheProgramsSingleConstant) {
  EXPECT_EQ(std::bit_cast<uint32_t>(optics->pi_value), 0x40490FDCu);
  auto* p = reinterpret_cast<uint8_t*>(optics);
  EXPECT_TRUE(p >= static_block && p + sizeof(OpticsVariables) <= static_end);
  OpticsVariables* before = optics;
  optics_variables_init();
  EXPECT_EQ(optics, before);
}

TEST_F(Exercise, WorkedExamples) {
  struct Case {
    uint32_t state;  // generator state that draws these two lenses
    float power1, axis1, power2, axis2;
    const char* first;
    int first_meridian;
    const char* second;
    int second_meridian;
  } cases[] = {
      {0x02A005, -2, 10, -2, 100, "2.00", 0, "2.00", 0},
      {0x030441, -1, 30, -2, 30, "0.00", 30, "3.00", 120},
      {0x059D25, -1, 0, -1, 45, "0.29", 22, "1.71", 112},
      {0x0596C8, 3, 20, -1, 65, "-2.58", 101, "0.58", 11},
      {0x01F9A3, -1, 0, -2, 60, "2.37", 135, "0.63", 45},
      {0x020164, -6, 175, 4, 5, "2.31", 69, "-0.31", 159},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state 0x" << std::hex << c.state);
    rnd_state = c.state;
    exercise_block();
    const OpticsVariables& v = *optics;
    EXPECT_EQ(v.shown_power1, c.power1);
    EXPECT_EQ(v.shown_axis1, c.axis1);
    EXPECT_EQ(v.shown_power2, c.power2);
    EXPECT_EQ(v.shown_axis2, c.axis2);
    EXPECT_EQ(two_decimals(v.result_sphere), c.first);
    EXPECT_EQ(v.result_axis, static_cast<float>(c.first_meridian));
    EXPECT_EQ(two_decimals(v.second_power), c.second);
    EXPECT_EQ(v.second_meridian, static_cast<float>(c.second_meridian));
  }
}

TEST_F(Exercise, HalfDegreeRotationRoundsToEven) {
  rnd_state = 0x059D25;  // -1.00 axis 0 and -1.00 axis 45
  exercise_block();
  EXPECT_EQ(optics->rotation, 22.5f);
  EXPECT_EQ(optics->result_axis, 22.0f);  // 202.5 MOD 180, not 23
}

TEST_F(Exercise, ProgramsPiPicksTheBranchNearAZeroDivisor) {
  rnd_state = 0x01F9A3;  // -1.00 axis 0 and -2.00 axis 60
  exercise_block();
  // The divisor is a small negative number: the rotation lies close to -45
  // and the stronger meridian is the first line.
  EXPECT_LT(optics->rotation, -44.99f);
  EXPECT_GT(optics->rotation, -45.0f);
  EXPECT_GT(optics->result_sphere, optics->second_power);
  EXPECT_LT(optics->result_cyl, 0.0f);
}

TEST_F(Exercise, PlusCylinderIsTransposed) {
  rnd_state = 0x0596C8;  // +3.00 axis 20, then -1.00 axis 65
  exercise_generation();
  const OpticsVariables& v = *optics;
  EXPECT_EQ(v.shown_power1, 3.0f);
  EXPECT_EQ(v.shown_axis1, 20.0f);
  EXPECT_EQ(v.sphere1, -3.0f);
  EXPECT_EQ(v.cyl1, 3.0f);
  EXPECT_EQ(v.axis1, 110.0f);
  EXPECT_EQ(v.sphere2, 0.0f);
  EXPECT_EQ(v.cyl2, 1.0f);
  EXPECT_EQ(v.axis2, 65.0f);
}

// Raising an error between two statements of the block. An ON KEY routine
// and an ON TIMER routine arm each other, so that every statement check
// serves both once; the timer's routine raises the error as soon as the
// statement just checked has written the watched variable (a NaN until then).
// The error is pending while the next statement runs, as if that statement
// had raised it, and that statement's check reports it.
class ErrorBetweenStatements : public Exercise {
 protected:
  void SetUp() override {
    Exercise::SetUp();
    log = temp_path("exercise-dialogs");
    setenv("BASICRT_DIALOG_LOG", log.c_str(), 1);
    std::string answers = "yes";
    for (int i = 0; i < 40; ++i) answers += ",yes";  // a No would park this thread for good
    setenv("BASICRT_DIALOG_ANSWERS", answers.c_str(), 1);
    static int32_t created = timer_create();
    timer = created;
  }
  void TearDown() override {
    key_events[1].handler = 0;
    key_events[1].state = 0;
    key_events[1].pending.store(0);
    timer_table[timer].handler = 0;
    timer_table[timer].state = 0;
    timer_table[timer].pending.store(0);
    event_dispatch = nullptr;
    event_pending.store(0);
    unsetenv("BASICRT_DIALOG_LOG");
    unsetenv("BASICRT_DIALOG_ANSWERS");
    std::remove(log.c_str());
    Exercise::TearDown();
  }

  // Watches the variable from the next statement check on.
  void raise_after(float* variable) {
    *variable = std::numeric_limits<float>::quiet_NaN();
    watched = variable;
    raised = false;
    key_events[1].handler = 1;
    key_events[1].state = 1;
    key_events[1].pending.store(1);
    timer_table[timer].handler = 2;
    timer_table[timer].state = 1;
    event_dispatch = routine;
    event_pending.store(1);
  }

  static void routine(uint32_t handler, int64_t) {
    if (raised) return;
    if (handler == 1) {
      timer_table[timer].pending.store(1);
      return;
    }
    if (!std::isnan(*watched)) {
      raised = true;
      raise_error(5);  // what the power operator raises
      return;
    }
    key_events[1].pending.store(1);
    event_pending.store(1);
  }

  std::string log;
  static inline float* watched = nullptr;
  static inline bool raised = false;
  static inline int32_t timer = 0;
};

TEST_F(ErrorBetweenStatements, IsReportedWithTheLineOfTheStatementThatRuns) {
  // -1.00 D axis 0 and -2.00 D axis 60: 2.37 along 135 and 0.63 along 45.
  constexpr uint32_t STATE = 0x01F9A3;
  struct Case {
    float OpticsVariables::*written;  // by the statement before the failing one
    int line;
    void (*after_yes)(const OpticsVariables&);
  } cases[] = {
      // Lens 1's sign test: answered Yes, the IF enters its THEN block.
      {&OpticsVariables::cyl1, 72, [](const OpticsVariables& v) { EXPECT_EQ(v.shown_power1, 1.0f); }},
      // The rotation: Yes goes on with line 118 and the reading is whole.
      {&OpticsVariables::axis_diff, 117,
       [](const OpticsVariables& v) {
         EXPECT_EQ(two_decimals(v.result_sphere), "2.37");
         EXPECT_EQ(v.result_axis, 135.0f);
         EXPECT_EQ(two_decimals(v.second_power), "0.63");
         EXPECT_EQ(v.second_meridian, 45.0f);
       }},
      // The sphere test: its THEN statement runs although the cylinder is not zero.
      {&OpticsVariables::result_axis, 121,
       [](const OpticsVariables& v) {
         EXPECT_EQ(v.result_axis, 0.0f);
         EXPECT_EQ(v.second_meridian, 90.0f);
         EXPECT_EQ(two_decimals(v.result_sphere), "2.37");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::remove(log.c_str());
    rnd_state = STATE;
    raise_after(&(optics->*c.written));
    exercise_block();
    ASSERT_TRUE(raised);
    EXPECT_EQ(read_file(log), "Unhandled Error #5\tLine:" + std::to_string(c.line) +
                                  "\\nIllegal function call\\nContinue?\tyes\n");
    c.after_yes(*optics);
  }
}

// Inverse of the generator's step, to place a chosen number in the sequence.
uint32_t previous_state(uint32_t state) {
  uint32_t inverse = 0xFD43FD;  // Newton's iteration for the inverse mod 2^32
  for (int i = 0; i < 5; ++i) inverse *= 2 - 0xFD43FDu * inverse;
  return ((state - 0xC39EC3u) * inverse) & 0xFFFFFF;
}

TEST_F(Exercise, SignDrawOfExactlyOneHalfKeepsTheMinusLens) {
  // The second number drawn (lens 1's sign) is exactly 0.5.
  uint32_t start = previous_state(previous_state(0x800000));
  rnd_state = start;
  random_single(1, false);
  ASSERT_EQ(random_single(1, false), 0.5f);
  rnd_state = start;
  exercise_generation();
  EXPECT_LT(optics->shown_power1, 0.0f);
  EXPECT_EQ(optics->cyl1, -optics->shown_power1);
  EXPECT_EQ(optics->sphere1, 0.0f);
  EXPECT_EQ(optics->axis1, optics->shown_axis1);
}

TEST_F(Exercise, LensesAreOrderedByCylinderWithoutTouchingTheShownValues) {
  OpticsVariables& v = *optics;
  v.sphere1 = -4, v.cyl1 = 4, v.axis1 = 100;
  v.sphere2 = 0, v.cyl2 = 1, v.axis2 = 30;
  v.shown_power1 = 4, v.shown_axis1 = 10, v.shown_power2 = -1, v.shown_axis2 = 30;
  exercise_combination();
  EXPECT_EQ(v.sphere1, 0.0f);
  EXPECT_EQ(v.cyl1, 1.0f);
  EXPECT_EQ(v.axis1, 30.0f);
  EXPECT_EQ(v.sphere2, -4.0f);
  EXPECT_EQ(v.cyl2, 4.0f);
  EXPECT_EQ(v.axis2, 100.0f);
  EXPECT_EQ(v.shown_power1, 4.0f);
  EXPECT_EQ(v.shown_axis1, 10.0f);
}

TEST_F(Exercise, ZeroCylinderBranches) {
  OpticsVariables& v = *optics;
  v.sphere1 = -1, v.cyl1 = 0, v.axis1 = 50;
  v.sphere2 = -2, v.cyl2 = 0, v.axis2 = 70;
  exercise_combination();
  EXPECT_EQ(v.result_sphere, -3.0f);
  EXPECT_EQ(v.result_cyl, 0.0f);
  EXPECT_EQ(v.result_axis, 0.0f);
  EXPECT_EQ(v.second_power, -3.0f);
  EXPECT_EQ(v.second_meridian, 0.0f);  // (0 + 90) MOD 180, zeroed for a sphere

  v.sphere1 = -1, v.cyl1 = 0, v.axis1 = 50;
  v.sphere2 = 0.5f, v.cyl2 = 3, v.axis2 = 40;
  exercise_combination();
  EXPECT_EQ(v.result_sphere, -0.5f);
  EXPECT_EQ(v.result_cyl, 3.0f);
  EXPECT_EQ(v.result_axis, 40.0f);
  EXPECT_EQ(v.neg_cyl, -3.0f);
  EXPECT_EQ(v.second_power, 2.5f);
  EXPECT_EQ(v.second_meridian, 130.0f);
}

// Over many exercises the two printed meridian powers are the principal
// powers of the two lenses as placed, and each lies along its meridian.
TEST_F(Exercise, ReadingMatchesPowerVectorsOverManySeeds) {
  int exercises = 0;
  for (int seed = 0; seed < 300; ++seed) {
    randomize_seed(seed * 7.25 - 1000, 1);
    for (int n = 0; n < 200; ++n, ++exercises) {
      exercise_generation();
      const OpticsVariables& v = *optics;
      // The lenses as drawn: whole dioptres 1 to 6 of either sign, axes on 5 degrees.
      ASSERT_TRUE(std::fabs(v.shown_power1) >= 1 && std::fabs(v.shown_power1) <= 6);
      ASSERT_EQ(v.shown_power1, std::floor(v.shown_power1));
      ASSERT_EQ(std::fmod(v.shown_axis1, 5.0f), 0.0f);
      ASSERT_TRUE(v.shown_axis2 >= 0 && v.shown_axis2 <= 175);
      // After transposition both cylinders are positive and the sphere holds
      // any minus cylinder's power.
      ASSERT_EQ(v.sphere1, std::min(0.0f, -v.shown_power1));
      ASSERT_EQ(v.cyl1, std::fabs(v.shown_power1));
      ASSERT_EQ(v.sphere2, std::min(0.0f, -v.shown_power2));
      ASSERT_EQ(v.cyl2, std::fabs(v.shown_power2));

      exercise_combination();
      PowerVector pv;
      pv.add_lens(v.shown_power1, v.shown_axis1);
      pv.add_lens(v.shown_power2, v.shown_axis2);
      for (float f : {v.rotation, v.result_sphere, v.result_cyl, v.result_axis, v.second_power,
                      v.second_meridian, v.axis_diff, v.neg_cyl}) {
        ASSERT_TRUE(std::isfinite(f)) << "exercise " << exercises;
      }
      double low = std::min(v.result_sphere, v.second_power);
      double high = std::max(v.result_sphere, v.second_power);
      ASSERT_NEAR(low, pv.weakest(), 0.005) << "exercise " << exercises;
      ASSERT_NEAR(high, pv.strongest(), 0.005) << "exercise " << exercises;
      ASSERT_NEAR(pv.along(v.result_axis), v.result_sphere, 0.005) << "exercise " << exercises;
      ASSERT_NEAR(pv.along(v.second_meridian), v.second_power, 0.005) << "exercise " << exercises;
      ASSERT_TRUE(v.result_axis >= 0 && v.result_axis < 180);
      ASSERT_TRUE(v.second_meridian >= 0 && v.second_meridian < 180);
      ASSERT_EQ(v.result_axis, std::floor(v.result_axis));
    }
  }
  EXPECT_EQ(exercises, 60000);
}

}  // namespace
