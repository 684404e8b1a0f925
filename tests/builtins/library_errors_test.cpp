// The errors of READ, subscripts, REDIM, checked arithmetic and division by
// zero reach a translated program's ON ERROR handler, and the run goes on.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/child_process.h"

namespace {

TEST(LibraryErrors, EveryErrorIsTrappedAndTheRunGoesOn) {
  std::string log = temp_path("library-dialogs");
  ChildResult result = run_program("library_errors", {}, {"BASICRT_DIALOG_ANSWERS=no", "BASICRT_DIALOG_LOG=" + log}, 60);
  std::string dialogs = read_file(log);
  std::remove(log.c_str());
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.output,
            "ERR 2 ERL 40\n"    // a number that is not a number
            "ERR 4 ERL 50\n"    // Out of DATA
            "ERR 9 ERL 70\n"    // one past the upper bound
            "ERR 9 ERL 80\n"    // REDIM to a negative size
            "ERR 6 ERL 90\n"    // INTEGER overflow
            "ERR 11 ERL 100\n"  // division by zero, trapped
            "ERR 11 ERL 110\n"
            "N 0\n");
  EXPECT_EQ(dialogs, "");
}

}  // namespace
