// Text written with PRINT # reaches the system while the program runs, and a
// write that fails at an end of the run is reported with a status of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/xvfb.h"

namespace {
std::string probe() { return program_path("io_probe"); }

// The probe under a shell that sets a limit first (the shell execs it, so
// the child's pid is the probe's).
ChildResult run_limited(const std::string& limit, const std::vector<std::string>& args,
                        const std::vector<std::string>& environment,
                        const std::function<void(pid_t, const std::string&)>& during = nullptr) {
  std::vector<std::string> all = {"-c", limit + "; exec \"$0\" \"$@\"", probe()};
  all.insert(all.end(), args.begin(), args.end());
  return run_executable("/bin/sh", all, environment, 60, during);
}

int64_t file_size(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

// Under a file-size limit of 16 KB, 40,000 bytes cannot all reach the file:
// every end says so and ends with status 6.
TEST(FilesWriteOut, AFailedWriteAtAnyEndIsReported) {
  struct Case {
    const char* scenario;
    int signal;       // sent once the text is written; 0: the program ends itself
    bool in_dialog;   // reported in a box (scripted), else on standard error
  } cases[] = {{"fill", 0, true}, {"off-end", 0, true}, {"hold", SIGTERM, false}, {"hold", SIGHUP, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scenario) + " signal " + std::to_string(c.signal));
    std::string file = temp_path("full");
    std::string log = temp_path("dialogs");
    ChildResult r = run_limited("ulimit -f 16", {c.scenario, file, "40000"},
                                {"BASICRT_DIALOG_ANSWERS=ok", "BASICRT_DIALOG_LOG=" + log},
                                [&](pid_t pid, const std::string& out) {
                                  ASSERT_TRUE(wait_for_text(out, "ready"));
                                  if (c.signal != 0) kill(pid, c.signal);
                                  // END's closing prompt waits for a key: the box came first.
                                  if (c.signal == 0) {
                                    EXPECT_TRUE(wait_for_text(log, "Path/File access error"));
                                    kill(pid, SIGTERM);
                                  }
                                });
    EXPECT_EQ(r.status, 6) << r.errors;
    EXPECT_LT(file_size(file), 40000);
    std::string report = c.in_dialog ? read_file(log) : r.errors;
    EXPECT_NE(report.find("Path/File access error"), std::string::npos) << report;
    EXPECT_NE(report.find("file #1"), std::string::npos) << report;
    std::remove(file.c_str());
    std::remove(log.c_str());
  }
}

// A program that writes all the time loses no line when a signal or the loss
// of the X display ends it: the file holds whole lines of 100 bytes.
TEST(FilesWriteOut, NoLineIsLostWhenTheRunIsEndedFromOutside) {
  struct Case {
    const char* cause;
    int status;
  } cases[] = {{"SIGHUP", 0}, {"the X server went away", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause);
    bool display = std::string(c.cause) != "SIGHUP";
    XServer server{};
    std::vector<std::string> environment;
    if (display) {
      server = start_xvfb();
      if (server.display.empty()) {
        const char* ci = std::getenv("BASICRT_CI");
        if (ci != nullptr && *ci != '\0') ADD_FAILURE() << "Xvfb is not available (CI installs it)";
        continue;
      }
      environment = {"DISPLAY=" + server.display, "SDL_VIDEODRIVER=x11"};
    }
    std::string file = temp_path("whole");
    ChildResult r = run_program("io_probe", {"stream", file}, environment, 60,
                                [&](pid_t pid, const std::string& out) {
                                  ASSERT_TRUE(wait_for_text(out, "ready"));
                                  if (display) {
                                    stop_xvfb(server);
                                  } else {
                                    kill(pid, SIGHUP);
                                  }
                                });
    if (display && !server.display.empty()) stop_xvfb(server);
    EXPECT_EQ(r.status, c.status) << r.errors;
    EXPECT_GT(file_size(file), 100000);
    EXPECT_EQ(file_size(file) % 100, 0);
    std::remove(file.c_str());
  }
}

// Text that PRINT # wrote is in the file while the program goes on: in its
// statement checks, while it waits for a key, for a command that SHELL
// starts, and when a critical error on another thread ends the run.
TEST(FilesWriteOut, WrittenTextReachesTheFileWhileTheProgramRuns) {
  struct Case {
    const char* scenario;
    const char* seen_in;  // file suffix that must show the line
    int status;           // after SIGTERM (or the critical error)
  } cases[] = {{"hold", "", 0}, {"wait-key", "", 0}, {"shell", ".copy", 0}, {"critical", "", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    std::string file = temp_path("seen");
    std::string scenario = c.scenario;
    std::string expected = scenario == "hold" ? std::string(98, 'x') + "\r\n" : "first line\r\n";
    ChildResult r = run_program("io_probe", {c.scenario, file, "100"}, {"BASICRT_DIALOG_ANSWERS=ok"}, 30,
                                [&](pid_t pid, const std::string& out) {
                                  ASSERT_TRUE(wait_for_text(out, "ready"));
                                  // Within a second; three allow for a loaded machine.
                                  EXPECT_TRUE(wait_for_text(file + c.seen_in, expected, 3));
                                  if (scenario != "critical") kill(pid, SIGTERM);
                                });
    EXPECT_EQ(r.status, c.status) << r.errors;
    EXPECT_EQ(read_file(file), expected);
    std::remove(file.c_str());
    std::remove((file + ".copy").c_str());
  }
}
}  // namespace
