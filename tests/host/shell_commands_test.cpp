// SHELL in-process: exit codes from real commands, the shell's reading of
// the line, the error-5 forms, the no-wait forms and their reaping.
#include "runtime/host/shell_commands.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/sleep.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "tests/support/child_process.h"
#include "tests/support/window_test.h"
#include "tests/support/x_window.h"

using namespace basicrt::internal;

namespace {
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    strings_init();
    clear_error();
    folder_ = temp_path("shell");
    ASSERT_EQ(mkdir(folder_.c_str(), 0700), 0);
  }
  void TearDown() override {
    clear_error();
    shell("rm -rf '" + folder_ + "'");
  }
  static void clear_error() {
    error_state.error_number.store(0);
    event_pending.store(0);
  }
  static uint32_t pending() { return error_state.error_number.load(); }
  static BasicString* text(const std::string& s) {
    BasicString* r = string_new(static_cast<int64_t>(s.size()), true);
    if (!s.empty()) std::memcpy(r->data, s.data(), s.size());
    return r;
  }
  std::string file(const std::string& name) const { return folder_ + "/" + name; }
  static bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
  static bool wait_until_exists(const std::string& path) {
    for (int i = 0; i < 1000 && !exists(path); ++i) platform_sleep_ms(5);
    return exists(path);
  }
  std::string folder_;
};

TEST_F(ShellTest, ExitCodeIsTheCommandsStatus) {
  struct Case {
    const char* command;
    int64_t code;
  } cases[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"exit 255", 255},
      {"true; exit 40", 40},
      {"no_such_command_anywhere_4711", 127},  // not an error: the shell's own code
      {"kill -KILL $$", 128 + 9},               // a signal: 128 + its number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(shell_function(text(c.command)), c.code);
    EXPECT_EQ(shell_exit_code, c.code);
    EXPECT_EQ(shell_function_hidden(text(c.command)), c.code);
    EXPECT_EQ(pending(), 0u);
  }
}

TEST_F(ShellTest, LineReachesTheShellExactlyAsWritten) {
  std::string out = file("out");
  shell_statement(text("printf '%s|' \"a b\" 'c;d' \"$((2+3))\" '$HOME' > " + out + "; echo \";x\" >> " + out), true);
  EXPECT_EQ(read_file(out), "a b|c;d|5|$HOME|;x\n");
}

TEST_F(ShellTest, IllegalFormsRaiseErrorFive) {
  std::string marker = file("ran");
  std::string touch = "touch " + marker;
  EXPECT_EQ(shell_function_hidden(text("")), 1);
  EXPECT_EQ(pending(), 5u);
  clear_error();
  shell_statement_hidden(nullptr, 0);  // no command written
  EXPECT_EQ(pending(), 5u);
  clear_error();
  shell_nowait_hidden(text(touch), 0);  // the command bit is needed
  EXPECT_EQ(pending(), 5u);
  clear_error();
  shell_nowait_hidden(text(""), SHELL_COMMAND_GIVEN);
  EXPECT_EQ(pending(), 5u);
  clear_error();
  // Hidden with no-wait forwards to the no-wait hidden form, which needs a command.
  shell_statement_hidden(text(""), SHELL_OTHER_OPTION | SHELL_COMMAND_GIVEN);
  EXPECT_EQ(pending(), 5u);
  clear_error();
  platform_sleep_ms(100);
  EXPECT_FALSE(exists(marker));
}

TEST_F(ShellTest, NothingRunsWhileAnErrorIsPendingOrTheProgramPartIsEmpty) {
  std::string marker = file("ran");
  raise_error(53);
  EXPECT_EQ(shell_function(text("touch " + marker)), 1);
  EXPECT_EQ(shell_function_hidden(text("touch " + marker)), 1);
  shell_statement(text("touch " + marker), true);
  shell_statement_nowait(text("touch " + marker), SHELL_COMMAND_GIVEN);
  EXPECT_EQ(pending(), 53u);
  clear_error();
  // A line that begins with a space has no program part: nothing starts.
  EXPECT_EQ(shell_function(text(" touch " + marker)), 0);
  EXPECT_EQ(shell_function_hidden(text(" touch " + marker)), 1);
  platform_sleep_ms(100);
  EXPECT_FALSE(exists(marker));
  EXPECT_EQ(pending(), 0u);
}

