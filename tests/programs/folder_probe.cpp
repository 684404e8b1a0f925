// A small translated program that writes the current folder
// ("folder:<path>") and ends.
#include <unistd.h>

#include <cstdio>

#include <basicrt.h>

using namespace basicrt::internal;

namespace {
void folder_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  char here[4096];
  BASIC_STATEMENT(10, std::printf("folder:%s\n", getcwd(here, sizeof here) != nullptr ? here : "?");
                  std::fflush(stdout));
  BASIC_STATEMENT(20, end_requested.store(1); program_thread_finish());
}
}  // namespace

int main(int argc, char** argv) { return runtime_main(argc, argv, folder_program); }
