// A small translated program for tests in a real window: it shows a screen,
// names its window and reports the keys it reads on standard output. What it
// does is chosen by its first argument.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <basicrt.h>

using namespace basicrt::internal;

namespace {
const char* scenario = "";
int32_t screen_handle = 0;
BasicString* key_pressed = nullptr;

void say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

void report(const char* tag, BasicString* s) {
  std::printf("%s:", tag);
  for (int32_t i = 0; i < s->length; ++i) std::printf(i ? ",%d" : "%d", s->data[i]);
  std::printf("\n");
  std::fflush(stdout);
}

BasicString* literal(const char* text) { return string_from_literal(text, static_cast<int32_t>(std::strlen(text))); }

// A pattern that tells every pixel apart: red from x, green from y, blue from both.
uint32_t pattern(int32_t x, int32_t y) {
  return 0xFF000000u | static_cast<uint32_t>((x * 7) & 0xFF) << 16 | static_cast<uint32_t>((y * 5) & 0xFF) << 8 |
         static_cast<uint32_t>((x + y) & 0xFF);
}

void probe_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  key_pressed = string_new(0, false);
  BASIC_STATEMENT(1, set_window_title(literal("Window Probe")));
  if (std::strcmp(scenario, "text") == 0) {
    // Text screen 0 in 80 x 25 with a visible cursor after the text.
    BASIC_STATEMENT(2, locate_cursor(2, 3, 1, 0, 0, 7));
    BASIC_STATEMENT(3, print_string(literal("HELLO"), false));
  } else {
    int32_t width = 320, height = 200;
    if (std::strcmp(scenario, "drill-size") == 0) {
      width = 1060;
      height = 600;
    }
    BASIC_STATEMENT(2, screen_handle = new_image(width, height, 32, true));
    BASIC_STATEMENT(3, screen_select(screen_handle, 0, 0, 0, 0, 1));
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        BASIC_STATEMENT(4, pset_point(static_cast<float>(x), static_cast<float>(y), pattern(x, y), 2));
    BASIC_STATEMENT(5, move_window(0, 0, 1));
    // "moved": the outer corner to (150, 70) after centring, and a bad way of moving.
    if (std::strcmp(scenario, "moved") == 0) {
      BASIC_STATEMENT(8, move_window(150, 70, 2));
      BASIC_STATEMENT(9, move_window(1, 1, 3));
    }
    BASIC_STATEMENT(6, mouse_hide());
  }
  BASIC_STATEMENT(7, std::printf("position:%d,%d\n", window_x(), window_y()));
  say("ready");
  if (std::strcmp(scenario, "inkey") == 0 || std::strcmp(scenario, "drill-size") == 0) {
    for (;;) {
      BASIC_STATEMENT(10, string_assign(key_pressed, inkey_string()));
      if (BASIC_CONDITION(11, key_pressed->length > 0)) BASIC_STATEMENT(12, report("key", key_pressed));
      BASIC_STATEMENT(13, SDL_Delay(2));
    }
  } else if (std::strcmp(scenario, "backlog") == 0) {
    // Keys typed while the program does not read stay in the buffer (at most 15).
    BASIC_STATEMENT(20, sleep_statement(0, false));
    say("woke");
    BASIC_STATEMENT(21, SDL_Delay(1500));
    for (;;) {
      BASIC_STATEMENT(22, string_assign(key_pressed, inkey_string()));
      if (BASIC_CONDITION(23, key_pressed->length == 0)) break;
      BASIC_STATEMENT(24, report("key", key_pressed));
    }
    say("drained");
  }
  for (;;) {
    BASIC_STATEMENT(30, string_assign(key_pressed, input_chars(1, 0, false)));
    BASIC_STATEMENT(31, report("input", key_pressed));
  }
}
}  // namespace

int main(int argc, char** argv) {
  scenario = argc > 1 ? argv[1] : "";
  return runtime_main(argc, argv, probe_program);
}
