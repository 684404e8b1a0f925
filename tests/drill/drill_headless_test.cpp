// The drill without a window: started by its launcher with BASICRT_HEADLESS,
// keys from a key script, and every screen read back as text by the
// script's own "screen" commands. A second run in a real window (a private
// Xvfb) with the same script and seed must show the same texts and the
// same pictures.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/window_test.h"

namespace {

std::string at(int column, const std::string& text) { return std::string(static_cast<size_t>(column - 1), ' ') + text; }

// A screen as the text file gives it: 30 rows, the given ones filled.
std::string screen(const std::vector<std::pair<int, std::string>>& rows) {
  std::vector<std::string> lines(30);
  for (const auto& [row, text] : rows) lines[static_cast<size_t>(row - 1)] = text;
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

const std::string TITLE = screen({{7, at(25, "Cylinder addition over model eye")},
                                  {10, at(34, "by Tormelin")},
                                  {13, at(36, "12/24/1999")},
                                  {23, at(27, "Press any key to continue...")}});
const std::string INSTRUCTIONS =
    screen({{6, at(25, "Set the model eye as emmetropia")},
            {10, at(25, "Prepare Cylindrical Trial Lenses")},
            {13, at(27, "-1D to -6D   and  +1D to +6D")},
            {23, at(11, "Press <Esc> to terminate...       Any other key to continue...")}});
const std::string FAREWELL = screen({{7, at(25, "Cylinder addition over model eye")},
                                     {10, at(34, "by Tormelin")},
                                     {13, at(36, "12/24/1999")},
                                     {21, at(38, "Bye...")}});

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

struct ScriptRun {
  std::string folder;
  int exercises;
  std::string script;
};

// A script through the title, the instructions, `exercises` questions and
// answers and Esc, writing each screen's text to folder/NAME.txt (the
// farewell also as a picture).
ScriptRun drill_script(int exercises) {
  char pattern[] = "/tmp/basicrt-drill-XXXXXX";
  ScriptRun run{mkdtemp(pattern), exercises, ""};
  std::string& s = run.script;
  s += "wait until \"Press any key to continue...\"\nscreen " + run.folder + "/title.txt\nSpace\n";
  s += "wait until \"Any other key to continue...\"\nscreen " + run.folder + "/instructions.txt\nEnter\n";
  for (int i = 1; i <= exercises; ++i) {
    // Each screen's prompt is printed last.
    std::string n = std::to_string(i);
    s += "wait until \"for the answer\"\nscreen " + run.folder + "/question" + n + ".txt\n";
    s += i % 2 ? "x\n" : "Right\n";
    s += "wait until \"Any other key to continue\"\nscreen " + run.folder + "/answer" + n + ".txt\n";
    if (i < exercises) s += "Space\n";
  }
  s += "Esc\nwait until \"Bye...\"\nscreen " + run.folder + "/farewell.txt\npicture " + run.folder + "/farewell.png\n";
  return run;
}

// Runs a drill (the build's `drill`, or `drill_from_basic` through
// BASICRT_DRILL in the environment) with the run's script and a fixed seed.
ChildResult run_drill(const ScriptRun& run, std::vector<std::string> environment) {
  std::string script_file = run.folder + "/keys.txt";
  EXPECT_EQ(shell("cat > " + script_file + " <<'END_OF_SCRIPT'\n" + run.script + "END_OF_SCRIPT"), 0);
  environment.push_back("BASICRT_KEY_SCRIPT=" + script_file);
  environment.push_back("BASICRT_RANDOMIZE_SEED=4321");
  environment.push_back("BASICRT_TIME_LIMIT=150");
  environment.push_back("BASICRT_SCREEN_TEXT=" + run.folder + "/end.txt");
  environment.push_back("SYSTEMROOT=");
  environment.push_back("BASICRT_BUILD_DIR=" + std::string(TEST_BUILD_DIR));
  environment.push_back("BASICRT_DIALOG_ANSWERS=");
  return run_executable(std::string(TEST_SOURCE_DIR) + "/scripts/launch.sh", {}, environment, 180);
}

// Checks one headless run's screens; gives the answers' reading lines.
void check_screens(const ScriptRun& run) {
  EXPECT_EQ(read_file(run.folder + "/title.txt"), TITLE);
  EXPECT_EQ(read_file(run.folder + "/instructions.txt"), INSTRUCTIONS);
  for (int i = 1; i <= run.exercises; ++i) {
    std::string n = std::to_string(i);
    std::vector<std::string> q = lines_of(read_file(run.folder + "/question" + n + ".txt"));
    std::vector<std::string> a = lines_of(read_file(run.folder + "/answer" + n + ".txt"));
    ASSERT_EQ(q.size(), 30u) << "question " << n;
    ASSERT_EQ(a.size(), 30u) << "answer " << n;
    // Rows 6 and 9 name the lenses on both screens; the answer adds the
    // reading on rows 13 and 15.
    EXPECT_EQ(q[5].rfind("     The 1st cylinder over model eye is", 0), 0u) << q[5];
    EXPECT_EQ(q[8].rfind("     The 2nd cylinder over model eye is", 0), 0u) << q[8];
    EXPECT_EQ(q[23], "     Press any key for the answer...");
    EXPECT_EQ(a[5], q[5]) << "answer " << n;
    EXPECT_EQ(a[8], q[8]) << "answer " << n;
    EXPECT_EQ(a[12].rfind("     The retinoscopic reading is", 0), 0u) << a[12];
    EXPECT_NE(a[14].find(" D   along "), std::string::npos) << a[14];
    EXPECT_NE(a[23].find("Press <Esc> to terminate..."), std::string::npos) << a[23];
  }
  EXPECT_EQ(read_file(run.folder + "/farewell.txt"), FAREWELL);
  // Esc on the farewell is not pressed: the exhausted script closes the
  // run while the drill waits there.
  EXPECT_EQ(read_file(run.folder + "/end.txt"), FAREWELL);
}

TEST(DrillHeadless, AKeyScriptWorksThroughTitleInstructionsExercisesAndFarewell) {
  ScriptRun run = drill_script(4);
  ChildResult r = run_drill(run, {"BASICRT_HEADLESS=1", "DISPLAY=", "SDL_VIDEODRIVER="});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  check_screens(run);
  // The fixed seed gives the same exercises again.
  ScriptRun again = drill_script(4);
  ChildResult r2 = run_drill(again, {"BASICRT_HEADLESS=1", "DISPLAY=", "SDL_VIDEODRIVER="});
  EXPECT_EQ(r2.status, 0) << r2.errors;
  for (int i = 1; i <= 4; ++i)
    EXPECT_EQ(read_file(again.folder + "/answer" + std::to_string(i) + ".txt"),
              read_file(run.folder + "/answer" + std::to_string(i) + ".txt"));
  shell("rm -rf " + run.folder + " " + again.folder);
}

// The names of a script run's screen files, in the order they were written.
std::vector<std::string> screen_names(int exercises) {
  std::vector<std::string> names = {"title", "instructions"};
  for (int i = 1; i <= exercises; ++i) {
    names.push_back("question" + std::to_string(i));
    names.push_back("answer" + std::to_string(i));
  }
  names.push_back("farewell");
  names.push_back("end");
  return names;
}

TEST(DrillFromBasic, ShowsTheDrillsScreensAtEveryStep) {
  const std::vector<std::string> headless = {"BASICRT_HEADLESS=1", "DISPLAY=", "SDL_VIDEODRIVER="};
  ScriptRun drill = drill_script(40);
  ChildResult d = run_drill(drill, headless);
  ScriptRun translated = drill_script(40);
  std::vector<std::string> environment = headless;
  environment.push_back("BASICRT_DRILL=drill_from_basic");
  ChildResult t = run_drill(translated, environment);
  ASSERT_EQ(d.status, 0) << d.errors;
  EXPECT_EQ(t.status, d.status) << t.errors;
  EXPECT_EQ(t.errors, d.errors);
  check_screens(translated);
  for (const std::string& name : screen_names(40))
    EXPECT_EQ(read_file(translated.folder + "/" + name + ".txt"), read_file(drill.folder + "/" + name + ".txt"))
        << name;
  shell("rm -rf " + drill.folder + " " + translated.folder);
}

// The translated drill checks its statements on the drill's source lines.
TEST(DrillFromBasic, ChecksItsStatementsOnTheDrillsLines) {
  auto lines_checked = [](const std::string& text) {
    std::set<int> lines;
    for (const char* mark : {"BASIC_STATEMENT(", "BASIC_CONDITION(", "BASIC_NOTHING_ONCE(", "BASIC_NOTHING_REPEAT("}) {
      for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        size_t digits = at + std::strlen(mark);
        if (std::isdigit(static_cast<unsigned char>(text[digits]))) lines.insert(std::atoi(text.c_str() + digits));
      }
    }
    return lines;
  };
  std::string drill;
  for (const char* file : {"drill_program.cpp", "exercise.cpp"})
    drill += read_file(std::string(TEST_SOURCE_DIR) + "/drill/" + file);
  std::set<int> translated = lines_checked(read_file(std::string(TEST_BUILD_DIR) + "/drill_from_basic.cpp"));
  EXPECT_EQ(translated, lines_checked(drill));
  EXPECT_EQ(translated.count(1), 1u);
  EXPECT_EQ(translated.count(163), 1u);
  // No numbered line: nothing sets ERL.
  EXPECT_EQ(read_file(std::string(TEST_BUILD_DIR) + "/drill_from_basic.cpp").find("BASIC_LINE_NUMBER"), std::string::npos);
}

class DrillHeadlessAndWindow : public WindowTest {
 protected:
  void SetUp() override { require(""); }
};

TEST_F(DrillHeadlessAndWindow, FortyExercisesShowTheSameTextsAndPicturesAsInARealWindow) {
  ScriptRun headless = drill_script(40);
  ChildResult h = run_drill(headless, {"BASICRT_HEADLESS=1", "DISPLAY=", "SDL_VIDEODRIVER="});
  ASSERT_EQ(h.status, 0) << h.errors;
  check_screens(headless);
  ScriptRun windowed = drill_script(40);
  ChildResult w = run_drill(windowed, {"DISPLAY=" + server.display, "SDL_VIDEODRIVER="});
  ASSERT_EQ(w.status, 0) << w.errors;
  std::vector<std::string> names = {"title", "instructions", "farewell", "end"};
  for (int i = 1; i <= 40; ++i) {
    names.push_back("question" + std::to_string(i));
    names.push_back("answer" + std::to_string(i));
  }
  for (const std::string& name : names)
    EXPECT_EQ(read_file(windowed.folder + "/" + name + ".txt"), read_file(headless.folder + "/" + name + ".txt"))
        << name;
  std::string picture = read_file(headless.folder + "/farewell.png");
  EXPECT_GT(picture.size(), 1000u);
  EXPECT_TRUE(picture == read_file(windowed.folder + "/farewell.png")) << "the farewell pictures differ";
  shell("rm -rf " + headless.folder + " " + windowed.folder);
}

}  // namespace
