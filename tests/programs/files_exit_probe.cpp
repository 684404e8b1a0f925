// A small translated program that writes lines to a file and then ends in
// the way its first argument names; the file is its second argument.
//   end          END
//   error-no     an unhandled error (answered No through the scripted dialogs)
//   wait         waits until the window is closed (the test sends SIGTERM)
//   ctrl-break   Ctrl+Break arrives as a key event
//   critical     a critical error
//   no-handler   an error meant for a handler in a program without one
#include <SDL/SDL.h>
#include <basicrt.h>

#include <cstdio>
#include <cstring>

using namespace basicrt::internal;

namespace {
const char* scenario = "";
const char* file_name = "";
int32_t i = 0;

BasicString* literal(const char* text) { return string_from_literal(text, static_cast<int32_t>(std::strlen(text))); }

void probe_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(10, file_open(literal(file_name), 4, 0, 0, 1, 0, false));
  for (i = 1; i <= 100; ++i) {
    BASIC_STATEMENT(20, file_print(1, string_concat(literal("line"), number_text_int32(i)), false, false, true));
  }
  BASIC_STATEMENT(30, std::printf("written\n"); std::fflush(stdout));
  if (std::strcmp(scenario, "end") == 0) {
    BASIC_STATEMENT(40, program_end());
  } else if (std::strcmp(scenario, "error-no") == 0) {
    BASIC_STATEMENT(50, raise_error(53));
  } else if (std::strcmp(scenario, "ctrl-break") == 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_BREAK;
    BASIC_STATEMENT(60, SDL_PushEvent(&e));
  } else if (std::strcmp(scenario, "critical") == 0) {
    BASIC_STATEMENT(70, raise_error(504));
  } else if (std::strcmp(scenario, "no-handler") == 0) {
    error_state.handler_set = 1;
    BASIC_STATEMENT(80, raise_error(5));
  }
  for (;;) BASIC_STATEMENT(90, SDL_Delay(5); event_pending.store(event_pending.load()));
}
}  // namespace

int main(int argc, char** argv) {
  scenario = argc > 1 ? argv[1] : "";
  file_name = argc > 2 ? argv[2] : "";
  return runtime_main(argc, argv, probe_program);
}
