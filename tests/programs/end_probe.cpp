// A small translated program that reaches END. Its first argument is the
// number of keys it waits to find in the key buffer (typed while it reads
// none) before END; with a second argument "fall" it runs past its last
// statement instead of reaching END. It reports on standard output.
//
// Its screen is 320 x 200 in 32 bits with the 8 x 16 built-in font: twelve
// whole text rows and eight pixel lines left over below them. Row 11 and
// row 12 hold text before END, row 12 a line longer than END's prompt.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <basicrt.h>

using namespace basicrt::internal;

namespace {
int32_t wanted_keys = 0;
int32_t screen_handle = 0;
int32_t keys_waiting = 0;
bool fall_off_end = false;

BasicString* literal(const char* text) { return string_from_literal(text, static_cast<int32_t>(std::strlen(text))); }

void probe_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(1, set_window_title(literal("End Probe")));
  BASIC_STATEMENT(2, screen_handle = new_image(320, 200, 32, true));
  BASIC_STATEMENT(3, screen_select(screen_handle, 0, 0, 0, 0, 1));
  BASIC_STATEMENT(4, locate_cursor(11, 1, 0, 0, 0, 0x3));
  BASIC_STATEMENT(4, print_string(literal("ROW ELEVEN STAYS"), false));
  BASIC_STATEMENT(5, locate_cursor(12, 1, 0, 0, 0, 0x3));
  BASIC_STATEMENT(5, print_string(literal("ROW TWELVE IS LONGER THAN THE PROMPT"), false));
  BASIC_STATEMENT(6, std::printf("ready\n"); std::fflush(stdout));
  for (;;) {
    BASIC_STATEMENT(10, keys_waiting = key_buffer_count());
    if (BASIC_CONDITION(11, keys_waiting >= wanted_keys)) break;
    BASIC_STATEMENT(12, SDL_Delay(10));
  }
  BASIC_STATEMENT(13, std::printf("typed-ahead:%d\n", keys_waiting); std::fflush(stdout));
  if (fall_off_end) return;
  BASIC_STATEMENT(20, program_end());
  BASIC_STATEMENT(21, std::printf("after END\n"); std::fflush(stdout));
}
}  // namespace

int main(int argc, char** argv) {
  wanted_keys = argc > 1 ? std::atoi(argv[1]) : 0;
  fall_off_end = argc > 2 && std::strcmp(argv[2], "fall") == 0;
  return runtime_main(argc, argv, probe_program);
}
