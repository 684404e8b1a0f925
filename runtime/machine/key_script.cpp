/*
 * Turns a key script into KeyScriptStep values. key_script_parse cuts the script into lines: at
 * each newline, and, when asked, at each semicolon outside quotes. parse_line reads each line as a
 * wait, a screen or picture file step, or a run of key items and quoted texts. Quoted text gives
 * one key step per UTF-8 character through character_key. Key items may carry Ctrl+, Alt+ or
 * Shift+ prefixes, and parse_key_item adjusts the reported character to match them. Parsing stops
 * at the first bad line with an error naming its number; steps pushed before that stay in the
 * vector.
 */
#include "runtime/machine/key_script.h"

#include <SDL/SDL_keysym.h>
#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace basicrt::internal {

namespace {

// A name that is matched case-insensitively, its SDL symbol, and the character the key reports,
// which is 0 for keys that type none.
struct NamedKey {
  const char* name;
  int32_t symbol;
  uint32_t unicode;
};

const NamedKey NAMED_KEYS[] = {
    {"enter", SDLK_RETURN, 13}, {"return", SDLK_RETURN, 13}, {"esc", SDLK_ESCAPE, 27},
    {"escape", SDLK_ESCAPE, 27}, {"tab", SDLK_TAB, 9}, {"backspace", SDLK_BACKSPACE, 8},
    {"space", SDLK_SPACE, 32}, {"up", SDLK_UP, 0}, {"down", SDLK_DOWN, 0},
    {"left", SDLK_LEFT, 0}, {"right", SDLK_RIGHT, 0}, {"home", SDLK_HOME, 0},
    {"end", SDLK_END, 0}, {"pgup", SDLK_PAGEUP, 0}, {"pageup", SDLK_PAGEUP, 0},
    {"pgdn", SDLK_PAGEDOWN, 0}, {"pagedown", SDLK_PAGEDOWN, 0}, {"ins", SDLK_INSERT, 0},
    {"insert", SDLK_INSERT, 0}, {"del", SDLK_DELETE, 0}, {"delete", SDLK_DELETE, 0},
};

// US layout: the characters of the shifted keys and their unshifted twins.
const char SHIFTED[] = "!@#$%^&*()_+{}|:\"<>?~";
// UNSHIFTED[k] is the key that types SHIFTED[k] with Shift, so '!' at index 0 pairs with '1' and
// '"' at index 16 pairs with '\''.
const char UNSHIFTED[] = "1234567890-=[]\\;',./`";

// A key for one typed character.
KeyScriptStep character_key(uint32_t c, int32_t line) {
  KeyScriptStep step{SCRIPT_KEY, line, 0, 0, c, 0, {}};
  switch (c) {
    case 8: step.symbol = SDLK_BACKSPACE; return step;
    case 9: step.symbol = SDLK_TAB; return step;
    // Line feed and carriage return both press Return and report 13, so either line end in quoted
    // text types the same key.
    case 10: case 13: step.symbol = SDLK_RETURN; step.unicode = 13; return step;
    case 27: step.symbol = SDLK_ESCAPE; return step;
    default: break;
  }
  // A capital presses Shift with the lowercase key: 'Q' gives symbol 'q' plus SCRIPT_SHIFT.
  if (c >= 'A' && c <= 'Z') {
    step.modifiers = SCRIPT_SHIFT;
    step.symbol = static_cast<int32_t>(c - 'A' + 'a');
  } else if (c < 128 && c > 32 && std::strchr(SHIFTED, static_cast<int>(c)) != nullptr) {
    step.modifiers = SCRIPT_SHIFT;
    // For example, '?' is at index 19 of SHIFTED, so the symbol is UNSHIFTED[19], which is '/'.
    step.symbol = UNSHIFTED[std::strchr(SHIFTED, static_cast<int>(c)) - SHIFTED];
  } else if (c >= 32 && c < 127) {
    step.symbol = static_cast<int32_t>(c);
  }
  // Other characters (beyond ASCII) arrive as a character without a key.
  return step;
}

// One UTF-8 character from text at *i; 0xFFFD for a broken sequence.
uint32_t next_utf8(const std::string& text, size_t* i) {
  auto b = static_cast<uint8_t>(text[*i]);
  ++*i;
  if (b < 0x80) return b;
  // This is the number of continuation bytes: one for a lead byte from 0xC0 to 0xDF, two from
  // 0xE0, and three from 0xF0. A stray continuation byte gives -1.
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFD;
  // The mask keeps the lead byte's payload bits. For "é" (C3 A9), c starts as 0x03 and becomes
  // (0x03 << 6) | 0x29 = 0xE9.
  uint32_t c = b & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    // A short or broken sequence stops with *i at the offending byte, so that byte is read again
    // as the next character.
    if (*i >= text.size() || (static_cast<uint8_t>(text[*i]) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (static_cast<uint8_t>(text[*i]) & 0x3F);
    ++*i;
  }
  return c;
}

// The character that the window system reports for a key with Ctrl held.
uint32_t control_character(int32_t symbol, uint32_t unicode) {
  // Ctrl with a letter gives the letter's place in the alphabet: Ctrl+c gives 3.
  if (symbol >= 'a' && symbol <= 'z') return static_cast<uint32_t>(symbol - 'a' + 1);
  switch (symbol) {
    case SDLK_RETURN: return 10;
    case SDLK_BACKSPACE: return 127;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_TAB: return 9;
    case '[': return 27;
    case '\\': return 28;
    case ']': return 29;
    case '6': return 30;
    case '-': return 31;
    // A printable character reports nothing under Ctrl. Other values, 0 included, are kept.
    default: return unicode >= 32 && unicode < 127 ? 0 : unicode;
  }
}

bool starts_with_word(const std::string& text, const char* word) {
  size_t n = std::strlen(word);
  return text.size() >= n && strncasecmp(text.c_str(), word, n) == 0;
}

// One key item: [Ctrl+][Alt+][Shift+]NAME or a single character.
bool parse_key_item(const std::string& item, int32_t line, std::vector<KeyScriptStep>* steps, std::string* error) {
  std::string rest = item;
  uint8_t modifiers = 0;
  for (;;) {
    // Each size test needs something after the prefix. So "Ctrl++" is Ctrl with '+', while "ctrl+"
    // alone is looked up as a name and fails.
    if (rest.size() > 5 && starts_with_word(rest, "ctrl+")) {
      modifiers |= SCRIPT_CTRL;
      rest.erase(0, 5);
    } else if (rest.size() > 4 && starts_with_word(rest, "alt+")) {
      modifiers |= SCRIPT_ALT;
      rest.erase(0, 4);
    } else if (rest.size() > 6 && starts_with_word(rest, "shift+")) {
      modifiers |= SCRIPT_SHIFT;
      rest.erase(0, 6);
    } else {
      break;
    }
  }
  KeyScriptStep step{SCRIPT_KEY, line, 0, 0, 0, 0, {}};
  size_t at = 0;
  uint32_t single = rest.empty() ? 0 : next_utf8(rest, &at);
  bool found = false;
  // at reaches the end of rest only when rest is exactly one UTF-8 character.
  if (!rest.empty() && at == rest.size()) {
    // With modifiers a letter names its key: Ctrl+C is Ctrl with c.
    if (modifiers != 0 && single >= 'A' && single <= 'Z') single += 'a' - 'A';
    step = character_key(single, line);
    found = true;
  } else if (rest.size() >= 2 && (rest[0] == 'f' || rest[0] == 'F') &&
             rest.find_first_not_of("0123456789", 1) == std::string::npos && rest.size() <= 3) {
    int n = std::atoi(rest.c_str() + 1);
    if (n >= 1 && n <= 12) {
      step.symbol = SDLK_F1 + n - 1;
      found = true;
    }
  } else {
    for (const NamedKey& k : NAMED_KEYS) {
      if (strcasecmp(rest.c_str(), k.name) == 0) {
        step.symbol = k.symbol;
        step.unicode = k.unicode;
        found = true;
        break;
      }
    }
  }
  if (!found) {
    *error = "line " + std::to_string(line) + ": unknown key \"" + item + "\" (type text in double quotes)";
    return false;
  }
  // The prefixes are added to any Shift that character_key already set for a capital or a shifted
  // character.
  step.modifiers |= modifiers;
  if (step.modifiers & SCRIPT_SHIFT) {
    // Shift reports the capital or the shifted twin: Shift+a reports 'A' and Shift+1 reports '!'.
    if (step.symbol >= 'a' && step.symbol <= 'z') step.unicode = static_cast<uint32_t>(step.symbol - 32);
    const char* twin = step.symbol > 32 && step.symbol < 127
                           ? std::strchr(UNSHIFTED, static_cast<int>(step.symbol)) : nullptr;
    if (twin != nullptr) step.unicode = static_cast<uint8_t>(SHIFTED[twin - UNSHIFTED]);
    if (step.symbol == SDLK_TAB) step.unicode = 0;  // X reports Shift+Tab without a character
  }
  // Ctrl is applied last, so it overrides Shift's character: Ctrl+Shift+a reports 1.
  if (step.modifiers & SCRIPT_CTRL) step.unicode = control_character(step.symbol, step.unicode);
  steps->push_back(step);
  return true;
}

// Quoted text from text[*i] (at the opening quote); false when unclosed.
bool quoted(const std::string& text, size_t* i, std::string* out) {
  ++*i;
  while (*i < text.size()) {
    char c = text[*i];
    if (c == '"') {
      ++*i;
      return true;
    }
    if (c == '\\' && *i + 1 < text.size()) {
      ++*i;
      c = text[*i];
    }
    *out += c;
    ++*i;
  }
  return false;
}

// Carriage returns are trimmed too, so scripts with CR LF line ends read the same as LF ones.
std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool parse_line(const std::string& raw, int32_t line, std::vector<KeyScriptStep>* steps, std::string* error) {
  std::string text = trimmed(raw);
  // Blank lines and lines starting with '#' give no steps and no error.
  if (text.empty() || text[0] == '#') return true;
  auto fail = [&](const std::string& what) {
    *error = "line " + std::to_string(line) + ": " + what;
    return false;
  };
  // The word and what follows it.
  size_t space = text.find_first_of(" \t");
  // With no space or tab, substr(0, npos) takes the whole text as the word and the argument stays
  // empty.
  std::string word = text.substr(0, space);
  std::string argument = space == std::string::npos ? std::string() : trimmed(text.substr(space));
  // A quoted argument must make up the whole argument, so "a" b fails. An unquoted argument is
  // taken as it stands, inner spaces included.
  auto argument_text = [&](std::string* out) {
    if (!argument.empty() && argument[0] == '"') {
      size_t i = 0;
      if (!quoted(argument, &i, out) || !trimmed(argument.substr(i)).empty()) return false;
      return true;
    }
    *out = argument;
    return true;
  };
  if (strcasecmp(word.c_str(), "wait") == 0) {
    // "until" must be a whole word, so "wait untilX" goes on to the time parse and fails there.
    if (starts_with_word(argument, "until") &&
        (argument.size() == 5 || argument[5] == ' ' || argument[5] == '\t' || argument[5] == '"')) {
      argument = trimmed(argument.substr(5));
      KeyScriptStep step{SCRIPT_WAIT_TEXT, line, 0, 0, 0, 0, {}};
      if (!argument_text(&step.text)) return fail("unclosed quotes in \"wait until\"");
      if (step.text.empty()) return fail("\"wait until\" needs a text");
      steps->push_back(step);
      return true;
    }
    char* end = nullptr;
    double amount = std::strtod(argument.c_str(), &end);
    std::string unit = end != nullptr ? trimmed(end) : std::string();
    double scale = 0;
    if (unit.empty() || strcasecmp(unit.c_str(), "ms") == 0) scale = 1;
    else if (strcasecmp(unit.c_str(), "s") == 0) scale = 1000;
    // The test end == argument.c_str() catches a missing number, as in "wait s". !(amount >= 0)
    // rejects negatives and NaN, and the cap is 86,400,000 ms, one day. For example, "wait 2 s"
    // gives 2 × 1000 = 2000 ms.
    if (end == argument.c_str() || scale == 0 || !(amount >= 0) || amount * scale > 86400000.0)
      return fail("\"wait\" needs a time such as \"wait 500 ms\", \"wait 2 s\" or \"wait until TEXT\"");
    // Fractions are truncated: "wait 1.5 ms" waits 1 ms.
    steps->push_back(KeyScriptStep{SCRIPT_WAIT_MS, line, 0, 0, 0, static_cast<uint32_t>(amount * scale), {}});
    return true;
  }
  bool screen = strcasecmp(word.c_str(), "screen") == 0;
  if (screen || strcasecmp(word.c_str(), "picture") == 0) {
    KeyScriptStep step{screen ? SCRIPT_SCREEN_TEXT : SCRIPT_PICTURE, line, 0, 0, 0, 0, {}};
    if (!argument_text(&step.text)) return fail("unclosed quotes in the file name");
    if (step.text.empty()) return fail("\"" + word + "\" needs a file name");
    steps->push_back(step);
    return true;
  }
  // Keys and quoted texts, separated by spaces.
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    if (text[i] == '"') {
      std::string typed;
      if (!quoted(text, &i, &typed)) return fail("unclosed quotes");
      // k is advanced by next_utf8 itself. Characters beyond ASCII become steps with no key
      // symbol.
      for (size_t k = 0; k < typed.size();) steps->push_back(character_key(next_utf8(typed, &k), line));
      continue;
    }
    // A key item runs to the next space or tab, so "Ctrl+ c" is two items, and the first of them
    // fails.
    size_t end = text.find_first_of(" \t", i);
    if (end == std::string::npos) end = text.size();
    if (!parse_key_item(text.substr(i, end - i), line, steps, error)) return false;
    i = end;
  }
  return true;
}

}  // namespace

