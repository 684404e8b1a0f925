// Whole programs in child processes: error dialogs and their answers, exit
// statuses, the command line, and shutdown while the program waits.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/sleep.h"
#include "tests/support/child_process.h"
#include "tests/support/window_close.h"
#include "tests/support/window_test.h"
#include "tests/support/x_window.h"

using namespace basicrt::internal;

namespace {
struct DialogRun {
  ChildResult result;
  std::string log;
};

DialogRun run_with_answers(const std::string& scenario, const std::string& answers) {
  std::string log = temp_path("dialogs");
  DialogRun run;
  run.result = run_program("frame_probe", {scenario}, {"BASICRT_DIALOG_ANSWERS=" + answers, "BASICRT_DIALOG_LOG=" + log});
  run.log = read_file(log);
  std::remove(log.c_str());
  return run;
}

TEST(ProgramProcess, ErrorDialogsShowTheFirstErrorAndYesGoesOn) {
  struct Case {
    const char* scenario;
    const char* answers;
    int status;
    const char* log;
    const char* output;
  } cases[] = {
      // Two errors in one statement: only the first is reported; Yes runs the next statement.
      {"error", "yes", 0, "Unhandled Error #53\tLine:120\\nFile not found\\nContinue?\tyes\n", "after error\n"},
      // No ends the program quietly with status 0; nothing after it runs.
      {"error", "no", 0, "Unhandled Error #53\tLine:120\\nFile not found\\nContinue?\tno\n", ""},
      // An error in an IF condition is reported, then the THEN block runs.
      {"if-error", "yes", 0, "Unhandled Error #5\tLine:200\\nIllegal function call\\nContinue?\tyes\n",
       "then block\nafter if\n"},
      {"unprintable", "yes", 0, "Unhandled Error #4621\tLine:7\\nUnprintable error\\nContinue?\tyes\n", "continued\n"},
      // Critical errors end the run at once with a non-zero status.
      {"critical", "ok", 3, "Critical Error #4\tOut of memory\tok\n", ""},
      {"memory-error", "ok", 3, "Critical Error #305\tLine:11\\nSource memory has been freed\tok\n", ""},
      {"segment-full", "ok", 3, "Critical Error #14\tOut of memory\tok\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scenario) + " answered " + c.answers);
    DialogRun run = run_with_answers(c.scenario, c.answers);
    EXPECT_EQ(run.result.status, c.status) << run.result.errors;
    EXPECT_EQ(run.log, c.log);
    EXPECT_EQ(run.result.output, c.output);
  }
}

// Nobody can answer: the text goes to standard error, the answer is No, and
// the run does not pass for a success.
TEST(ProgramProcess, WithoutDisplayOrTerminalTheAnswerIsNoWithItsOwnStatus) {
  std::string log = temp_path("dialogs");
  ChildResult r = run_program("frame_probe", {"error"}, {"BASICRT_DIALOG_ANSWERS=", "BASICRT_DIALOG_LOG=" + log});
  EXPECT_EQ(r.status, 5);
  EXPECT_NE(r.errors.find("Unhandled Error #53\nLine:120\nFile not found\nContinue?"), std::string::npos) << r.errors;
  EXPECT_EQ(r.output, "");
  EXPECT_NE(read_file(log).find("\tno\n"), std::string::npos);
  std::remove(log.c_str());
}

TEST(ProgramProcess, CommandLineJoinsTheArgumentsWithoutQuotes) {
  EXPECT_EQ(run_program("frame_probe", {"command", "two words", "x"}, {}).output, "[command two words x]\n");
}

TEST(ProgramProcess, ProgramEndingItselfExitsZero) {
  ChildResult r = run_program("frame_probe", {"end"}, {});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output, "running\n");
}

// The close request (SDL turns SIGTERM into a quit event, as for a closed
// window) while the program thread loops in its statements.
TEST(ProgramProcess, QuitWhileTheProgramWaitsEndsWithStatusZero) {
  ChildResult r = run_program("frame_probe", {"wait"}, {}, 30, [](pid_t pid, const std::string& out) {
    ASSERT_TRUE(wait_for_text(out, "waiting"));
    kill(pid, SIGTERM);
  });
  EXPECT_EQ(r.status, 0) << r.errors;
}

TEST(ProgramProcess, AThreadThatCannotBeCreatedEndsWithANonZeroStatus) {
  ChildResult r = run_program("thread_failure", {}, {});
  EXPECT_EQ(r.status, 4) << r.errors;
  EXPECT_NE(r.errors.find("Unable to create thread: no thread for this program\n"), std::string::npos) << r.errors;
}

class DialogWindow : public WindowTest {};

// A child that has ended and waits to be reaped by the test.
bool process_ended(pid_t pid) {
  std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  return stat.empty() || (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z');
}

TEST_F(DialogWindow, TheDialogIsAWindowAnsweredFromTheKeyboard) {
  std::string log = temp_path("dialogs");
  ChildResult r = run_program("frame_probe", {"error"},
                              {"DISPLAY=" + server.display, "BASICRT_DIALOG_ANSWERS=", "BASICRT_DIALOG_LOG=" + log}, 60,
                              [&](pid_t, const std::string&) {
                                std::string id = wait_for_window(server.display, "Unhandled Error #53");
                                ASSERT_FALSE(id.empty());
                                // Through the server (XTEST), not sent to the window: the
                                // release must not go to a window the press has closed, or
                                // xdotool dies with the key still down and it repeats into
                                // whatever window comes next.
                                shell(x("xdotool windowfocus --sync " + id + " key y"));
                              });
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output, "after error\n");
  EXPECT_EQ(read_file(log), "Unhandled Error #53\tLine:120\\nFile not found\\nContinue?\tyes\n");
  std::remove(log.c_str());
}

TEST_F(DialogWindow, ClosingTheProgramDuringADialogDoesNotHang) {
  std::string log = temp_path("dialogs");
  ChildResult r = run_program("frame_probe", {"error"},
                              {"DISPLAY=" + server.display, "BASICRT_DIALOG_ANSWERS=", "BASICRT_DIALOG_LOG=" + log}, 60,
                              [&](pid_t pid, const std::string&) {
                                ASSERT_FALSE(wait_for_window(server.display, "Unhandled Error #53").empty());
                                kill(pid, SIGTERM);
                              });
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(read_file(log), "Unhandled Error #53\tLine:120\\nFile not found\\nContinue?\tno\n");
  std::string remaining;
  shell("DISPLAY=" + server.display + " xdotool search --name 'Unhandled Error' 2>/dev/null", &remaining);
  EXPECT_EQ(remaining, "") << "the dialog window outlived the program";
  std::remove(log.c_str());
}

// A critical error's box gives up when the shutdown starts, however it
// starts: the run ends as a critical error does (status 3) with its file
// written, and the box's window goes with it.
TEST_F(DialogWindow, ACriticalBoxGivesUpAtTheShutdown) {
  for (const char* way : {"close", "ctrl-break", "sigterm", "sigint"}) {
    SCOPED_TRACE(way);
    std::string log = temp_path("dialogs"), data = temp_path("critical-data");
    ChildResult r = run_program(
        "files_exit_probe", {"critical", data},
        {"DISPLAY=" + server.display, "BASICRT_DIALOG_ANSWERS=", "BASICRT_DIALOG_LOG=" + log}, 30,
        [&](pid_t pid, const std::string&) {
          ASSERT_FALSE(wait_for_window(server.display, "Critical Error #4").empty());
          std::string way_text = way;
          if (way_text == "sigterm" || way_text == "sigint") {
            kill(pid, way_text == "sigterm" ? SIGTERM : SIGINT);
            return;
          }
          std::string program = wait_for_window(server.display, "^Untitled$");
          ASSERT_FALSE(program.empty());
          // An event that reaches the window while it is still being set up
          // may be lost: it is sent again until the program has ended.
          for (int tries = 0; tries < 10 && !process_ended(pid); ++tries) {
            if (way_text == "close") {
              send_window_delete(server.display, program);
            } else {
              send_ctrl_break(server.display, program);
            }
            for (int i = 0; i < 20 && !process_ended(pid); ++i) platform_sleep_ms(100);
          }
        });
    EXPECT_EQ(r.status, 3) << r.errors;
    std::string written = read_file(data);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 100) << "the file was not written out";
    EXPECT_EQ(read_file(log), "Critical Error #4\tOut of memory\tok\n");
    std::string remaining;
    shell(x("xdotool search --name 'Critical Error' 2>/dev/null"), &remaining);
    EXPECT_EQ(remaining, "") << "the box outlived the program";
    std::remove(log.c_str());
    std::remove(data.c_str());
  }
}

