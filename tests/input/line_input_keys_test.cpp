// INPUT's editor fed with keys as a user types them, in a headless run with
// a key script (the keys take the window's translation path): a table of
// variable lists and typed keys with the values stored, on a text screen;
// function keys with KEY texts; RANDOMIZE's prompt.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace {

struct Round {
  const char* variables;
  const char* keys;    // key script line, Return included
  const char* values;  // as the probe reports them
};

std::vector<std::string> lines_with(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
  return found;
}

// Runs the probe headless on a screen kind with every round's keys in one
// script, which starts once the first prompt ("? " or RANDOMIZE's) is on
// the screen, after the probe's set-up; the end of the script closes the
// run once the probe has taken every key and waits again.
ChildResult type_rounds(const std::string& screen, const std::vector<Round>& rounds) {
  std::vector<std::string> args{screen};
  std::string script = "wait until \"?\"\n";
  for (const Round& r : rounds) {
    args.push_back(r.variables);
    script += std::string(r.keys) + "\n";
  }
  return run_program("editor_probe", args, {"BASICRT_HEADLESS=1", "BASICRT_KEYS=" + script}, 120);
}

void expect_values(const ChildResult& r, const std::vector<Round>& rounds) {
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(lines_with(r.output, "done").size(), 1u) << r.output;
  std::vector<std::string> got = lines_with(r.output, "values:");
  ASSERT_EQ(got.size(), rounds.size()) << r.output;
  for (size_t i = 0; i < rounds.size(); ++i)
    EXPECT_EQ(got[i], rounds[i].values) << rounds[i].variables << " typed " << rounds[i].keys;
}

TEST(EditorKeys, TypedKeysStoreTheirValuesAndRefusedKeysLeaveNoTrace) {
  std::vector<Round> rounds = {
      {"i", "3 2 7 6 7 8 Return", "32767"},                                  // would overflow
      {"s", "1 . 2 . 3 Return", "1.23"},                                    // a second point
      {"i", "1 2 x 3 Return", "123"},                                       // a letter in a number
      {"i", "& H 1 2 3 4 5 Return", "4660"},                                // &H past 4 digits
      {"s", "1 . 5 D 3 Return", "1.53"},                                    // D into a SINGLE
      {"d", "1 . 5 D 3 Return", "1500"},
      {"f", "a b c d Return", "[abc]"},                                     // fixed length 3
      {"ii$", "3 , 4 , h i , Return", "3;4;[hi]"},                          // commas between variables
      {"$i", R"("\"" a , b "\"" , 7 Return)", "[a,b];7"},                   // a quoted string
      {"L", R"(a , "\"" b "\"" Return)", "[a,\"b\"]"},                      // LINE INPUT keeps them
      {"ii", "3 , 4 BackSpace BackSpace Return", "3;0"},                   // Backspace over a comma
      {"$", "a b c Tab x Return", "[abc     x]"},                           // Tab: five spaces
      {"$", "a ctrl+g b Return", "[ab]"},                                   // the bell is not kept
      {"$", "a F1 Up Delete ctrl+j ctrl+k ctrl+l ctrl+\\ ctrl+] b Return", "[ab]"},
      {"$", "a Escape b Return", "[a\x1b" "b]"},                             // Esc is a character
      {"q", "4 2 9 4 9 6 7 2 9 6 Return", "4294967296"},
  };
  expect_values(type_rounds("text", rounds), rounds);
}

// A function key with a KEY text types the text; Ctrl+Enter gives
// character 10, which INPUT ignores, and does not end the line.
TEST(EditorKeys, SoftKeysTypeTheirTextAndCtrlEnterDoesNotEndTheLine) {
  std::vector<Round> rounds = {
      {"$", "F1 Return", "[soft]"},
      {"$", "a F2 b F3 Return", "[atwob]"},
      {"$", "a ctrl+Return b Return", "[ab]"},
  };
  expect_values(type_rounds("softkeys", rounds), rounds);
}

TEST(EditorKeys, RandomizeAsksForItsSeed) {
  ChildResult r = type_rounds("text", {{"R", "1 Return", ""}});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(lines_with(r.output, "rnd:"), std::vector<std::string>{"0.02972049"});
}

}  // namespace