bool key_script_parse(const std::string& script, bool semicolons, std::vector<KeyScriptStep>* steps,
                      std::string* error) {
  int32_t line = 1;
  std::string current;
  bool in_quotes = false;
  // Going one step past the end with a made-up '\n' parses the last line even when the script
  // lacks a final newline.
  for (size_t i = 0; i <= script.size(); ++i) {
    char c = i < script.size() ? script[i] : '\n';
    // An escaped character inside quotes is copied together with its backslash. This keeps \" from
    // ending the quotes and keeps \; from splitting the line. A backslash right before a newline
    // is not paired, so that newline still ends the line.
    if (in_quotes && c == '\\' && i + 1 < script.size() && script[i + 1] != '\n') {
      current += c;
      current += script[++i];
      continue;
    }
    if (c == '"') in_quotes = !in_quotes;
    // With semicolons, "a; b" becomes two lines. line counts both newlines and semicolons, so
    // error numbers count the pieces.
    bool ends = c == '\n' || (semicolons && c == ';' && !in_quotes);
    if (!ends) {
      current += c;
      continue;
    }
    if (!parse_line(current, line, steps, error)) return false;
    current.clear();
    // Quote state is reset at every line end, so an unclosed quote cannot swallow the lines after
    // it.
    in_quotes = false;
    ++line;
  }
  return true;
}

}  // namespace basicrt::internal
