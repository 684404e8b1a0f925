// ON ERROR handlers, RESUME in its three forms, ERR and ERL, GOSUB and
// RETURN, in small translated programs run as children (tests/programs/
// trap_errors.cpp). Dialogs are answered Yes and logged.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/child_process.h"

namespace {
struct TrapCase {
  const char* program;
  int status;
  const char* output;  // exactly what the program printed
  const char* dialogs; // exactly the logged dialogs (caption, text, answer)
};

const TrapCase CASES[] = {
    // ERR and ERL inside the handler; the program goes on after each
    // error, and ERL names line 20 again for the second.
    {"resume-next", 0, "handled 5 20\nhandled 6 20\nafter\n", ""},
    // ERL is 0 in a program without numbered lines.
    {"unnumbered", 0, "handled 52 0\nafter\n", ""},
    // RESUME runs the failing statement again until it succeeds; the
    // errors it raises again are in line 20, not in the handler's line.
    {"resume-retry", 0, "retry 20\nretry 20\ntries 3\n", ""},
    // RESUME 100 from an error inside a GOSUB: line 30 never runs; the
    // GOSUB's frame stays on the stack.
    {"resume-line", 0, "at 100 with 1 frame\n", ""},
    // An error inside the handler is reported, not trapped again.
    {"error-in-handler", 0, "handler goes on\nafter\n",
     "Unhandled Error #6\tLine:900\\nOverflow\\nContinue?\tyes\n"},
    {"no-resume", 0, "handled\nafter\n", "Unhandled Error #19\tLine:20\\nNo RESUME\\nContinue?\tyes\n"},
    // ON ERROR GOTO 0 in the handler reports the error it was handling.
    {"handler-gives-up", 0, "after\n", "Unhandled Error #5\tLine:20\\nIllegal function call\\nContinue?\tyes\n"},
    // The memory-block errors bypass the handler and end the run.
    {"critical", 3, "", "Critical Error #305\tLine:20\\nSource memory has been freed\tok\n"},
    {"wrong-state", 0, "after\n",
     "Unhandled Error #20\tLine:50\\nRESUME without error\\nContinue?\tyes\n"
     "Unhandled Error #3\tLine:60\\nRETURN without GOSUB\\nContinue?\tyes\n"},
    // A handler flag without a handler routine ends the process.
    {"flag-without-handler", 99, "", ""},
    // Every trapped error runs the handler from the same stack depth.
    {"million-errors", 0, "trapped 1000000 spread 0\n", ""},
    // 100,000 nested GOSUBs grow the return stack from 64 KB to 512 KB and
    // all return.
    {"deep-gosub", 0, "depth 100000 grew to 524288 now 0\n", ""},
    {"endless-gosub", 3, "", "Critical Error\tOut of stack space\tok\n"},
};

class ErrorTrap : public ::testing::TestWithParam<TrapCase> {};

TEST_P(ErrorTrap, ProgramRunsAsTranslated) {
  const TrapCase& c = GetParam();
  std::string log = temp_path("trap-dialogs");
  ChildResult result = run_program("trap_errors", {c.program},
                                   {"BASICRT_DIALOG_ANSWERS=yes,yes,yes", "BASICRT_DIALOG_LOG=" + log}, 60);
  std::string dialogs = read_file(log);
  std::remove(log.c_str());
  EXPECT_EQ(result.status, c.status) << result.errors;
  EXPECT_EQ(result.output, c.output);
  EXPECT_EQ(dialogs, c.dialogs);
}

INSTANTIATE_TEST_SUITE_P(Programs, ErrorTrap, ::testing::ValuesIn(CASES), [](const auto& info) {
  std::string name = info.param.program;
  for (char& ch : name) {
    if (ch == '-') ch = '_';
  }
  return name;
});
}  // namespace
