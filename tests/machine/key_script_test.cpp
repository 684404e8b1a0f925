// Reading key scripts: the keys and characters each item gives, the
// commands, and the messages for bad lines.
#include <SDL/SDL_keysym.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/machine/key_script.h"

using namespace basicrt::internal;

namespace {

// Parses in the string form by default, where a semicolon outside quotes also ends a line. A
// failed parse is recorded with the script and its message, but the steps are still returned, so
// each caller's size check stops the case.
std::vector<KeyScriptStep> parse(const std::string& script, bool semicolons = true) {
  std::vector<KeyScriptStep> steps;
  std::string error;
  EXPECT_TRUE(key_script_parse(script, semicolons, &steps, &error)) << script << ": " << error;
  return steps;
}

// Each item is parsed alone and must give exactly one key step. Shift follows the character, not
// the key's spelling: "?" is '/' with Shift, while "Ctrl+C" is plain 'c' with Ctrl and character
// 3. "Ctrl++" becomes '=' with Ctrl and Shift and no character.
TEST(KeyScript, EachItemGivesTheKeyAndCharacterTheWindowSystemWouldReport) {
  struct Case {
    const char* item;
    int32_t symbol;
    uint32_t unicode;
    uint8_t modifiers;
  } cases[] = {
      {"a", 'a', 'a', 0},
      {"A", 'a', 'A', SCRIPT_SHIFT},
      {"?", '/', '?', SCRIPT_SHIFT},
      {"enter", SDLK_RETURN, 13, 0},
      {"Esc", SDLK_ESCAPE, 27, 0},
      {"F1", SDLK_F1, 0, 0},
      {"f12", SDLK_F12, 0, 0},
      {"PgDn", SDLK_PAGEDOWN, 0, 0},
      {"Backspace", SDLK_BACKSPACE, 8, 0},
      {"Ctrl+c", 'c', 3, SCRIPT_CTRL},
      {"Ctrl+C", 'c', 3, SCRIPT_CTRL},
      {"ctrl+enter", SDLK_RETURN, 10, SCRIPT_CTRL},
      {"Ctrl+[", '[', 27, SCRIPT_CTRL},
      {"Alt+x", 'x', 'x', SCRIPT_ALT},
      {"Shift+1", '1', '!', SCRIPT_SHIFT},
      {"Shift+Tab", SDLK_TAB, 0, SCRIPT_SHIFT},
      {"Ctrl+Alt+Del", SDLK_DELETE, 0, SCRIPT_CTRL | SCRIPT_ALT},
      {"Ctrl++", '=', 0, SCRIPT_CTRL | SCRIPT_SHIFT},
      {"\xC3\xA9", 0, 0xE9, 0},  // é: a character without a key
  };
  for (const Case& c : cases) {
    std::vector<KeyScriptStep> steps = parse(c.item);
    ASSERT_EQ(steps.size(), 1u) << c.item;
    EXPECT_EQ(steps[0].kind, SCRIPT_KEY) << c.item;
    EXPECT_EQ(steps[0].symbol, c.symbol) << c.item;
    EXPECT_EQ(steps[0].unicode, c.unicode) << c.item;
    EXPECT_EQ(steps[0].modifiers, c.modifiers) << c.item;
  }
}

TEST(KeyScript, QuotedTextIsTypedAndCommandsKeepTheirLines) {
  std::vector<KeyScriptStep> steps =
      parse("# keys\n\"a;\\\"b\" Enter\nwait 1.5 s\nwait 20\nwait until \"A; B\"\nwait until Bye...\n"
            "screen out/step 1.txt\npicture \"p.png\"",
            false);
  ASSERT_EQ(steps.size(), 11u);
  std::string typed;
  for (int i = 0; i < 4; ++i) typed += static_cast<char>(steps[i].unicode);
  EXPECT_EQ(typed, "a;\"b");
  EXPECT_EQ(steps[2].modifiers, SCRIPT_SHIFT);  // the double quote
  EXPECT_EQ(steps[4].symbol, SDLK_RETURN);
  EXPECT_EQ(steps[4].line, 2);
  EXPECT_EQ(steps[5].kind, SCRIPT_WAIT_MS);
  EXPECT_EQ(steps[5].ms, 1500u);
  // A bare number is taken as milliseconds.
  EXPECT_EQ(steps[6].ms, 20u);
  EXPECT_EQ(steps[7].kind, SCRIPT_WAIT_TEXT);
  EXPECT_EQ(steps[7].text, "A; B");
  // Unquoted text after "wait until" is kept as it stands, dots included.
  EXPECT_EQ(steps[8].text, "Bye...");
  EXPECT_EQ(steps[9].kind, SCRIPT_SCREEN_TEXT);
  // The file name runs to the end of the line, its space included.
  EXPECT_EQ(steps[9].text, "out/step 1.txt");
  EXPECT_EQ(steps[10].kind, SCRIPT_PICTURE);
  EXPECT_EQ(steps[10].text, "p.png");
  EXPECT_EQ(steps[10].line, 8);

  // In the string form a semicolon outside quotes ends a line.
  steps = parse("x; wait until \"a;b\"; y");
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[1].text, "a;b");
  EXPECT_EQ(steps[2].line, 3);
}

TEST(KeyScript, BadLinesAreNamedByTheirNumber) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"Enter\nEnterr", "line 2: unknown key \"Enterr\" (type text in double quotes)"},
      {"hello", "line 1: unknown key \"hello\" (type text in double quotes)"},
      {"F13", "line 1: unknown key \"F13\" (type text in double quotes)"},
      {"Ctrl+", "line 1: unknown key \"Ctrl+\" (type text in double quotes)"},
      {"\n\n\"open", "line 3: unclosed quotes"},
      {"wait", "line 1: \"wait\" needs a time such as \"wait 500 ms\", \"wait 2 s\" or \"wait until TEXT\""},
      {"wait -5 ms", "line 1: \"wait\" needs a time such as \"wait 500 ms\", \"wait 2 s\" or \"wait until TEXT\""},
      {"wait 5 h", "line 1: \"wait\" needs a time such as \"wait 500 ms\", \"wait 2 s\" or \"wait until TEXT\""},
      {"wait until", "line 1: \"wait until\" needs a text"},
      {"wait until \"x\" y", "line 1: unclosed quotes in \"wait until\""},
      {"screen", "line 1: \"screen\" needs a file name"},
  };
  for (const Case& c : cases) {
    std::vector<KeyScriptStep> steps;
    std::string error;
    EXPECT_FALSE(key_script_parse(c.script, false, &steps, &error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

}  // namespace
