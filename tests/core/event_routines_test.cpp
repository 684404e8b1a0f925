// Event routines of ON KEY and ON TIMER: the statements that switch their
// events, the dispatch table, and whole programs with timers and a trapped
// function key (tests/programs/trap_events.cpp).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "runtime/core/errors.h"
#include "runtime/core/event_routines.h"
#include "runtime/core/events.h"
#include "runtime/core/return_stack.h"
#include "runtime/core/statement_check.h"
#include "tests/support/child_process.h"

using namespace basicrt::internal;

namespace {
int routine_runs = 0;
uint32_t depth_inside = 0;

// A routine that leaves a GOSUB frame behind and ends without RETURN.
void untidy_routine() {
  ++routine_runs;
  depth_inside = return_stack_depth;
  gosub_push(1);
}

class EventRoutines : public ::testing::Test {
 protected:
  void SetUp() override {
    strings_init();
    events_init();
    event_dispatch = run_event_routine;
    timer_table[0].used = 1;  // as the start-up marks the plain ON TIMER's entry
    error_state.error_number = 0;
    event_pending = 0;
    routine_runs = 0;
  }
  void TearDown() override {
    for (int key : {3, 4}) {
      key_events[key].handler = 0;
      key_events[key].state = 0;
      key_events[key].pending = 0;
    }
    error_state.error_number = 0;
    event_pending = 0;
  }
  uint32_t statement_mark = 0;
};

TEST_F(EventRoutines, StopRemembersAPressThatOnDispatchesOnce) {
  on_key_gosub(3, untidy_routine);
  key_switch(3, EVENT_STOP);
  key_events[3].pending = 1;  // what a press of a stopped key leaves
  event_pending = 1;
  BASIC_NOTHING_REPEAT(10);
  EXPECT_EQ(routine_runs, 0);
  key_switch(3, EVENT_ON);
  EXPECT_EQ(event_pending.load(), 1) << "the remembered press waits for the next check";
  BASIC_NOTHING_REPEAT(11);
  EXPECT_EQ(routine_runs, 1);
  EXPECT_EQ(depth_inside, 1u) << "the routine runs on a frame of its own";
  EXPECT_EQ(return_stack_depth, 0u) << "its frames go when it ends";
  EXPECT_EQ(key_events[3].pending.load(), 0);
  // OFF forgets presses.
  key_events[3].pending = 1;
  key_switch(3, EVENT_OFF);
  key_switch(3, EVENT_ON);
  BASIC_NOTHING_REPEAT(12);
  EXPECT_EQ(routine_runs, 1);
}

TEST_F(EventRoutines, ANumberWithoutRoutineOnlyConsumesItsMark) {
  key_events[4].handler = 99;
  key_events[4].state = EVENT_ON;
  key_events[4].pending = 2;
  event_pending = 1;
  BASIC_NOTHING_REPEAT(20);
  EXPECT_EQ(key_events[4].pending.load(), 0);
  EXPECT_EQ(return_stack_depth, 0u);
  EXPECT_FALSE(error_pending());
}

TEST_F(EventRoutines, WrongKeysStatesTimersAndIntervalsRaiseErrorFive) {
  struct Case {
    void (*statement)();
    uint32_t error;
  };
  const Case cases[] = {
      {[] { on_key_gosub(0, untidy_routine); }, 5},
      {[] { key_switch(32, EVENT_ON); }, 5},
      {[] { key_switch(1, 3); }, 5},
      {[] { on_timer_gosub(7, 1.0, untidy_routine); }, 5},
      {[] { on_timer_gosub(0, 0.0, untidy_routine); }, 5},
  };
  for (const Case& c : cases) {
    error_state.error_number = 0;
    c.statement();
    EXPECT_EQ(error_state.error_number.load(), c.error);
  }
}

// The three numbers a timer program prints: the delay of its first event,
// the events until TIMER OFF, and the events after.
TEST(EventPrograms, TimerFiresOneIntervalAfterItIsArmedUntilItIsOff) {
  ChildResult r = run_program("trap_events", {"timer"}, {"SDL_AUDIODRIVER=dummy"}, 30);
  ASSERT_EQ(r.status, 0) << r.errors;
  double first = 0, arming = 0;
  int fires = 0, later = 0;
  ASSERT_EQ(std::sscanf(r.output.c_str(), "first %lf fires %d then %d arming %lf", &first, &fires, &later, &arming), 4)
      << r.output;
  // The idle timer thread is woken by ON TIMER, not found by its next pass.
  EXPECT_LT(arming, 0.3);
  EXPECT_GE(first, 0.195);  // 0.2 s on a clock with 1 ms steps
  EXPECT_LT(first, 0.35);
  EXPECT_GE(fires, 4);  // 0.2 s apart for 1.1 s
  EXPECT_LE(fires, 5);
  EXPECT_EQ(later, fires) << "no event after TIMER OFF";
}

TEST(EventPrograms, EventsOfASlowRoutineDoNotPileUp) {
  // 0.1 s interval, 0.5 s routine, 1.3 s: about three events, not thirteen.
  ChildResult r = run_program("trap_events", {"slow-routine"}, {"SDL_AUDIODRIVER=dummy"}, 30);
  ASSERT_EQ(r.status, 0) << r.errors;
  int fires = 0;
  ASSERT_EQ(std::sscanf(r.output.c_str(), "fires %d", &fires), 1) << r.output;
  EXPECT_GE(fires, 2);
  EXPECT_LE(fires, 3);
}

TEST(EventPrograms, ResumeToALineLeavesTheRoutineAndItsFamilyRunsAgain) {
  ChildResult r = run_program("trap_events", {"resume-from-routine"}, {"SDL_AUDIODRIVER=dummy"}, 30);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output, "fires 3 depth 0\n");
}

TEST(EventPrograms, ResumeNextGoesOnInsideTheRoutine) {
  ChildResult r = run_program("trap_events", {"resume-next-in-routine"}, {"SDL_AUDIODRIVER=dummy"}, 30);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output, "handled 5\nroutine goes on 1\nroutine goes on 2\nback with 0 frames\n");
}

// An event that comes with a trapped error is dispatched once the handler
// has returned, and the timer goes on firing: 0.05 s apart, about ten events
// in each half second after an error.
TEST(EventPrograms, TimerKeepsFiringAfterTrappedErrors) {
  ChildResult r = run_program("trap_events", {"timer-after-errors"}, {"SDL_AUDIODRIVER=dummy"}, 30);
  ASSERT_EQ(r.status, 0) << r.errors;
  int counts[5] = {};
  ASSERT_EQ(std::sscanf(r.output.c_str(), "%d %d %d %d %d", &counts[0], &counts[1], &counts[2], &counts[3], &counts[4]),
            5)
      << r.output;
  for (int count : counts) EXPECT_GE(count, 3) << r.output;
}

// F1 goes through the window's key translation (from a key script, in a
// headless run) once the program shows that its trap is armed.
TEST(EventPrograms, FunctionKeyRunsItsRoutineAndNeverReachesTheBuffer) {
  ChildResult r = run_program("trap_events", {"key"},
                              {"BASICRT_HEADLESS=1", "BASICRT_KEYS=wait until \"ready\"; F1", "SDL_AUDIODRIVER=dummy"}, 60);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output, "ready\nF1 trapped 1, 0 keys in the buffer\n");
}
}  // namespace
