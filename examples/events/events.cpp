// events.bas (the file beside this one), translated statement by statement:
//
//   10 TITLE "Events"
//   20 ON ERROR GOTO 900
//   30 ON TIMER(.5) GOSUB 500: TIMER ON
//   40 ON KEY(1) GOSUB 600: KEY(1) ON
//   50 PRINT "Press F1 for a message, Esc to end."
//   60 ERROR 53
//   70 RATE 100: K$ = INKEY$: IF K$ <> CHR$(27) THEN GOTO 70
//   80 TIMER OFF: LOCATE 12, 1: PRINT "Ticks:"; T; "F1 presses:"; F
//   90 END
//  500 T = T + 1: LOCATE 1, 70: PRINT "tick"; T
//  510 RETURN
//  600 F = F + 1: LOCATE 5 + F, 1: PRINT "F1 was pressed"
//  610 RETURN
//  900 LOCATE 3, 1: PRINT "Error"; ERR; "in line"; ERL; "was handled"
//  910 RESUME NEXT
#include <basicrt.h>

#include <cstring>

using namespace basicrt;

namespace {
struct Variables {
  int32_t ticks;        // T
  int32_t presses;      // F
  BasicString* key;     // K$
};
Variables* v = nullptr;

void variables_init() {
  if (v != nullptr) return;
  v = static_cast<Variables*>(alloc_static(sizeof(Variables)));
  std::memset(v, 0, sizeof *v);
  v->key = string_new(0, false);
}

BasicString* literal(const char* text) { return string_from_cstring(text); }
// PRINT text; number
void print_text_number(const char* text, int32_t number, bool new_line) {
  print_string(literal(text), false);
  print_string(number_text_int32(number), new_line);
}
void locate(int32_t row, int32_t column) { locate_cursor(row, column, 0, 0, 0, 0x3); }

void tick_routine() {
  uint32_t statement_mark = temp_count;
  int32_t return_point = 0;
  BASIC_LINE_NUMBER(500);
  BASIC_STATEMENT(500, v->ticks += 1);
  BASIC_STATEMENT(500, locate(1, 70));
  BASIC_STATEMENT(500, print_text_number("tick", v->ticks, false));
  BASIC_LINE_NUMBER(510);
  BASIC_STATEMENT(510, return_point = gosub_return());
  if (return_point == RETURN_TO_EVENT) return;
}

void key_routine() {
  uint32_t statement_mark = temp_count;
  int32_t return_point = 0;
  BASIC_LINE_NUMBER(600);
  BASIC_STATEMENT(600, v->presses += 1);
  BASIC_STATEMENT(600, locate(5 + v->presses, 1));
  BASIC_STATEMENT(600, print_string(literal("F1 was pressed"), false));
  BASIC_LINE_NUMBER(610);
  BASIC_STATEMENT(610, return_point = gosub_return());
  if (return_point == RETURN_TO_EVENT) return;
}

void error_handler() {
  uint32_t statement_mark = temp_count;
  BASIC_LINE_NUMBER(900);
  BASIC_STATEMENT(900, locate(3, 1));
  BASIC_STATEMENT(900, print_text_number("Error", basic_err(), false);
                  print_text_number(" in line", static_cast<int32_t>(basic_erl()), false);
                  print_string(literal(" was handled"), true));
  BASIC_LINE_NUMBER(910);
  BASIC_RESUME_NEXT(910);
}

void events() {
  program_prologue();
  variables_init();
  uint32_t statement_mark = temp_count;

  BASIC_LINE_NUMBER(10);
  BASIC_STATEMENT(10, set_window_title(literal("Events")));
  BASIC_LINE_NUMBER(20);
  BASIC_STATEMENT(20, on_error_goto(error_handler));
  BASIC_LINE_NUMBER(30);
  BASIC_STATEMENT(30, on_timer_gosub(0, 0.5, tick_routine));
  BASIC_STATEMENT(30, timer_switch(0, EVENT_ON));
  BASIC_LINE_NUMBER(40);
  BASIC_STATEMENT(40, on_key_gosub(1, key_routine));
  BASIC_STATEMENT(40, key_switch(1, EVENT_ON));
  BASIC_LINE_NUMBER(50);
  BASIC_STATEMENT(50, print_string(literal("Press F1 for a message, Esc to end."), true));
  BASIC_LINE_NUMBER(60);
  BASIC_STATEMENT(60, raise_error(53));
line_70:
  BASIC_LINE_NUMBER(70);
  BASIC_STATEMENT(70, limit_rate(100));
  BASIC_STATEMENT(70, string_assign(v->key, inkey_string()));
  if (BASIC_CONDITION(70, string_not_equal(v->key, chr_string(27)))) goto line_70;
  BASIC_LINE_NUMBER(80);
  BASIC_STATEMENT(80, timer_switch(0, EVENT_OFF));
  BASIC_STATEMENT(80, locate(12, 1));
  BASIC_STATEMENT(80, print_text_number("Ticks:", v->ticks, false); print_text_number(" F1 presses:", v->presses, true));
  BASIC_LINE_NUMBER(90);
  BASIC_STATEMENT(90, program_end());
}
}  // namespace

int main(int argc, char** argv) { return runtime_main(argc, argv, events); }
