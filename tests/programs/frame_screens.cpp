// A small translated program for the machine's threads. Its first argument
// chooses what it does:
//   first-display, first-fullscreen, first-title, first-position, first-mouse:
//     that window operation is its very first statement, then a screen is
//     drawn and shown, and the program ends ("done").
//   switch-auto, switch-manual: many rounds that change the shown screen
//     (text, palette and 32-bit screens, images made and freed) while frames
//     are drawn; with manual display every round ends with DISPLAY.
#include <cstdio>
#include <cstring>
#include <string>

#include <basicrt.h>

using namespace basicrt::internal;

namespace {
std::string scenario;

BasicString* literal(const char* text) { return string_from_literal(text, static_cast<int32_t>(std::strlen(text))); }

void say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

void first_statement() {
  uint32_t statement_mark = temp_count;
  if (scenario == "first-display") BASIC_STATEMENT(10, display_now());
  if (scenario == "first-fullscreen") BASIC_STATEMENT(10, full_screen_select(2));
  if (scenario == "first-title") BASIC_STATEMENT(10, set_window_title(literal("First")));
  if (scenario == "first-position") BASIC_STATEMENT(10, move_window(0, 0, 1); (void)window_x());
  if (scenario == "first-mouse") BASIC_STATEMENT(10, mouse_hide());
  BASIC_STATEMENT(20, screen_select(13, 0, 0, 0, 0, 1));
  BASIC_STATEMENT(30, line_statement(0, 0, 319, 199, 4, 2, 0xFFFF, 9));
  BASIC_STATEMENT(40, display_now());
  BASIC_STATEMENT(50, say("done"));
}

void switch_screens(bool manual) {
  uint32_t statement_mark = temp_count;
  ImageHandle last = 0;
  for (int32_t round = 0; round < 120; ++round) {
    switch (round % 4) {
      case 0:
        BASIC_STATEMENT(100, screen_select(0, 0, 0, 0, 0, 1));
        BASIC_STATEMENT(110, print_string(literal("A line of text on a text screen"), true));
        break;
      case 1:
        BASIC_STATEMENT(120, screen_select(13, 0, 0, 0, 0, 1));
        BASIC_STATEMENT(130, line_statement(0, 0, 319, 199, static_cast<uint32_t>(round), 2, 0xFFFF, 9));
        break;
      case 2:
        BASIC_STATEMENT(140, screen_select(12, 0, 0, 0, 0, 1));
        BASIC_STATEMENT(150, print_string(literal("Graphics text"), true));
        break;
      default: {
        ImageHandle image = 0;
        BASIC_STATEMENT(160, image = new_image(200 + round, 100 + round % 7, 32, true));
        BASIC_STATEMENT(170, screen_select(image, 0, 0, 0, 0, 1));
        BASIC_STATEMENT(180, line_statement(0, 0, 199, 99, 0xFF00FF00u, 2, 0xFFFF, 9));
        // The screen shown before this one goes; its pages are freed under
        // the display's lock.
        if (last != 0) BASIC_STATEMENT(190, free_image(last, true));
        last = image;
        break;
      }
    }
    if (manual) BASIC_STATEMENT(200, display_now());
  }
  say("done");
}

void screens_program() {
  program_prologue();
  if (scenario == "switch-auto" || scenario == "switch-manual") {
    switch_screens(scenario == "switch-manual");
  } else {
    first_statement();
  }
  end_requested.store(1);
  program_thread_finish();
}
}  // namespace

int main(int argc, char** argv) {
  scenario = argc > 1 ? argv[1] : "";
  return runtime_main(argc, argv, screens_program);
}
