// CHAIN when its state file cannot be written whole (a file-size limit, as
// a full disk would do): the program is not killed by the limit's signal,
// and the failure is a file-access error of the CHAIN statement, not a
// missing program.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/child_process.h"

namespace {

TEST(ChainFileLimit, AStateFileThatCannotBeWrittenIsAnAccessError) {
  std::string log = temp_path("dialogs");
  // 1 KB of file: far less than a SCREEN 13 state file.
  ChildResult r = run_executable("/bin/sh",
                                 {"-c", "ulimit -f 1; exec \"$0\" \"$@\"", program_path("chain_first"), "go",
                                  "prog_chain_second", "bench"},
                                 {"BASICRT_DIALOG_ANSWERS=no", "BASICRT_DIALOG_LOG=" + log}, 60);
  EXPECT_EQ(r.status, 0) << r.errors;  // the dialog's No, not a signal
  std::string dialogs = read_file(log);
  EXPECT_NE(dialogs.find("Unhandled Error #75"), std::string::npos) << dialogs;
  EXPECT_NE(dialogs.find("Path/File access error"), std::string::npos) << dialogs;
  EXPECT_EQ(r.output.find("clock"), r.output.rfind("clock")) << "the chained program must not have started";
  std::remove(log.c_str());
}

}  // namespace
