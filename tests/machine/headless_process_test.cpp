// Headless runs as child processes: keys from a script through the key
// path, bad scripts and files, the time limit, the end of an exhausted
// script, the console path of END, and the start without a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace {

// Headless, and without SDL's dummy driver named: the mode alone must do.
std::vector<std::string> headless(std::vector<std::string> more) {
  more.insert(more.begin(), {"BASICRT_HEADLESS=1", "SDL_VIDEODRIVER=", "DISPLAY="});
  return more;
}

TEST(HeadlessRun, ScriptedKeysReachInputDollarAsTheWindowsKeysWould) {
  ChildResult r = run_program(
      "headless_probe", {"keys", "12"},
      headless({"BASICRT_KEYS=wait until KEYS?; \"a\xC3\xA9\" Enter Esc F1 Shift+F1 Ctrl+c Alt+x Up; Ctrl+Enter "
                "Shift+Tab F12"}));
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output, "97\n130\n13\n27\n0,59\n0,84\n3\n0,45\n0,72\n10\n0,15\n0,134\ndone\n");
  EXPECT_EQ(r.errors, "");
}

TEST(HeadlessRun, ScriptedKeysEditAnInputLine) {
  // The line editor's Backspace, typed from a script file over two lines.
  std::string script = temp_path("keys.txt");
  ASSERT_EQ(shell("printf '# a comment\\n\"hello\" Backspace \"p\"\\n\"J\" Enter\\n' > " + script), 0);
  ChildResult r = run_program("editor_probe", {"text", "$"}, headless({"BASICRT_KEY_SCRIPT=" + script}));
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.output.find("values:[hellpJ]"), std::string::npos) << r.output;
}

TEST(HeadlessRun, BadScriptsAndFilesEndWithAMessageNamingTheLineOrFile) {
  struct Case {
    std::vector<std::string> environment;
    std::string message;
  } cases[] = {
      {{"BASICRT_KEYS=Enter; Fnord"}, "Key script (BASICRT_KEYS), line 2: unknown key \"Fnord\""},
      {{"BASICRT_KEYS=wait 5 parsecs"}, "line 1: \"wait\" needs a time"},
      {{"BASICRT_KEYS=\"unclosed"}, "line 1: unclosed quotes"},
      {{"BASICRT_KEY_SCRIPT=/nonexistent-folder/keys.txt"},
       "Cannot read the key script /nonexistent-folder/keys.txt: No such file or directory"},
      {{"BASICRT_KEY_SCRIPT=/tmp"}, "Cannot read the key script /tmp: Is a directory"},
      {{"BASICRT_KEYS=wait until KEYS?; screen /nonexistent-folder/s.txt"},
       "Key script line 2: cannot write the screen text to /nonexistent-folder/s.txt: No such file or directory"},
      {{"BASICRT_KEYS=wait until KEYS?; picture /nonexistent-folder/s.png"},
       "Key script line 2: cannot write the picture /nonexistent-folder/s.png: No such file or directory"},
      {{"BASICRT_KEYS=Enter", "BASICRT_SCREEN_TEXT=/nonexistent-folder/end.txt"},
       "Cannot write the screen text to /nonexistent-folder/end.txt: No such file or directory"},
      {{"BASICRT_PRINT_LOG=/nonexistent-folder/log.txt"},
       "Cannot open the print log /nonexistent-folder/log.txt: No such file or directory"},
      {{"BASICRT_TIME_LIMIT=soon"}, "BASICRT_TIME_LIMIT must be a number of seconds"},
      {{"BASICRT_KEYS=Enter", "BASICRT_SCRIPT_END=later"}, "BASICRT_SCRIPT_END must be \"close\" or \"wait\""},
  };
  for (const Case& c : cases) {
    ChildResult r = run_program("headless_probe", {"codes", "1"}, headless(c.environment), 30);
    EXPECT_EQ(r.status, 2) << c.message << "\n" << r.errors;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
  }
}

