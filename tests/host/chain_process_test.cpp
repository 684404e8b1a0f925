// CHAIN between real processes: the round trip of two translated programs
// (in a real window, compared pixel for pixel), the error cases, targets
// that a shell would read as commands, and state files that are not ours.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/sleep.h"
#include "tests/support/child_process.h"
#include "tests/support/window_test.h"
#include "tests/support/x_window.h"

using namespace basicrt::internal;

namespace {
std::string program_folder() {
  std::string path = program_path("chain_second");
  return path.substr(0, path.rfind('/'));
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// A process that has ended but is not yet reaped by whoever adopted it.
bool process_is_zombie(pid_t pid) {
  std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

struct ChainRun {
  ChildResult first;
  std::string dialogs;
};

// Runs chain_first with the arguments; waits for the chained program's last
// line when one is expected.
ChainRun run_first(const std::vector<std::string>& args, const std::string& wait_for = "") {
  std::string log = temp_path("dialogs");
  ChainRun run;
  run.first = run_program("chain_first", args, {"BASICRT_DIALOG_ANSWERS=yes", "BASICRT_DIALOG_LOG=" + log}, 60,
                          [&](pid_t, const std::string& out) {
                            if (!wait_for.empty()) {
                              EXPECT_TRUE(wait_for_text(out, wait_for));
                            }
                          });
  run.dialogs = read_file(log);
  std::remove(log.c_str());
  return run;
}

TEST(ChainProcess, NextProgramGetsCommonValuesFolderAndACleanCommandLine) {
  ChainRun run = run_first({"go", "prog_chain_second", "two  words"}, "state ");
  EXPECT_EQ(run.first.status, 0) << run.first.errors;
  EXPECT_EQ(run.first.output,
            "common 42 0.125 [Hello; $(chain) \"quoted\"]\ncommand [two  words]\nfolder " + program_folder() +
                "\nstate gone\n");
  EXPECT_EQ(run.dialogs, "");
}

// Headless with a key script: the chained program goes on with the script
// where its predecessor left it, not from its first line again.
TEST(ChainProcess, AKeyScriptGoesOnInTheChainedProgram) {
  std::string log = temp_path("dialogs");
  ChildResult r = run_program("chain_first", {"wait", "prog_chain_second", "wait"},
                              {"BASICRT_HEADLESS=1", "BASICRT_KEYS=A; wait 2 s; B",
                               "BASICRT_DIALOG_ANSWERS=yes", "BASICRT_DIALOG_LOG=" + log},
                              60, [&](pid_t, const std::string& out) { EXPECT_TRUE(wait_for_text(out, "key ")); });
  std::remove(log.c_str());
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.output.find("key B"), std::string::npos) << r.output;
}

// A program that is not in the named folder is taken from the running
// program's own folder; the named folder becomes the current one. With a
// compiler named, a program found nowhere is compiled first.
TEST(ChainProcess, OwnFolderAndCompilerAttempts) {
  std::string folder = program_folder();
  std::string sub = folder + "/chain_sub";
  shell("mkdir -p '" + sub + "'");
  ChainRun own = run_first({"go", "chain_sub\\prog_chain_second"}, "state ");
  EXPECT_EQ(own.first.output,
            "common 42 0.125 [Hello; $(chain) \"quoted\"]\ncommand []\nfolder " + sub + "\nstate gone\n");
  EXPECT_EQ(own.dialogs, "");

  std::string compiler = temp_path("compiler.sh"), seen = temp_path("compiled");
  std::ofstream(compiler) << "#!/bin/sh\necho \"$@\" > '" << seen << "'\ncp '" << folder << "/prog_chain_second' '"
                          << folder << "/chain_compiled'\n";
  shell("chmod +x '" + compiler + "'");
  std::string log = temp_path("dialogs");
  ChildResult compiled = run_program("chain_first", {"go", "chain_sub/chain_compiled.bas"},
                                     {"BASICRT_CHAIN_COMPILER=" + compiler, "BASICRT_DIALOG_LOG=" + log}, 60,
                                     [&](pid_t, const std::string& out) { EXPECT_TRUE(wait_for_text(out, "folder ")); });
  EXPECT_EQ(read_file(seen), "-c " + sub + "/chain_compiled.bas\n");
  EXPECT_NE(compiled.output.find("folder " + sub + "\n"), std::string::npos) << compiled.output;
  EXPECT_EQ(read_file(log), "");
  for (const std::string& f : {compiler, seen, log, folder + "/chain_compiled"}) std::remove(f.c_str());
  shell("rmdir '" + sub + "'");
}

// Targets that a shell would run as commands name programs that do not
// exist: error 53, and no command runs.
TEST(ChainProcess, TargetsAreNeverReadByAShell) {
  std::string marker = program_folder() + "/chain_pwned";
  std::remove(marker.c_str());
  for (const char* target : {"$(touch chain_pwned)", "x;touch chain_pwned", "`touch chain_pwned`",
                             "no_such_program", ""}) {
    SCOPED_TRACE(target);
    ChainRun run = run_first({"go", target});
    EXPECT_EQ(run.first.status, 0) << run.first.errors;
    EXPECT_EQ(run.dialogs, "Unhandled Error #53\tLine:140\\nFile not found\\nContinue?\tyes\n");
    EXPECT_EQ(run.first.output, "after chain\n");
  }
  platform_sleep_ms(200);
  EXPECT_FALSE(exists(marker));
}

struct ReceiveRun {
  ChildResult result;
  std::string dialogs;
};

ReceiveRun run_second(const std::string& command) {
  std::string log = temp_path("dialogs");
  ReceiveRun run;
  run.result = run_program("chain_second", {command}, {"BASICRT_DIALOG_ANSWERS=yes", "BASICRT_DIALOG_LOG=" + log});
  run.dialogs = read_file(log);
  std::remove(log.c_str());
  return run;
}

// A file of another run is only read when the command line names it with
// the tag; a missing or corrupt one gives its error and a clean start.
TEST(ChainProcess, StateFilesOnlyByTheTagAndNeverTrusted) {
  std::string stale = program_folder() + "/chain500.tmp";
  std::ofstream(stale) << "not a state file";
  ReceiveRun plain = run_second("chain500.tmp");
  EXPECT_EQ(plain.result.output.find("common 0 0 []\ncommand [chain500.tmp]\n"), 0u) << plain.result.output;
  EXPECT_EQ(plain.dialogs, "");
  EXPECT_TRUE(exists(stale));

  ReceiveRun corrupt = run_second("(unique-tag:=/@*$+-)chain500.tmp");
  EXPECT_EQ(corrupt.result.status, 0);
  EXPECT_EQ(corrupt.dialogs, "Unhandled Error #57\tLine:5\\nDevice I/O error\\nContinue?\tyes\n");
  EXPECT_EQ(corrupt.result.output.find("common 0 0 []\ncommand []\n"), 0u) << corrupt.result.output;
  EXPECT_FALSE(exists(stale));

  ReceiveRun missing = run_second("x (unique-tag:=/@*$+-)chain501.tmp");
  EXPECT_EQ(missing.dialogs, "Unhandled Error #53\tLine:5\\nFile not found\\nContinue?\tyes\n");
  EXPECT_EQ(missing.result.output.find("common 0 0 []\ncommand [x]\n"), 0u) << missing.result.output;

  // A named pipe with nobody at the other end is refused at once.
  std::string pipe = program_folder() + "/chain502.tmp";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  ReceiveRun fifo = run_second("(unique-tag:=/@*$+-)chain502.tmp");
  EXPECT_EQ(fifo.result.status, 0) << fifo.result.errors;
  EXPECT_EQ(fifo.dialogs, "Unhandled Error #75\tLine:5\\nPath/File access error\\nContinue?\tyes\n");
  EXPECT_EQ(fifo.result.output.find("common 0 0 []\ncommand []\n"), 0u) << fifo.result.output;
  std::remove(pipe.c_str());
}

class ChainWindow : public WindowTest {};

// The two programs in a real window: the chained program shows the very
// pixels the first one showed.
TEST_F(ChainWindow, ChainedProgramShowsTheSameScreen) {
  require("import");
  Screenshot before, after;
  ChildResult r = run_program(
      "chain_first", {"wait", "prog_chain_second", "wait"}, {"DISPLAY=" + server.display}, 90,
      [&](pid_t, const std::string& out) {
        ASSERT_TRUE(wait_for_text(out, "ready"));
        std::string first = wait_for_window(server.display, "^Chain First$");
        ASSERT_FALSE(first.empty());
        // The finished screen: two screenshots alike, some frames apart.
        Screenshot last;
        for (int i = 0; i < 25; ++i) {
          platform_sleep_ms(200);
          before = window_screenshot(server.display, first);
          if (before.width > 0 && before.rgb == last.rgb) break;
          last = before;
        }
        shell(x("xdotool windowfocus --sync " + first + " key space"));
        ASSERT_TRUE(wait_for_text(out, "folder "));
        std::string second = wait_for_window(server.display, "^Chain Second$");
        ASSERT_FALSE(second.empty());
        // The chained window shows the same pixels once its first frames are drawn.
        for (int i = 0; i < 25; ++i) {
          platform_sleep_ms(200);
          after = window_screenshot(server.display, second);
          if (after.width > 0 && after.rgb == before.rgb) break;
        }
        shell(x("xdotool windowfocus --sync " + second + " key space"));
      });
  EXPECT_EQ(r.status, 0) << r.errors;
  ASSERT_GT(before.width, 0);
  EXPECT_EQ(before.width, after.width);
  EXPECT_EQ(before.height, after.height);
  EXPECT_TRUE(before.rgb == after.rgb) << "the chained program's window differs";
  // Not a blank window: the drawing and the changed palette entry (PALETTE 1) are there.
  EXPECT_NE(before.rgb.find(std::string("\x82\x20\xC3", 3)), std::string::npos);
  EXPECT_NE(r.output.find("command [wait]\n"), std::string::npos) << r.output;
}
}  // namespace

// The chained program starts with the signals of a fresh process, not with
// those its parent's program thread blocks: SIGTERM and SIGINT end it.
namespace {
TEST(ChainProcess, ChainedProgramEndsOnTerminationSignals) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    pid_t chained = 0;
    bool ended = false;
    ChildResult r = run_program("chain_first", {"go", "prog_chain_second", "wait"}, {}, 60,
                                [&](pid_t, const std::string& out) {
                                  ASSERT_TRUE(wait_for_text(out, "ready"));
                                  std::string text = read_file(out);
                                  size_t at = text.find("pid ");
                                  ASSERT_NE(at, std::string::npos) << text;
                                  chained = static_cast<pid_t>(std::stoi(text.substr(at + 4)));
                                  kill(chained, sig);
                                  for (int i = 0; i < 250 && !ended; ++i) {
                                    ended = kill(chained, 0) != 0 || process_is_zombie(chained);
                                    if (!ended) platform_sleep_ms(20);
                                  }
                                });
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(ended) << "the chained program ignored the signal";
    if (chained > 0 && !ended) kill(chained, SIGKILL);
  }
}
}  // namespace
