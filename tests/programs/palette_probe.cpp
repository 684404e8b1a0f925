// A small translated program for the PALETTE test in a real window: SCREEN
// 13 filled with attribute 1; a key changes attribute 1 to bright red with
// PALETTE, and the program reports the pixel's index, which stays 1.
#include <cstdio>
#include <cstring>

#include <basicrt.h>

using namespace basicrt::internal;

namespace {
BasicString* key_pressed = nullptr;

void say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

BasicString* literal(const char* text) { return string_from_literal(text, static_cast<int32_t>(std::strlen(text))); }

void probe_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  key_pressed = string_new(0, false);
  BASIC_STATEMENT(1, set_window_title(literal("Palette Probe")));
  BASIC_STATEMENT(2, screen_select(13, 0, 0, 0, 0, 1));
  BASIC_STATEMENT(3, fill_box(0, 0, 319, 199, 1));
  say("ready");
  BASIC_STATEMENT(4, string_assign(key_pressed, input_chars(1, 0, false)));
  BASIC_STATEMENT(5, palette_set(1, 63, true));
  BASIC_STATEMENT(6, std::printf("index:%.0f\n", point_value(160, 100)));
  say("changed");
  for (;;) BASIC_STATEMENT(7, string_assign(key_pressed, input_chars(1, 0, false)));
}
}  // namespace

int main(int argc, char** argv) { return runtime_main(argc, argv, probe_program); }
