// greeting.bas, translated statement by statement:
//
//   10 _TITLE "Greeting"
//   20 PRINT "What is your name? ";
//   30 K$ = INPUT$(1)
//   40 IF K$ = CHR$(13) THEN GOTO 70
//   50 N$ = N$ + K$: PRINT K$;
//   60 GOTO 30
//   70 PRINT
//   80 PRINT "Pick a number: ";
//   90 K$ = INPUT$(1)
//  100 IF K$ = CHR$(13) THEN GOTO 130
//  110 A$ = A$ + K$: PRINT K$;
//  120 GOTO 90
//  130 PRINT
//  140 X! = VAL(A$)
//  150 PRINT USING "Hello, &. Twice ####.## is #####.##"; N$; X!; X! * 2
//  160 END
#include <basicrt.h>

#include <cstring>

namespace {
// The program's variables, in the runtime's static arena.
struct Variables {
  BasicString* k;     // K$
  BasicString* name;  // N$
  BasicString* typed; // A$
  float x;            // X!
};
Variables* v = nullptr;

void variables_init() {
  if (v != nullptr) return;
  v = static_cast<Variables*>(alloc_static(sizeof(Variables)));
  std::memset(v, 0, sizeof *v);
  v->k = string_new(0, false);
  v->name = string_new(0, false);
  v->typed = string_new(0, false);
}

BasicString* literal(const char* text) { return string_from_cstring(text); }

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
  BASIC_STATEMENT(20, print_string(literal("What is your name? "), false));
line_30:
  BASIC_STATEMENT(30, string_assign(v->k, input_chars(1, 0, false)));
  if (BASIC_CONDITION(40, string_equal(v->k, chr_string(13)))) goto line_70;
  BASIC_STATEMENT(50, string_assign(v->name, string_concat(v->name, v->k)));
  BASIC_STATEMENT(50, print_string(v->k, false));
  goto line_30;
line_70:
  BASIC_STATEMENT(70, print_string(empty_string, true));
  BASIC_STATEMENT(80, print_string(literal("Pick a number: "), false));
line_90:
  BASIC_STATEMENT(90, string_assign(v->k, input_chars(1, 0, false)));
  if (BASIC_CONDITION(100, string_equal(v->k, chr_string(13)))) goto line_130;
  BASIC_STATEMENT(110, string_assign(v->typed, string_concat(v->typed, v->k)));
  BASIC_STATEMENT(110, print_string(v->k, false));
  goto line_90;
line_130:
  BASIC_STATEMENT(130, print_string(empty_string, true));
  BASIC_STATEMENT(140, v->x = static_cast<float>(val_text(v->typed)));
  BASIC_STATEMENT(150, print_using_greeting("Hello, &. Twice ####.## is #####.##", v->name, v->x, v->x * 2));
  BASIC_STATEMENT(160, program_end());
}
}  // namespace

int main(int argc, char** argv) { return runtime_main(argc, argv, greeting); }
