// A translated program whose error handler traps the errors of READ, array
// subscripts, REDIM, checked arithmetic and division by zero; it prints what
// the handler saw and what the statements gave, then ends with SYSTEM.
#include <cstdio>

#include <basicrt.h>

using namespace basicrt::internal;

namespace {
struct Variables {
  BasicArray a;
  int16_t n;
  double x;
};
Variables* v = nullptr;

void variables_init() {
  if (v != nullptr) return;
  v = static_cast<Variables*>(alloc_static(sizeof(Variables)));
  *v = Variables{};
}

// 900 PRINT "ERR"; ERR; "ERL"; ERL
// 910 RESUME NEXT
void handler() {
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(900, std::printf("ERR %d ERL %g\n", basic_err(), basic_erl()));
  BASIC_RESUME_NEXT(910);
}

// 10 DATA 7, 12AB
const DataItem program_data[] = {{10, "7", 1, 0}, {10, "12AB", 4, 0}};

void system_statement() {
  std::fflush(stdout);
  end_requested.store(1);
  program_thread_finish();
}

void program() {
  program_prologue();
  variables_init();
  uint32_t statement_mark = temp_count;
  data_table_set(program_data, 2);
  BASIC_LINE_NUMBER(20);
  BASIC_STATEMENT(20, on_error_goto(handler));                              // 20 ON ERROR GOTO 900
  BASIC_LINE_NUMBER(30);
  BASIC_STATEMENT(30, v->n = data_read_integer());                          // 30 READ N%
  BASIC_LINE_NUMBER(40);
  BASIC_STATEMENT(40, v->n = data_read_integer());                          // 40 READ N%: 12AB
  BASIC_LINE_NUMBER(50);
  BASIC_STATEMENT(50, v->n = data_read_integer());                          // 50 READ N%: no more
  BASIC_LINE_NUMBER(60);
  BASIC_STATEMENT(60, array_redim(&v->a, 2, ARRAY_BYTES, false, {1, 5}));   // 60 REDIM A%(1 TO 5)
  BASIC_LINE_NUMBER(70);
  BASIC_STATEMENT(70, array_at<int16_t>(&v->a, 6) = 1);                     // 70 A%(6) = 1
  BASIC_LINE_NUMBER(80);
  BASIC_STATEMENT(80, array_redim(&v->a, 2, ARRAY_BYTES, false, {0, -5}));                  // 80 REDIM A%(-5)
  BASIC_LINE_NUMBER(85);
  BASIC_STATEMENT(85, v->n = 1);                                            // 85 N% = 1
  BASIC_LINE_NUMBER(90);
  BASIC_STATEMENT(90, v->n = add_int16(32767, v->n));                       // 90 N% = 32767 + N%
  BASIC_LINE_NUMBER(100);
  BASIC_STATEMENT(100, v->x = divide_double(1, 0));                         // 100 X# = 1 / 0
  BASIC_LINE_NUMBER(110);
  BASIC_STATEMENT(110, v->n = static_cast<int16_t>(integer_remainder(5, 0)));  // 110 N% = 5 MOD 0
  BASIC_LINE_NUMBER(120);
  BASIC_STATEMENT(120, std::printf("N %d\n", v->n));                        // 120 PRINT N%
  BASIC_STATEMENT(130, system_statement());                                 // 130 SYSTEM
}
}  // namespace

int main(int argc, char** argv) { return runtime_main(argc, argv, program); }
