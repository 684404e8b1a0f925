// greeting.bas (the file beside this one, without the line numbers), translated
// statement by statement:
//
//   10 TITLE "Greeting"
//   20 INPUT "What is your name"; N$
//   30 INPUT "Pick a number"; X!
//   40 PRINT USING "Hello, &. Twice ####.## is #####.##"; N$; X!; X! * 2
//   50 END
#include <basicrt.h>

#include <cstring>

using namespace basicrt;

namespace {
// The program's variables, in the runtime's static arena.
struct Variables {
  BasicString* name;  // N$
  float x;            // X!
};
Variables* v = nullptr;

void variables_init() {
  if (v != nullptr) return;
  v = static_cast<Variables*>(alloc_static(sizeof(Variables)));
  std::memset(v, 0, sizeof *v);
  v->name = string_new(0, false);
}

BasicString* literal(const char* text) { return string_from_cstring(text); }

// INPUT "prompt"; variable: the prompt with "? ", then one typed line.
void input_one(const char* prompt, void* variable, uint32_t type) {
  print_string(literal(prompt), false);
  print_string(literal("? "), false);
  input_targets[1] = variable;
  input_types[1] = type;
  input_statement(1, true);
}

// PRINT USING picture; text; number; number
void print_using_greeting(const char* picture_text, BasicString* text, float first, float second) {
  BasicString* out = string_new(0, false);
  BasicString* picture = string_new(0, false);
  string_assign(picture, literal(picture_text));
  int32_t position = print_using_string(picture, text, 0, out);
  position = print_using_single(picture, first, position, out);
  print_using_single(picture, second, position, out);
  print_using_finish(picture, out, true);
}

void greeting() {
  program_prologue();
  variables_init();
  uint32_t statement_mark = temp_count;

  BASIC_STATEMENT(10, set_window_title(literal("Greeting")));
  BASIC_STATEMENT(20, input_one("What is your name", v->name, INPUT_STRING));
  BASIC_STATEMENT(30, input_one("Pick a number", &v->x, INPUT_FLOAT | 32));
  BASIC_STATEMENT(40, print_using_greeting("Hello, &. Twice ####.## is #####.##", v->name, v->x, v->x * 2));
  BASIC_STATEMENT(50, program_end());
}
}  // namespace

int main(int argc, char** argv) { return runtime_main(argc, argv, greeting); }
