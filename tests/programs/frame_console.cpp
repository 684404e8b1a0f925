// A small translated program that hides its window, reports whether it has
// a console image ("console-image:<0|1>") and reaches END. Built as a
// console program unless its first argument is "windowed".
#include <cstdio>
#include <cstring>

#include <basicrt.h>

#include "runtime/screen/display_frame.h"  // hiding the window

using namespace basicrt::internal;

namespace {
void console_end_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(10, window_hidden.store(1));
  BASIC_STATEMENT(20, std::printf("console-image:%d\n", console_index != 0 ? 1 : 0); std::fflush(stdout));
  BASIC_STATEMENT(30, program_end());
}
}  // namespace

int main(int argc, char** argv) {
  console_program = argc > 1 && std::strcmp(argv[1], "windowed") == 0 ? 0 : 1;
  return runtime_main(argc, argv, console_end_program);
}
