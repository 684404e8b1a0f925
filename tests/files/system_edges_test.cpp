// Files at the edges of the system: named pipes with nobody at the other end
// never hold a program that must stop, and a line longer than memory can
// hold is an error of the program, not the end of the process.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/support/child_process.h"

namespace {
TEST(FilesNamedPipes, WaitsEndOnShutdownAndTransfersWork) {
  struct Case {
    const char* scenario;
    bool peer;            // the test opens the other end
    const char* output;   // what the program prints at the end
  } cases[] = {{"fifo-in", false, ""}, {"fifo-out", false, ""},
               {"fifo-in", true, "read hello\ndone\n"}, {"fifo-out", true, "done\n"}};
  for (const Case& c : cases) {
    std::string scenario = c.scenario;
    SCOPED_TRACE(scenario + (c.peer ? " with a peer" : " alone"));
    std::string pipe = temp_path("pipe");
    std::remove(pipe.c_str());
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string received;
    auto started = std::chrono::steady_clock::now();
    double stopped_after = 0;
    ChildResult r = run_program("io_probe", {c.scenario, pipe}, {}, 30, [&](pid_t pid, const std::string& out) {
      ASSERT_TRUE(wait_for_text(out, "ready"));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (!c.peer) {
        started = std::chrono::steady_clock::now();
        kill(pid, SIGTERM);
        return;
      }
      if (scenario == "fifo-in") {
        int fd = open(pipe.c_str(), O_WRONLY);
        ASSERT_EQ(write(fd, "hello\r\n", 7), 7);
        close(fd);
      } else {
        int fd = open(pipe.c_str(), O_RDONLY);
        char buffer[256];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) received.append(buffer, static_cast<size_t>(n));
        close(fd);
      }
    });
    if (!c.peer) {
      stopped_after = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      EXPECT_LT(stopped_after, 10.0);
    }
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.output, std::string("ready\n") + c.output);
    if (c.peer && scenario == "fifo-out") {
      EXPECT_EQ(received, "through the pipe\r\n");
    }
    std::remove(pipe.c_str());
  }
}

// Under a memory limit: LINE INPUT # of a line without end is error 14,
// whose dialog (answered No) ends the run in order; a block that the library
// cannot get is the critical "Out of memory" error (status 3), never an
// exception that ends the process.
TEST(FilesMemoryLimit, MemoryThatRunsOutIsAnErrorOfTheProgram) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
  struct Case {
    const char* scenario;
    const char* path;
    int status;
    const char* dialog;
  } cases[] = {{"long-line", "/dev/zero", 0, "Out of string space"}, {"huge-block", "", 3, "Out of memory"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    std::string log = temp_path("dialogs");
    ChildResult r = run_executable("/bin/sh",
                                   {"-c", "ulimit -v 1500000; exec \"$0\" \"$@\"", program_path("io_probe"),
                                    c.scenario, c.path},
                                   {"BASICRT_DIALOG_ANSWERS=no", "BASICRT_DIALOG_LOG=" + log}, 120);
    EXPECT_EQ(r.status, c.status) << r.errors;
    EXPECT_NE(read_file(log).find(c.dialog), std::string::npos) << read_file(log);
    std::remove(log.c_str());
  }
}
}  // namespace