// An error while the program's screen is in full screen: the dialog gets the
// keyboard and the mouse (full screen is left for it, with its hold on
// them), and after Yes the screen is in full screen again, holding them.
class FullScreenDialog : public WindowTest, public ::testing::WithParamInterface<const char*> {};
INSTANTIATE_TEST_SUITE_P(KeyAndClick, FullScreenDialog, ::testing::Values("key", "click"));

TEST_P(FullScreenDialog, TheDialogCanBeAnsweredAndFullScreenComesBack) {
  const std::string way = GetParam();
  std::string log = temp_path("dialogs");
  ChildResult r = run_program(
      "frame_dialog", {}, {"DISPLAY=" + server.display, "BASICRT_DIALOG_ANSWERS=", "BASICRT_DIALOG_LOG=" + log}, 60,
      [&](pid_t, const std::string& out) {
        ASSERT_TRUE(wait_for_text(out, "full-screen:1 grab:1")) << "the program did not reach full screen";
        std::string id = wait_for_window(server.display, "Unhandled Error #53");
        ASSERT_FALSE(id.empty());
        if (way == "key") {
          shell(x("xdotool windowfocus --sync " + id + " key y"));
        } else {
          // The Yes button: the left one of two 80-pixel buttons 12 apart,
          // centred, 16 pixels above the dialog's bottom edge.
          std::string geometry;
          shell(x("xdotool getwindowgeometry --shell " + id), &geometry);
          int width = std::stoi(geometry.substr(geometry.find("WIDTH=") + 6));
          int height = std::stoi(geometry.substr(geometry.find("HEIGHT=") + 7));
          int yes_x = (width - 172) / 2 + 40, yes_y = height - 16 - 6;
          shell(x("xdotool mousemove --window " + id + " " + std::to_string(yes_x) + " " + std::to_string(yes_y) +
                  " click 1"));
        }
      });
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output, "full-screen:1 grab:1\nafter error, full-screen:1 grab:1\n");
  EXPECT_EQ(read_file(log), "Unhandled Error #53\tLine:120\\nFile not found\\nContinue?\tyes\n");
  std::remove(log.c_str());
}
}  // namespace
