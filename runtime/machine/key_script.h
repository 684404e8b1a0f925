// Key scripts: keys for a run without a person, read from a file
// (BASICRT_KEY_SCRIPT) or a string (BASICRT_KEYS, where ";" outside quotes
// also ends a line). Each line is one of:
//   wait 500 ms | wait 2 s            a pause
//   wait until TEXT | wait until "TEXT"   until the visible screen shows TEXT
//   screen FILE                       the screen's text into FILE
//   picture FILE                      the screen as a PNG picture
//   keys, separated by spaces: "quoted text" (typed character by character,
//   \" and \\ inside), a single character, or a key name (Enter, Esc, Tab,
//   Backspace, Space, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
//   F1 to F12), each optionally after Ctrl+, Alt+ and Shift+.
// Empty lines and lines starting with # are skipped; words are matched
// without regard to case.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace basicrt::internal {

enum KeyScriptKind : uint8_t { SCRIPT_KEY, SCRIPT_WAIT_MS, SCRIPT_WAIT_TEXT, SCRIPT_SCREEN_TEXT, SCRIPT_PICTURE };

constexpr uint8_t SCRIPT_SHIFT = 1;
constexpr uint8_t SCRIPT_CTRL = 2;
constexpr uint8_t SCRIPT_ALT = 4;

struct KeyScriptStep {
  KeyScriptKind kind;
  int32_t line;        // line of the script (for messages)
  uint8_t modifiers;   // SCRIPT_SHIFT | SCRIPT_CTRL | SCRIPT_ALT held around the key
  int32_t symbol;      // the key's SDL key symbol (0: a character without a key)
  uint32_t unicode;    // the character the key gives, as the window system reports it
  uint32_t ms;         // SCRIPT_WAIT_MS
  std::string text;    // SCRIPT_WAIT_TEXT: the text; SCRIPT_SCREEN_TEXT, SCRIPT_PICTURE: the file
};

// Reads the script text into steps; false with "line N: ..." in *error.
// `semicolons`: ";" outside quotes ends a line (the string form).
bool key_script_parse(const std::string& script, bool semicolons, std::vector<KeyScriptStep>* steps,
                      std::string* error);

}  // namespace basicrt::internal
