// A small translated program that shows its 320 x 200 screen in full screen
// and then meets an error, whose dialog must be answerable. It reports the
// full-screen mode and whether the keyboard and mouse are held for the
// screen before the error ("full-screen:<mode> grab:<0|1>") and after the
// answer Yes ("after error, full-screen:...").
#include <cstdio>

#include <basicrt.h>

#include "runtime/screen/display_frame.h"  // the full-screen mode, which the test reports

using namespace basicrt::internal;

namespace {
int32_t screen_handle = 0;

void say_mode(const char* before) {
  std::printf("%sfull-screen:%d grab:%d\n", before, fullscreen_mode.load(),
              SDL_WM_GrabInput(SDL_GRAB_QUERY) == SDL_GRAB_ON ? 1 : 0);
  std::fflush(stdout);
}

void dialog_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(10, set_window_title(string_from_cstring("Dialog Probe")));
  BASIC_STATEMENT(20, screen_handle = new_image(320, 200, 32, true));
  BASIC_STATEMENT(30, screen_select(screen_handle, 0, 0, 0, 0, 1));
  BASIC_STATEMENT(40, full_screen_select(0));
  BASIC_STATEMENT(50, say_mode(""));
  BASIC_STATEMENT(120, raise_error(53));
  BASIC_STATEMENT(130, say_mode("after error, "));
  end_requested.store(1);
  program_thread_finish();
}
}  // namespace

int main(int argc, char** argv) { return runtime_main(argc, argv, dialog_program); }
