// Every way a program ends writes out and closes its files.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/child_process.h"

namespace {
std::string hundred_lines() {
  std::string all;
  for (int i = 1; i <= 100; ++i) all += "line " + std::to_string(i) + "\r\n";
  return all;
}

TEST(FilesExitPaths, NoLineIsLostOnAnyEnd) {
  struct Case {
    const char* scenario;
    int status;
  } cases[] = {{"end", 0}, {"error-no", 0}, {"wait", 0}, {"ctrl-break", 0}, {"critical", 3}, {"no-handler", 99}};
  // Each scenario names a way for the probe to end, with the exit status it must give: 3 for
  // "critical", 99 for "no-handler" and 0 for the rest.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    std::string file = temp_path("lines");
    std::string log = temp_path("dialogs");
    ChildResult r = run_program("files_exit_probe", {c.scenario, file},
                                {"BASICRT_DIALOG_ANSWERS=no,ok", "BASICRT_DIALOG_LOG=" + log}, 30,
                                [&](pid_t pid, const std::string& out) {
                                  std::string scenario = c.scenario;
                                  // Only "wait" and "end" stay alive on their own, so only these
                                  // get a SIGTERM, sent once "written" shows on the output.
                                  if (scenario != "wait" && scenario != "end") return;
                                  ASSERT_TRUE(wait_for_text(out, "written"));
                                  // END closes the files before its prompt waits for a key.
                                  if (scenario == "end") {
                                    EXPECT_TRUE(wait_for_text(file, "line 100\r\n"));
                                  }
                                  kill(pid, SIGTERM);
                                });
    // However the run ended, the output is just "written" and the file holds all hundred lines.
    EXPECT_EQ(r.status, c.status) << r.errors;
    EXPECT_EQ(r.output, "written\n");
    EXPECT_EQ(read_file(file), hundred_lines());
    std::remove(file.c_str());
    std::remove(log.c_str());
  }
}
}  // namespace
