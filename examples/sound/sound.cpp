// sound.bas (the file beside this one, without the line numbers), translated
// statement by statement:
//
//   10 TITLE "Sound"
//   20 PRINT "A scale with PLAY, then a tone with SOUND."
//   30 PLAY "T180 O3 L8 CDEFGAB>C"
//   40 SOUND 440, 9
//   50 PRINT "Done."
//   60 END
//
// On a machine without an audio device the program runs silently.
#include <basicrt.h>

using namespace basicrt;

namespace {
BasicString* literal(const char* text) { return string_from_cstring(text); }

void sound() {
  program_prologue();
  uint32_t statement_mark = temp_count;

  BASIC_STATEMENT(10, set_window_title(literal("Sound")));
  BASIC_STATEMENT(20, print_string(literal("A scale with PLAY, then a tone with SOUND."), true));
  BASIC_STATEMENT(30, play_statement(literal("T180 O3 L8 CDEFGAB>C")));
  BASIC_STATEMENT(40, sound_statement(440, 9));
  BASIC_STATEMENT(50, print_string(literal("Done."), true));
  BASIC_STATEMENT(60, program_end());
}
}  // namespace

int main(int argc, char** argv) { return runtime_main(argc, argv, sound); }
