#include <basicrt.h>          // the only header of the runtime a program includes

using namespace basicrt;      // the documented names; the rest of the runtime is basicrt::internal

void program() {              // the program's entry: runs on the program thread
  program_prologue();         // always first
  uint32_t statement_mark = temp_count;   // the temporary-string mark
  BASIC_STATEMENT(10, print_string(string_from_cstring("HELLO"), true));   // 10 PRINT "HELLO"
  BASIC_STATEMENT(20, program_end());                                      // 20 END
}

int main(int argc, char** argv) { return runtime_main(argc, argv, program); }
