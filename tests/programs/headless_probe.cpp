// A small translated program for headless runs. First argument:
//   codes N    prints "KEYS?" on text screen 0, then reads N keys with
//              INPUT$(1) and writes each one's code on standard output,
//              then "done"
//   keys N     the same with INKEY$, which gives two-byte keys whole
//              ("0,59" for F1)
//   console    a console program (not hiding its window) that prints
//              "HELLO" and "WORLD" on its screen and reaches END
//   sleep      SLEEP 1, then writes the milliseconds it took
#include <basicrt.h>

#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace basicrt::internal;

namespace {
int32_t argument_count = 0;
char** arguments = nullptr;

void say(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

BasicString* literal(const char* text) { return string_from_literal(text, static_cast<int32_t>(std::strlen(text))); }

std::string codes(const BasicString* key) {
  std::string out;
  for (int32_t i = 0; i < key->length; ++i) out += (i ? "," : "") + std::to_string(key->data[i]);
  return out;
}

void probe_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  const char* mode = argument_count > 1 ? arguments[1] : "";
  if (std::strcmp(mode, "codes") == 0) {
    int32_t count = argument_count > 2 ? std::atoi(arguments[2]) : 1;
    BASIC_STATEMENT(10, print_string(literal("KEYS?"), true));
    for (int32_t i = 0; i < count; ++i) BASIC_STATEMENT(20, say(codes(input_chars(1, 0, false))));
    BASIC_STATEMENT(30, say("done"));
  } else if (std::strcmp(mode, "keys") == 0) {
    int32_t count = argument_count > 2 ? std::atoi(arguments[2]) : 1;
    BASIC_STATEMENT(10, print_string(literal("KEYS?"), true));
    for (int32_t i = 0; i < count; ++i) {
      std::string key;
      do {
        BASIC_STATEMENT(20, key = codes(inkey_string()); if (key.empty()) SDL_Delay(5));
      } while (key.empty());
      BASIC_STATEMENT(30, say(key));
    }
    BASIC_STATEMENT(40, say("done"));
  } else if (std::strcmp(mode, "console") == 0) {
    BASIC_STATEMENT(10, print_string(literal("HELLO"), true));
    BASIC_STATEMENT(20, print_string(literal("WORLD"), true));
  } else if (std::strcmp(mode, "sleep") == 0) {
    uint32_t before = SDL_GetTicks();
    BASIC_STATEMENT(10, sleep_statement(1, true));
    BASIC_STATEMENT(20, say("slept " + std::to_string(SDL_GetTicks() - before)));
  }
  BASIC_STATEMENT(40, program_end());
}
}  // namespace

int main(int argc, char** argv) {
  argument_count = argc;
  arguments = argv;
  if (argc > 1 && std::strcmp(argv[1], "console") == 0) console_program_select();
  return runtime_main(argc, argv, probe_program);
}
