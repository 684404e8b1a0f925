// A small translated program that prints with LPRINT. "timeout": one line,
// then nothing printed for 11 seconds (the page goes out on its own), then a
// second line, left for the shutdown to send. "clear": one line, then CLEAR
// frees the program's images (the printer page among them), a new image
// takes the freed slot, and a second line is printed; it reports whether the
// new image was left as it was made ("image-untouched:<0|1>").
#include <cstdio>
#include <cstring>

#include <basicrt.h>

using namespace basicrt::internal;

namespace {
const char* scenario = "";
int32_t handle = 0;
uint32_t waited_from = 0;

void say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

bool image_untouched(int32_t image) {
  const ImageRecord* im = image_record(static_cast<uint32_t>(-image));
  for (size_t i = 0; i < static_cast<size_t>(im->width) * im->height; ++i)
    if (im->pixels[i] != 0) return false;
  return true;
}

void printer_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(10, print_to_printer(string_from_cstring("FIRST PAGE"), true));
  BASIC_STATEMENT(11, say("printed"));
  if (std::strcmp(scenario, "timeout") == 0) {
    BASIC_STATEMENT(20, waited_from = SDL_GetTicks());
    while (BASIC_CONDITION(21, SDL_GetTicks() - waited_from < 11000)) BASIC_STATEMENT(22, SDL_Delay(10));
  } else {
    BASIC_STATEMENT(30, free_user_images());
    BASIC_STATEMENT(31, handle = new_image(640, 960, 13, true));
  }
  BASIC_STATEMENT(40, print_to_printer(string_from_cstring("SECOND PAGE"), true));
  if (handle != 0) BASIC_STATEMENT(41, std::printf("image-untouched:%d\n", image_untouched(handle) ? 1 : 0));
  BASIC_STATEMENT(42, say("done"));
  end_requested.store(1);
  program_thread_finish();
}
}  // namespace

int main(int argc, char** argv) {
  scenario = argc > 1 ? argv[1] : "";
  return runtime_main(argc, argv, printer_program);
}
