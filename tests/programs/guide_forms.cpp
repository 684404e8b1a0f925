// The forms of docs/translating.md in one program: every code block of the
// guide except the program's shape (guide_shape.cpp) appears here word for
// word (tests/docs/translating_guide_test.cpp holds them together), and the
// program writes what its variables hold at the end on standard output.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <basicrt.h>

using namespace basicrt;

namespace {

#pragma pack(push, 1)
struct Score {  // TYPE Score: name AS STRING * 4, points AS INTEGER
  char name[4];
  int16_t points;
};
#pragma pack(pop)

struct Variables {
  int16_t count;       // COUNT%  (INTEGER)
  int32_t total;       // TOTAL&  (LONG)
  float price;         // PRICE!  (SINGLE; also a name without a suffix)
  double exact;        // EXACT#  (DOUBLE)
  BasicString* name;   // NAME$
  BasicString* a;      // A$
  BasicString* k;      // K$
  BasicString* line;   // L$
  int16_t n, i, j;     // N%, I%, J%
  float x, p;          // X!, P!
  int32_t screen;      // S&
  Score r, s;          // R AS Score, S AS Score
};
Variables* v = nullptr;

void variables_init() {
  if (v != nullptr) return;                       // a second entry keeps the values
  v = static_cast<Variables*>(alloc_static(sizeof(Variables)));
  std::memset(v, 0, sizeof *v);                   // numbers start at 0
  v->name = string_new(0, false);                 // an empty, non-temporary string
  v->a = string_new(0, false);
  v->k = string_new(0, false);
  v->line = string_new(0, false);
}

void numbers() {
  uint32_t statement_mark = temp_count;
  // 10 I% = 1: J% = 2: SWAP I%, J%
  BASIC_STATEMENT(10, v->i = 1);
  BASIC_STATEMENT(10, v->j = 2);
  BASIC_STATEMENT(10, swap_16(&v->i, &v->j));
}

void strings() {
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(20, string_assign(v->a, string_from_cstring("ABCDEF")));
  BASIC_STATEMENT(20, v->n = 7);
// 30 NAME$ = LEFT$(A$, 3) + "-" + STR$(N%)
BASIC_STATEMENT(30, string_assign(v->name, string_concat(string_concat(string_left(v->a, 3),
    string_from_cstring("-")), number_text_int16(v->n))));
}

void statement_check() {
  uint32_t statement_mark = temp_count;
BASIC_STATEMENT(40, v->total = v->total + v->count);  // an ordinary statement
if (BASIC_CONDITION(50, v->total > 100)) { BASIC_STATEMENT(50, v->total = 100); }   // IF TOTAL& > 100 THEN TOTAL& = 100
BASIC_NOTHING_REPEAT(60);   // a line with no action at run time (a jump target)
BASIC_NOTHING_ONCE(60);     // the same, ignoring a request to run it again
}

void control_flow() {
  uint32_t statement_mark = temp_count;
// 70 IF A$ = "Y" THEN PRINT "yes" ELSE PRINT "no"
if (BASIC_CONDITION(70, string_equal(v->a, string_from_cstring("Y")))) {
  BASIC_STATEMENT(70, print_string(string_from_cstring("yes"), true));
} else {
  BASIC_STATEMENT(70, print_string(string_from_cstring("no"), true));
}
// 80 FOR I% = 1 TO 10: TOTAL& = TOTAL& + I%: NEXT
for (BASIC_STATEMENT(80, v->i = 1); v->i <= 10; BASIC_STATEMENT(80, v->i += 1)) {
  BASIC_STATEMENT(80, v->total += v->i);
}
// 100 WHILE X < 5: X = X + 2: WEND
while (BASIC_CONDITION(100, v->x < 5)) {
  BASIC_STATEMENT(100, v->x += 2);
}
// 110 GOTO 200            ...            200 PRINT
goto line_200;
line_200:
  BASIC_NOTHING_REPEAT(200);
}

void subroutines() {
  uint32_t statement_mark = temp_count;
int32_t return_point = 0;          // one per function that has a RETURN
BASIC_GOSUB(20, 1, line_1000);     // 20 GOSUB 1000
BASIC_STATEMENT(30, v->count += 10);   // 30 COUNT% = COUNT% + 10
return;                            // (the end of the routine's caller)
line_1000:                         // 1000 COUNT% = COUNT% + 1
  BASIC_STATEMENT(1000, v->count += 1);
  BASIC_STATEMENT(1010, return_point = gosub_return());   // 1010 RETURN
  switch (return_point) {
    case 1: goto return_point_1;   // every GOSUB of this function
  }
}

void handler_9000() {                    // 9000 PRINT "Error"; ERR; "in line"; ERL
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(9000, v->exact = basic_err() * 1000.0 + basic_erl());
  BASIC_RESUME_NEXT(9010);               // 9010 RESUME NEXT
}

void errors() {
  uint32_t statement_mark = temp_count;
BASIC_STATEMENT(10, on_error_goto(handler_9000));   // 10 ON ERROR GOTO 9000
BASIC_LINE_NUMBER(20);
BASIC_STATEMENT(20, raise_error(53));               // 20 ERROR 53
BASIC_STATEMENT(15, on_error_goto(nullptr));        // 15 ON ERROR GOTO 0
}

void key_routine_500() {                 // 500 PRINT "F1 pressed"
  uint32_t statement_mark = temp_count;
  int32_t return_point = 0;
  BASIC_STATEMENT(500, print_string(string_from_cstring("F1 pressed"), true));
  BASIC_STATEMENT(510, return_point = gosub_return());   // 510 RETURN
  if (return_point == RETURN_TO_EVENT) return;
}

void timer_routine() {                   // 700 COUNT% = COUNT% + 1: RETURN
  uint32_t statement_mark = temp_count;
  int32_t return_point = 0;
  BASIC_STATEMENT(700, v->count += 1);
  BASIC_STATEMENT(710, return_point = gosub_return());
  if (return_point == RETURN_TO_EVENT) return;
}

void events() {
  uint32_t statement_mark = temp_count;
BASIC_STATEMENT(20, on_key_gosub(1, key_routine_500));        // 20 ON KEY(1) GOSUB 500
BASIC_STATEMENT(30, key_switch(1, EVENT_ON));                 // 30 KEY(1) ON
BASIC_STATEMENT(40, on_timer_gosub(0, 0.5, timer_routine));   // 40 ON TIMER(.5) GOSUB 700
BASIC_STATEMENT(50, timer_switch(0, EVENT_ON));               // 50 TIMER ON
  BASIC_STATEMENT(55, timer_switch(0, EVENT_OFF));
}

void printing() {
  uint32_t statement_mark = temp_count;
BASIC_STATEMENT(10, print_string(string_from_cstring("A"), true));    // PRINT "A"
BASIC_STATEMENT(20, print_string(string_from_cstring("A"), false));   // PRINT "A";
BASIC_STATEMENT(30, print_string(string_from_cstring("A"), false); print_zone());   // PRINT "A",
BASIC_STATEMENT(40, print_string(number_text_single(v->price), true));             // PRINT STR$(PRICE!)
BASIC_STATEMENT(50, print_string(empty_string, true));                             // PRINT
}

void print_using_line() {
// 60 PRINT USING "##.## D   axis ###"; P!; X!
BasicString* out = string_new(0, false);
BasicString* picture = string_new(0, false);
string_assign(picture, string_from_cstring("##.## D   axis ###"));
int32_t position = print_using_single(picture, v->p, 0, out);
position = print_using_single(picture, v->x, position, out);
print_using_finish(picture, out, true);     // false after a trailing ";"
}

void input_line() {
// 10 INPUT "Name"; NAME$
print_string(string_from_cstring("Name? "), false);
input_targets[1] = v->name;  input_types[1] = INPUT_STRING;
input_statement(1, true);
// INPUT A%, B!: targets 1 and 2, types 16 and INPUT_FLOAT | 32, count 2.
// LINE INPUT L$: type INPUT_STRING | INPUT_WHOLE_LINE.
// 20 K$ = INKEY$          30 K$ = INPUT$(1)
string_assign(v->k, inkey_string());
string_assign(v->k, input_chars(1, 0, false));
}

void screen_and_graphics() {
  uint32_t statement_mark = temp_count;
BASIC_STATEMENT(10, v->screen = new_image(640, 480, 32, true));   // S& = NEWIMAGE(640, 480, 32)
BASIC_STATEMENT(10, screen_select(v->screen, 0, 0, 0, 0, 0x1));  // SCREEN S&
BASIC_STATEMENT(20, clear_screen(0, 0, 0));                       // CLS
BASIC_STATEMENT(30, locate_cursor(5, 10, 0, 0, 0, 0x3));          // LOCATE 5, 10
BASIC_STATEMENT(40, set_window_title(string_from_cstring("Demo")));   // TITLE "Demo"
BASIC_STATEMENT(50, pset_point(10, 10, 0xFFFF0000u, 0x2));        // PSET (10, 10), red (0x2: colour given)
}

void files() {
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(20, std::memcpy(v->r.name, "ANN ", 4); v->r.points = 42; v->i = 3);
// OPEN "scores.dat" FOR RANDOM AS #1 LEN = 6   (modes: 1 RANDOM, 2 BINARY, 3 INPUT, 4 OUTPUT, 5 APPEND)
BASIC_STATEMENT(30, file_open(string_from_cstring("scores.dat"), 1, 0, 0, 1, 6, true));
// PUT #1, I%, R   and   GET #1, I%, S   (R and S records of a TYPE: packed C++ structs)
BASIC_STATEMENT(40, file_put_bytes(1, v->i, ByteSpan{&v->r, sizeof v->r}, true));
BASIC_STATEMENT(50, file_get_bytes(1, v->i, ByteSpan{&v->s, sizeof v->s}, true));
BASIC_STATEMENT(60, file_close(1, true));                                          // CLOSE #1
// OPEN "notes.txt" FOR OUTPUT AS #2: PRINT #2, "text": CLOSE #2
BASIC_STATEMENT(70, file_open(string_from_cstring("notes.txt"), 4, 0, 0, 2, 0, false));
BASIC_STATEMENT(70, file_print(2, string_from_cstring("text"), false, false, true));
BASIC_STATEMENT(70, file_close(2, true));
// OPEN "notes.txt" FOR INPUT AS #2: WHILE NOT EOF(2): LINE INPUT #2, L$: WEND: CLOSE #2
BASIC_STATEMENT(80, file_open(string_from_cstring("notes.txt"), 3, 0, 0, 2, 0, false));
while (BASIC_CONDITION(90, !file_eof(2))) {
  BASIC_STATEMENT(90, file_line_input(2, v->line));
}
BASIC_STATEMENT(100, file_close(2, true));
}

std::string text_of(const BasicString* s) { return std::string(reinterpret_cast<const char*>(s->data), s->length); }

// Arrays, DATA and READ, WRITE #: variables of their own.
#pragma pack(push, 1)
struct Person {  // TYPE Person: name AS STRING * 6, age AS INTEGER
  char name[6];
  int16_t age;
};
#pragma pack(pop)
struct LibraryVariables {
  BasicArray a, names, people, b, m;
  int16_t i, n;
  double x;
  BasicString* s;
};
LibraryVariables* library = nullptr;

std::string library_forms() {
  uint32_t statement_mark = temp_count;
  library = static_cast<LibraryVariables*>(alloc_static(sizeof(LibraryVariables)));
  std::memset(library, 0, sizeof *library);
  library->s = string_new(0, false);
  LibraryVariables* v = library;
  BASIC_STATEMENT(10, v->i = 3; v->n = 4);
  BASIC_STATEMENT(10, array_dim(&v->m, sizeof(float), ARRAY_BYTES, false, {0, 2, 5, 9}));
// DIM A%(1 TO 10), N$(5), P(3) AS Person       (Person: a packed struct)
array_dim(&v->a, sizeof(int16_t), ARRAY_BYTES, false, {1, 10});
array_dim(&v->names, 0, ARRAY_STRINGS, false, {0, 5});
array_dim(&v->people, sizeof(Person), ARRAY_BYTES, false, {0, 3});
// A%(I%) = A%(I%) + 1        N$(2) = "X"        P(1).AGE = 30
array_at<int16_t>(&v->a, v->i) = add_int16(array_at<int16_t>(&v->a, v->i), 1);
string_assign(array_at<BasicString*>(&v->names, 2), string_from_cstring("X"));
array_at<Person>(&v->people, 1).age = 30;
// REDIM B!(N), REDIM PRESERVE B!(N), UBOUND(B!), LBOUND(M, 2), ERASE B!
array_redim(&v->b, sizeof(float), ARRAY_BYTES, false, {0, v->n});
array_redim(&v->b, sizeof(float), ARRAY_BYTES, true, {0, v->n});
array_ubound(&v->b, 1);   array_lbound(&v->m, 2);   array_erase(&v->b);
  std::string result = std::to_string(array_at<int16_t>(&v->a, 3)) + " " +
                       std::to_string(array_at<Person>(&v->people, 1).age) + " " +
                       std::to_string(array_lbound(&v->m, 2));
// 100 DATA 12, "A, B", 1.5D3
static const DataItem program_data[] = {{100, "12", 2, 0}, {100, "A, B", 4, 1}, {100, "1.5D3", 5, 0}};
data_table_set(program_data, 3);
BASIC_STATEMENT(110, v->n = data_read_integer(); data_read_string(v->s); v->x = data_read_double());
BASIC_STATEMENT(120, data_restore(100, true));   // RESTORE 100 (a label: its line)
  result += " " + std::to_string(v->n) + " " + text_of(v->s) + " " + std::to_string(static_cast<int>(v->x));
  BASIC_STATEMENT(130, file_open(string_from_cstring("write.txt"), 4, 0, 0, 1, 0, false));
  BASIC_STATEMENT(130, string_assign(v->s, string_from_cstring("text")));
  {
    // WRITE's own A$ and N%.
    struct {
      BasicString* a;
      int16_t n;
    } written{v->s, 12};
    auto* v = &written;
// WRITE #1, A$, N%        (writes "text",12 and CR LF)
file_write_item(1, string_write_form(v->a), false);
file_write_item(1, number_write_integer(v->n), true);
  }
  BASIC_STATEMENT(140, file_close(1, true));
  BASIC_STATEMENT(150, file_open(string_from_cstring("write.txt"), 3, 0, 0, 1, 0, false));
  BASIC_STATEMENT(150, file_line_input(1, v->s));
  BASIC_STATEMENT(150, file_close(1, true));
  return result + " " + text_of(v->s);
}

void program() {
  program_prologue();
  variables_init();
  uint32_t statement_mark = temp_count;
  BASIC_RESUME_TARGETS {
    case 0: break;            // the first pass
    case 100: goto line_100;  // every line that some RESUME names
  }
  numbers();
  std::printf("swap %d %d\n", v->i, v->j);
  strings();
  std::printf("name %s\n", text_of(v->name).c_str());
  control_flow();
  subroutines();
  statement_check();
  errors();
  events();
  printing();
  BASIC_STATEMENT(60, v->p = 1.5f);
  BASIC_STATEMENT(60, print_using_line());
  for (const char* typed = "Ann\rKL"; *typed != 0; ++typed) key_buffer_put(static_cast<uint8_t>(*typed), 0);
  BASIC_STATEMENT(10, input_line());
  screen_and_graphics();
  files();
  std::printf("library %s\n", library_forms().c_str());
line_100:
  std::printf("total %d count %d x %g\nerr-erl %g\ninput %s %s\nrecord %.4s %d\nline %s\n", v->total, v->count,
              v->x, v->exact, text_of(v->name).c_str(), text_of(v->k).c_str(), v->s.name, v->s.points,
              text_of(v->line).c_str());
  std::fflush(stdout);
  BASIC_STATEMENT(140, end_requested.store(1); program_thread_finish());   // 140 SYSTEM
}

}  // namespace

int main(int argc, char** argv) { return runtime_main(argc, argv, program); }
