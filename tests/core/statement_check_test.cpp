// The statement check's shapes and raise_error's rules, in-process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runtime/core/errors.h"
#include "runtime/core/events.h"
#include "runtime/core/statement_check.h"

using namespace basicrt;

namespace {
class StatementCheck : public ::testing::Test {
 protected:
  // Each test starts with strings initialised, every dialog pre-answered yes, a log file of its
  // own, and no error or event pending.
  void SetUp() override {
    strings_init();
    setenv("BASICRT_DIALOG_ANSWERS", "yes,yes,yes,yes,yes,yes,yes,yes,yes,yes,yes,yes,yes,yes,yes,yes", 1);
    // The process id in the path keeps concurrent test runs from sharing a log.
    log = "/tmp/basicrt-statement-check-" + std::to_string(getpid());
    setenv("BASICRT_DIALOG_LOG", log.c_str(), 1);
    // A log left from an earlier run is removed, so dialog_log shows only this test's dialogs.
    std::remove(log.c_str());
    error_state.error_number = 0;
    event_pending = 0;
    statement_mark = temp_count;
  }
  void TearDown() override {
    unsetenv("BASICRT_DIALOG_LOG");
    std::remove(log.c_str());
    error_state.error_number = 0;
    // A retry request left over could rerun a statement in the next test.
    error_state.resume_retry = 0;
    event_pending = 0;
  }
  // A missing log file means no dialog was shown, and the result is then empty.
  std::string dialog_log() {
    FILE* f = std::fopen(log.c_str(), "r");
    if (f == nullptr) return "";
    std::string s;
    int c;
    while ((c = std::fgetc(f)) != EOF) s += static_cast<char>(c);
    std::fclose(f);
    return s;
  }
  std::string log;
  uint32_t statement_mark = 0;
};

TEST_F(StatementCheck, RaiseErrorKeepsTheFirstAndMapsNonPositiveToFive) {
  // The second raise leaves the first error in place, and raising also sets event_pending so the
  // next statement check notices it.
  raise_error(53);
  raise_error(6);
  EXPECT_EQ(error_state.error_number.load(), 53u);
  EXPECT_EQ(event_pending.load(), 1);
  // Zero and negative numbers both become error 5.
  for (int bad : {0, -3}) {
    error_state.error_number = 0;
    raise_error(bad);
    EXPECT_EQ(error_state.error_number.load(), 5u) << bad;
  }
  EXPECT_STREQ(error_message(5), "Illegal function call");
  EXPECT_STREQ(error_message(76), "Path not found");
  EXPECT_STREQ(error_message(313), "Source and destination memory have been freed");
  // A number with no message of its own reads "Unprintable error".
  EXPECT_STREQ(error_message(4621), "Unprintable error");
  // Arithmetic raises 11 as a trappable error: unhandled, its dialog names it.
  EXPECT_STREQ(error_message(11), "Division by zero");
  // 11 and 518 are critical, while 300 and 519 are not.
  EXPECT_TRUE(is_critical_error(11));
  EXPECT_TRUE(is_critical_error(518));
  EXPECT_FALSE(is_critical_error(300));  // reported by the statement check, not at once
  EXPECT_FALSE(is_critical_error(519));
}

TEST_F(StatementCheck, ARetryRunsTheWholeStatementAgain) {
  int runs = 0;
  // The first run raises 57 and requests a retry; the dialog is answered yes, the whole body runs
  // again, and the error is cleared.
  BASIC_STATEMENT(40, {
    ++runs;
    if (runs == 1) {
      raise_error(57);
      error_state.resume_retry = 1;  // what RESUME asks for
    }
  });
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(error_state.error_number.load(), 0u);
  // Each logged line holds the caption, tab, the text with line breaks written as \n, tab, and the
  // answer.
  EXPECT_EQ(dialog_log(), "Unhandled Error #57\tLine:40\\nDevice I/O error\\nContinue?\tyes\n");
}

TEST_F(StatementCheck, WithoutRetryAFailedStatementIsNotRunAgain) {
  int runs = 0;
  // Without a retry request the body runs once, and the error is reported and then cleared.
  BASIC_STATEMENT(41, ++runs; raise_error(5));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(error_state.error_number.load(), 0u);
}

TEST_F(StatementCheck, ConditionsReportTheirErrorsAndThenEnterTheBlock) {
  int evaluations = 0;
  // The comma expression counts, raises 13 and yields 0, yet the macro gives true: after the error
  // is reported, the block is entered.
  EXPECT_TRUE(BASIC_CONDITION(50, (++evaluations, raise_error(13), 0)));
  EXPECT_EQ(evaluations, 1);
  EXPECT_EQ(dialog_log(), "Unhandled Error #13\tLine:50\\nType mismatch\\nContinue?\tyes\n");
  // A false condition with only an event pending skips the block without the check.
  event_pending = 1;
  EXPECT_FALSE(BASIC_CONDITION(51, 0));
  EXPECT_EQ(event_pending.load(), 1);
  // A true condition takes the check on its way into the block.
  EXPECT_TRUE(BASIC_CONDITION(52, -1));
  EXPECT_EQ(event_pending.load(), 0);
  // With a retry request the condition is evaluated again.
  evaluations = 0;
  // The first evaluation raises 5, requests a retry and yields 0; the second yields -1, so the
  // block is entered after two evaluations.
  EXPECT_TRUE(BASIC_CONDITION(53, (++evaluations == 1 ? (raise_error(5), error_state.resume_retry = 1, 0) : -1)));
  EXPECT_EQ(evaluations, 2);
}

TEST_F(StatementCheck, ConditionsReleaseTheirTemporaries) {
  uint32_t before = temp_count;
  // Temporaries made inside the condition are released, so temp_count returns to its value from
  // before.
  EXPECT_TRUE(BASIC_CONDITION(60, string_equal(string_from_cstring("a"), chr_string(97))));
  EXPECT_EQ(temp_count, before);
}

TEST_F(StatementCheck, EmptyLinesTakeTheCheckInTwoForms) {
  raise_error(61);
  error_state.resume_retry = 1;
  // The one-shot form drops the retry request and still handles the pending event flag.
  BASIC_NOTHING_ONCE(70);  // a retry request is dropped
  EXPECT_EQ(retry_statement.load(), 0);
  EXPECT_EQ(event_pending.load(), 0);
  raise_error(62);
  error_state.resume_retry = 1;
  // The repeating form keeps checking while a retry is requested and events wait.
  BASIC_NOTHING_REPEAT(71);
  EXPECT_EQ(retry_statement.load(), 1);
  EXPECT_EQ(event_pending.load(), 0);
  EXPECT_EQ(dialog_log(),
            "Unhandled Error #61\tLine:70\\nDisk full\\nContinue?\tyes\n"
            "Unhandled Error #62\tLine:71\\nInput past end of file\\nContinue?\tyes\n");
}

// These record the last call the statement check makes through event_dispatch, and how many calls
// there were.
uint32_t dispatched_handler = 0;
int64_t dispatched_argument = 0;
int dispatch_calls = 0;
void record_dispatch(uint32_t handler, int64_t argument) {
  dispatched_handler = handler;
  dispatched_argument = argument;
  ++dispatch_calls;
}

TEST_F(StatementCheck, EventsAreDispatchedToTheProgramsRoutines) {
  events_init();
  event_dispatch = record_dispatch;
  KeyEventRecord& f1 = key_events[1];
  // These check values in the key table that events_init fills.
  EXPECT_EQ(f1.key_code, 0x3B00);
  EXPECT_EQ(key_events[14].second_code, 100258);
  f1.handler = 7;
  f1.argument = 99;
  f1.state = 1;
  // Two remembered presses of a key that is on lead to two dispatches in one check.
  f1.pending = 2;
  event_pending = 1;
  BASIC_STATEMENT(80, (void)0);
  EXPECT_EQ(dispatch_calls, 2);  // both presses
  EXPECT_EQ(dispatched_handler, 7u);
  EXPECT_EQ(dispatched_argument, 99);
  EXPECT_EQ(f1.pending.load(), 0);
  // A key that is switched off keeps its presses.
  f1.state = 0;
  f1.pending = 1;
  event_pending = 1;
  BASIC_STATEMENT(81, (void)0);
  EXPECT_EQ(dispatch_calls, 2);
  EXPECT_EQ(f1.pending.load(), 1);
  f1.handler = 0;
  f1.state = 0;
  f1.pending = 0;
  // Resetting the hook and the key stops later tests from reaching record_dispatch.
  event_dispatch = nullptr;
}
}  // namespace
