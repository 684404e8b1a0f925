// A small translated program that goes through the whole of a run: start-up,
// an error dialog (line 10), then END's closing prompt. Its first argument
// is its window title. It keeps the text screen it starts with. It reports
// "running" and "answered".
#include <cstdio>

#include <basicrt.h>

using namespace basicrt::internal;

namespace {
const char* title = "Lifecycle";

void say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

void lifecycle_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(1, set_window_title(string_from_cstring(title)));
  BASIC_STATEMENT(4, say("running"));
  BASIC_STATEMENT(10, raise_error(53));
  BASIC_STATEMENT(11, say("answered"));
  BASIC_STATEMENT(20, program_end());
}
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) title = argv[1];
  return runtime_main(argc, argv, lifecycle_program);
}
