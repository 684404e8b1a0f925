// A small translated program for the line editor in a real window. The
// first argument picks the screen ("text", "palette" for SCREEN 12,
// "truetype" for a 32-bit image with a TrueType font); each further argument
// is one INPUT's variable list, one letter per variable: i 16-bit integer,
// l 32-bit, q 64-bit, s SINGLE, d DOUBLE, $ string, f a fixed-length
// string of 3, L the string of LINE INPUT; R is RANDOMIZE without a seed.
// The screen "softkeys" is the text screen with KEY 1, "soft" and KEY 2,
// "two" defined. The screen "console" builds a console program whose INPUT reads standard
// input; it ends once the rounds are done.
// Before each INPUT it writes "round N" on standard output, after it the
// values stored. It first writes the text cell's size in pixels.
#include <basicrt.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace basicrt::internal;

namespace {
int32_t argument_count = 0;
char** arguments = nullptr;

alignas(16) uint8_t numbers[INPUT_VARIABLES_MAX + 1][16];
uint8_t fixed_text[INPUT_VARIABLES_MAX + 1][3];
BasicString* strings[INPUT_VARIABLES_MAX + 1];
ImageHandle page = 0;
int32_t font = 0;

void say(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

BasicString* literal(const char* text) { return string_from_literal(text, static_cast<int32_t>(std::strlen(text))); }

// The variables of one INPUT; returns their number.
int32_t declare(const char* kinds) {
  auto count = static_cast<int32_t>(std::strlen(kinds));
  for (int32_t v = 1; v <= count; ++v) {
    input_targets[v] = numbers[v];
    switch (kinds[v - 1]) {
      case 'i': input_types[v] = 16; break;
      case 'l': input_types[v] = 32; break;
      case 'q': input_types[v] = 64; break;
      case 's': input_types[v] = INPUT_FLOAT | 32; break;
      case 'd': input_types[v] = INPUT_FLOAT | 64; break;
      case 'f':
        input_types[v] = INPUT_STRING;
        input_targets[v] = string_fixed_view(fixed_text[v], 3, false);
        break;
      case 'L':
        input_types[v] = INPUT_STRING | INPUT_WHOLE_LINE;
        input_targets[v] = strings[v];
        break;
      default:
        input_types[v] = INPUT_STRING;
        input_targets[v] = strings[v];
        break;
    }
  }
  return count;
}

void report(const char* kinds, int32_t count) {
  std::string line = "values:";
  for (int32_t v = 1; v <= count; ++v) {
    char out[64];
    uint32_t t = input_types[v];
    const uint8_t* p = numbers[v];
    if (t & INPUT_STRING) {
      const auto* s = static_cast<const BasicString*>(input_targets[v]);
      line += "[" + std::string(reinterpret_cast<const char*>(s->data), s->length) + "]";
    } else if (kinds[v - 1] == 'i') {
      int16_t x;
      std::memcpy(&x, p, sizeof x);
      line += std::to_string(x);
    } else if (kinds[v - 1] == 'l') {
      int32_t x;
      std::memcpy(&x, p, sizeof x);
      line += std::to_string(x);
    } else if (kinds[v - 1] == 'q') {
      int64_t x;
      std::memcpy(&x, p, sizeof x);
      line += std::to_string(x);
    } else if (kinds[v - 1] == 's') {
      float x;
      std::memcpy(&x, p, sizeof x);
      std::snprintf(out, sizeof out, "%g", x);
      line += out;
    } else {
      double x;
      std::memcpy(&x, p, sizeof x);
      std::snprintf(out, sizeof out, "%g", x);
      line += out;
    }
    if (v < count) line += ";";
  }
  say(line);
}

void probe_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  for (auto& s : strings) s = string_new(0, false);
  const char* screen = argument_count > 1 ? arguments[1] : "text";
  BASIC_STATEMENT(1, set_window_title(literal("Editor Probe")));
  bool console = std::strcmp(screen, "console") == 0;
  if (std::strcmp(screen, "softkeys") == 0) {
    BASIC_STATEMENT(2, key_define(1, literal("soft")));
    BASIC_STATEMENT(2, key_define(2, literal("two")));
  }
  if (console) {
    BASIC_STATEMENT(2, select_dest(-static_cast<ImageHandle>(console_index)));
  } else if (std::strcmp(screen, "palette") == 0) {
    BASIC_STATEMENT(2, screen_select(12, 0, 0, 0, 0, 1));
  } else if (std::strcmp(screen, "truetype") == 0) {
    BASIC_STATEMENT(3, page = new_image(400, 120, 32, true));
    BASIC_STATEMENT(4, screen_select(page, 0, 0, 0, 0, 1));
    BASIC_STATEMENT(5, font = load_font(literal("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"), 20,
                                           literal("MONOSPACE"), true));
    BASIC_STATEMENT(6, select_font(font, 0, false));
  }
  BASIC_STATEMENT(7, say("cell:" + std::to_string(font_width_of(0, false)) + "," +
                         std::to_string(font_height_of(0, false))));
  for (int32_t round = 2; round < argument_count; ++round) {
    const char* kinds = arguments[round];
    BASIC_STATEMENT(10, say("round " + std::to_string(round - 1)));
    if (kinds[0] == 'R') {
      BASIC_STATEMENT(11, randomize_seed(0, 0));
      char shown[32];
      BASIC_STATEMENT(12, std::snprintf(shown, sizeof shown, "%.7g", random_single(1, false)));
      BASIC_STATEMENT(13, say(std::string("rnd:") + shown));
      continue;
    }
    BASIC_STATEMENT(14, print_string(literal("? "), false));
    int32_t count = 0;
    BASIC_STATEMENT(15, count = declare(kinds));
    BASIC_STATEMENT(16, input_statement(count, true));
    BASIC_STATEMENT(17, report(kinds, count));
  }
  say("done");
  if (console) {
    end_requested.store(1);
    program_thread_finish();
  }
  for (;;) BASIC_STATEMENT(20, sleep_statement(0, false));
}
}  // namespace

int main(int argc, char** argv) {
  argument_count = argc;
  arguments = argv;
  console_program = argc > 1 && std::strcmp(argv[1], "console") == 0 ? 1 : 0;
  return runtime_main(argc, argv, probe_program);
}