TEST_F(ShellTest, FlagIsSetWhileAWaitedCommandRuns) {
  std::string go = file("go");
  std::thread program([&] { shell_statement(text("while [ ! -e " + go + " ]; do sleep 0.01; done"), true); });
  bool seen = false;
  for (int i = 0; i < 1000 && !seen; ++i) {
    seen = external_command_running.load() != 0;
    if (!seen) platform_sleep_ms(5);
  }
  EXPECT_TRUE(seen);
  std::ofstream(go).put('x');
  program.join();
  EXPECT_EQ(external_command_running.load(), 0);
}

// Files and sockets of the program stay out of the command.
TEST_F(ShellTest, OnlyTheStandardStreamsReachACommand) {
  int fd = open(file("open").c_str(), O_CREAT | O_WRONLY, 0600);  // inheritable
  ASSERT_GE(fd, 3);
  std::string probe = "[ -e /proc/$$/fd/" + std::to_string(fd) + " ] && exit 1; [ -e /proc/$$/fd/1 ] || exit 2; exit 0";
  EXPECT_EQ(shell_function(text(probe)), 0);
  close(fd);
}

// The no-wait forms return while the command goes on, and the ended command
// does not stay a zombie.
TEST_F(ShellTest, NoWaitFormsReturnAtOnceAndLeaveNoZombie) {
  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden" : "shown");
    std::string pid_file = file("pid"), go = file("go"), done = file("done");
    std::string command = "echo $$ > " + pid_file + "; while [ ! -e " + go + " ]; do sleep 0.01; done; touch " + done;
    if (hidden)
      shell_nowait_hidden(text(command), SHELL_COMMAND_GIVEN);
    else
      shell_statement_nowait(text(command), SHELL_COMMAND_GIVEN);
    ASSERT_TRUE(wait_until_exists(pid_file));
    EXPECT_FALSE(exists(done));  // still waiting for the go: the statement did not wait
    std::ofstream(go).put('x');
    ASSERT_TRUE(wait_until_exists(done));
    std::string pid = read_file(pid_file);
    pid.erase(pid.find_last_not_of('\n') + 1);
    std::string proc = "/proc/" + pid;
    for (int i = 0; i < 1000 && exists(proc); ++i) platform_sleep_ms(5);
    EXPECT_FALSE(exists(proc)) << "child " << pid << " was not reaped";
    std::remove(pid_file.c_str());
    std::remove(go.c_str());
    std::remove(done.c_str());
  }
}

// A line that names an existing document goes to xdg-open with the name as
// one argument; a program file runs; a shell built-in word never opens a file.
TEST_F(ShellTest, DocumentsOpenThroughXdgOpen) {
  std::string bin = file("bin"), opened = file("opened");
  ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
  std::string fake = bin + "/xdg-open";
  std::ofstream(fake) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened << "'\nexit 7\n";
  chmod(fake.c_str(), 0700);
  std::string document = file("notes; $(touch pwned) 'x'.txt");
  std::ofstream(document) << "text";
  std::string old_path = std::getenv("PATH");
  setenv("PATH", (bin + ":" + old_path).c_str(), 1);
  EXPECT_EQ(shell_function(text(document)), 7);
  EXPECT_EQ(read_file(opened), document);
  std::string script = file("run.sh");
  std::ofstream(script) << "#!/bin/sh\nexit 9\n";
  chmod(script.c_str(), 0700);
  EXPECT_EQ(shell_function(text(script)), 9);
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_FALSE(exists(file("pwned")));
}

TEST(ShellInternalCommands, WholeWordsOfTheInterpreterOnly) {
  struct Case {
    const char* word;
    bool internal;
  } cases[] = {{"dir", true}, {"DIR", true}, {"Vol", true}, {"mklink", true}, {"dir ", false},
               {"dirx", false}, {"", false}, {"ls", false}, {"d{r", false}};
  for (const Case& c : cases)
    EXPECT_EQ(is_internal_command(reinterpret_cast<const uint8_t*>(c.word), static_cast<int32_t>(std::strlen(c.word))),
              c.internal)
        << c.word;
}
}  // namespace

// A whole program: hidden commands' streams go nowhere, shown ones reach the
// program's own streams; an empty SHELL without a terminal returns at once.
TEST(ShellProgram, HiddenOutputNeverReachesTheProgramsStreams) {
  ChildResult r = run_program("shell_probe", {}, {});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output, "shown-out\ncode 3\nempty 0\nend\n");
  EXPECT_EQ(r.errors.find("hidden"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("shown-err"), std::string::npos) << r.errors;
}

class ShellWindow : public WindowTest {};

