// A program whose own routine and constant have the spelling of runtime
// names (new_line, PI): kept in an unnamed namespace, they hide the
// runtime's instead of clashing with them at compiling or linking.
#include <basicrt.h>

using namespace basicrt::internal;

namespace {
const double PI = 3.0;
int16_t own_calls = 0;
void new_line() { ++own_calls; }

void program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  new_line();
  BASIC_STATEMENT(10, print_string(string_from_cstring(PI == 3.0 && own_calls == 1 ? "OWN NAMES" : "CLASH"), true));
  BASIC_STATEMENT(20, program_end());
}
}  // namespace

int main(int argc, char** argv) { return runtime_main(argc, argv, program); }