TEST(HeadlessRun, AWaitForTextThatNeverAppearsEndsAtTheTimeLimit) {
  ChildResult r = run_program("headless_probe", {"codes", "1"},
                              headless({"BASICRT_KEYS=wait until \"NEVER SHOWN\"", "BASICRT_TIME_LIMIT=1"}), 30);
  EXPECT_EQ(r.status, 124);
  EXPECT_NE(r.errors.find("Key script line 1: the screen did not show \"NEVER SHOWN\" within the time limit of 1 s"),
            std::string::npos)
      << r.errors;
}

TEST(HeadlessRun, AnExhaustedScriptClosesOrWaitsForTheTimeLimit) {
  std::string text = temp_path("end.txt");
  // close: the program takes the key, waits for the next, and the run ends
  // as a window close does, with the screen as it was.
  ChildResult closed = run_program("headless_probe", {"keys", "3"},
                                   headless({"BASICRT_KEYS=q", "BASICRT_SCREEN_TEXT=" + text}), 30);
  EXPECT_EQ(closed.status, 0) << closed.errors;
  EXPECT_EQ(closed.output, "113\n");
  EXPECT_EQ(read_file(text).substr(0, 6), "KEYS?\n");
  // wait: the program keeps waiting until the limit, which ends it as a close.
  ChildResult waited = run_program(
      "headless_probe", {"keys", "3"},
      headless({"BASICRT_KEYS=q", "BASICRT_SCRIPT_END=wait", "BASICRT_TIME_LIMIT=1.5"}), 30);
  EXPECT_EQ(waited.status, 0) << waited.errors;
  EXPECT_EQ(waited.output, "113\n");
  // Without a script nothing arrives; the limit ends the run with a message.
  ChildResult limited = run_program("headless_probe", {"codes", "1"}, headless({"BASICRT_TIME_LIMIT=1"}), 30);
  EXPECT_EQ(limited.status, 124);
  EXPECT_NE(limited.errors.find("The run reached its time limit of 1 s"), std::string::npos) << limited.errors;
}

TEST(HeadlessRun, SleepKeepsItsTime) {
  ChildResult r = run_program("headless_probe", {"sleep"}, headless({}), 30);
  EXPECT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.output.rfind("slept ", 0), 0u) << r.output;
  EXPECT_GE(std::stoi(r.output.substr(6)), 990);
}

TEST(HeadlessRun, AConsoleProgramsEndReadsItsPipedInputAndEndsAtEndOfInput) {
  std::string program = program_path("headless_probe");
  std::string environment = "env -u DISPLAY -u SDL_VIDEODRIVER BASICRT_HEADLESS=1 BASICRT_PRINT_LOG=- ";
  for (const char* input : {"printf 'x\\n'", "true"}) {
    std::string output;
    int status = shell(std::string(input) + " | timeout 30 " + environment + program + " console", &output);
    EXPECT_EQ(status, 0) << input;
    EXPECT_EQ(output, "HELLO\nWORLD\n\nPress enter to continue") << input;
  }
}

TEST(HeadlessRun, WithoutADisplayTheStartFailsUnlessADriverIsChosen) {
  ChildResult none = run_program("headless_probe", {"codes", "1"}, {"DISPLAY=", "SDL_VIDEODRIVER="}, 30);
  EXPECT_EQ(none.status, 100);
  EXPECT_EQ(none.errors.rfind("Unable to init SDL: ", 0), 0u) << none.errors;
  EXPECT_EQ(none.output, "");  // nothing drawn on the terminal
  // The dummy driver, named explicitly, still starts (and the script's key arrives).
  ChildResult dummy =
      run_program("headless_probe", {"codes", "1"}, {"DISPLAY=", "SDL_VIDEODRIVER=dummy", "BASICRT_KEYS=z"}, 30);
  EXPECT_EQ(dummy.status, 0) << dummy.errors;
  EXPECT_EQ(dummy.output, "122\ndone\n");
}

}  // namespace