// Full screen is left while a command runs and taken up again after it.
TEST_F(ShellWindow, CommandsRunWithTheWindowOutOfFullScreen) {
  require("xwininfo");
  std::string during = temp_path("geometry");
  std::string after;
  ChildResult r = run_program(
      "shell_probe", {"fullscreen", "xwininfo -name 'Shell Probe' > " + during}, {"DISPLAY=" + server.display}, 60,
      [&](pid_t, const std::string& out) {
        ASSERT_TRUE(wait_for_text(out, "after shell"));
        for (int i = 0; i < 25 && after.find("Width: 1280") == std::string::npos; ++i) {
          platform_sleep_ms(200);
          shell(x("xwininfo -name 'Shell Probe'"), &after);
        }
        std::string id = wait_for_window(server.display, "^Shell Probe$");
        shell(x("xdotool windowfocus --sync " + id + " key space"));
      });
  EXPECT_EQ(r.status, 0) << r.errors;
  auto width = [](const std::string& info) {
    size_t at = info.find("Width: ");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 7);
  };
  EXPECT_EQ(width(after), 1280) << after;       // full screen on the 1280 x 1024 server
  EXPECT_LT(width(read_file(during)), 1280) << read_file(during);  // windowed meanwhile
  EXPECT_GT(width(read_file(during)), 0);
  std::remove(during.c_str());

  // With manual display no frame takes the window out of full screen: the
  // command still runs after a bounded wait, and the window stays as it was.
  r = run_program("shell_probe", {"fullscreen-manual", "echo ran > " + during}, {"DISPLAY=" + server.display}, 60,
                  [&](pid_t, const std::string& out) {
                    ASSERT_TRUE(wait_for_text(out, "after shell", 10));
                    shell(x("xwininfo -name 'Shell Probe'"), &after);
                    std::string id = wait_for_window(server.display, "^Shell Probe$");
                    shell(x("xdotool windowfocus --sync " + id + " key space"));
                  });
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(read_file(during), "ran\n");
  EXPECT_EQ(width(after), 1280) << after;
  std::remove(during.c_str());
}

// Commands started from the program thread (which blocks the signals the
// runtime handles, in a process that ignores SIGPIPE) start with every
// signal at its default: a pipe's writer ends quietly when its reader is
// gone, and a command that the shell replaces with exec ends on SIGTERM
// and SIGINT.
namespace {
pid_t pid_in_file(const std::string& path) {
  for (int i = 0; i < 400; ++i) {
    std::string text = read_file(path);
    if (!text.empty() && text.back() == '\n') return static_cast<pid_t>(std::stoi(text));
    platform_sleep_ms(25);
  }
  return 0;
}

// Whether a process group is gone within about five seconds.
bool group_ends(pid_t group) {
  for (int i = 0; i < 250; ++i) {
    if (kill(-group, 0) != 0 && errno == ESRCH) return true;
    platform_sleep_ms(20);
  }
  return false;
}
}  // namespace

TEST(ShellProgram, CommandsStartWithDefaultSignals) {
  ChildResult piped = run_program("shell_probe", {"run", "yes | head -n 1"}, {});
  EXPECT_EQ(piped.status, 0) << piped.errors;
  EXPECT_EQ(piped.output, "y\ncode 0\n");
  EXPECT_EQ(piped.errors, "") << "the pipe's writer saw its broken pipe as an error";

  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    std::string pid_file = temp_path("shell-pid");
    pid_t command = 0;
    ChildResult r = run_program("shell_probe", {"run", "echo $$ > " + pid_file + "; exec sleep 20"}, {}, 40,
                                [&](pid_t, const std::string&) {
                                  command = pid_in_file(pid_file);
                                  ASSERT_GT(command, 0);
                                  kill(command, sig);
                                });
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.output, "code " + std::to_string(128 + sig) + "\n");
    std::remove(pid_file.c_str());
  }
}

// SIGTERM or SIGINT to the program while SHELL waits ends the wait and the
// command (with everything it started) and then the run, with status 0.
TEST(ShellProgram, TerminationSignalsEndTheWaitAndTheCommand) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    std::string pid_file = temp_path("shell-pid");
    pid_t command = 0;
    auto started = std::chrono::steady_clock::now();
    ChildResult r = run_program("shell_probe", {"run", "echo $$ > " + pid_file + "; sleep 20; echo late"}, {}, 40,
                                [&](pid_t program, const std::string&) {
                                  command = pid_in_file(pid_file);
                                  ASSERT_GT(command, 0);
                                  kill(program, sig);
                                });
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.output, "") << "the program went on after the command";
    EXPECT_LT(seconds, 15) << "the run waited for the command to end by itself";
    if (command > 0) {
      EXPECT_TRUE(group_ends(command)) << "the command outlived the program";
      kill(-command, SIGKILL);
    }
    std::remove(pid_file.c_str());
  }
}
