// files.bas (the file beside this one, without the line numbers), translated
// statement by statement:
//
//   10 TYPE Score: Player AS INTEGER: Points AS LONG: END TYPE
//   20 DIM R AS Score: TITLE "Files"
//   30 OPEN "scores.dat" FOR RANDOM AS #1 LEN = 6
//   40 FOR I% = 1 TO 5: R.Player = I%: R.Points = I% * I% * 125: PUT #1, I%, R: NEXT
//   50 CLOSE #1
//   60 OPEN "scores.dat" FOR RANDOM AS #1 LEN = 6
//   70 FOR I% = 5 TO 1 STEP -1: GET #1, I%, R
//   80 PRINT USING "Record # holds player # with ##,### points"; I%; R.Player; R.Points: NEXT
//   90 PRINT "The file holds"; LOF(1); "bytes.": CLOSE #1
//  100 OPEN "notes.txt" FOR OUTPUT AS #2: PRINT #2, "Written with PRINT #": PRINT #2, "and read back": CLOSE #2
//  110 OPEN "notes.txt" FOR INPUT AS #2
//  120 WHILE NOT EOF(2): LINE INPUT #2, L$: PRINT L$: WEND
//  130 CLOSE #2: KILL "scores.dat": KILL "notes.txt"
//  140 END
#include <basicrt.h>

#include <cstring>

using namespace basicrt;

namespace {
constexpr int32_t OPEN_RANDOM = 1, OPEN_INPUT = 3, OPEN_OUTPUT = 4;

#pragma pack(push, 1)
struct Score {  // TYPE Score: 6 bytes, as BASIC lays it out
  int16_t player;
  int32_t points;
};
#pragma pack(pop)

struct Variables {
  Score r;            // R
  int16_t i;          // I%
  BasicString* line;  // L$
};
Variables* v = nullptr;

void variables_init() {
  if (v != nullptr) return;
  v = static_cast<Variables*>(alloc_static(sizeof(Variables)));
  std::memset(v, 0, sizeof *v);
  v->line = string_new(0, false);
}

BasicString* literal(const char* text) { return string_from_cstring(text); }

// PRINT USING picture; a; b; c (three integers)
void print_using_three(const char* picture_text, int64_t a, int64_t b, int64_t c) {
  BasicString* out = string_new(0, false);
  BasicString* picture = string_new(0, false);
  string_assign(picture, literal(picture_text));
  int32_t position = print_using_int64(picture, a, 0, out);
  position = print_using_int64(picture, b, position, out);
  print_using_int64(picture, c, position, out);
  print_using_finish(picture, out, true);
}

// PRINT "text"; number; "text"
void print_bytes(int64_t bytes) {
  print_string(literal("The file holds"), false);
  print_string(number_text_int64(bytes), false);
  print_string(literal(" bytes."), true);
}

void files() {
  program_prologue();
  variables_init();
  uint32_t statement_mark = temp_count;

  BASIC_STATEMENT(20, set_window_title(literal("Files")));
  BASIC_STATEMENT(30, file_open(literal("scores.dat"), OPEN_RANDOM, 0, 0, 1, sizeof(Score), true));
  for (BASIC_STATEMENT(40, v->i = 1); v->i <= 5; BASIC_STATEMENT(40, v->i += 1)) {
    BASIC_STATEMENT(40, v->r.player = v->i);
    BASIC_STATEMENT(40, v->r.points = v->i * v->i * 125);
    BASIC_STATEMENT(40, file_put_bytes(1, v->i, ByteSpan{&v->r, sizeof v->r}, true));
  }
  BASIC_STATEMENT(50, file_close(1, true));
  BASIC_STATEMENT(60, file_open(literal("scores.dat"), OPEN_RANDOM, 0, 0, 1, sizeof(Score), true));
  for (BASIC_STATEMENT(70, v->i = 5); v->i >= 1; BASIC_STATEMENT(80, v->i -= 1)) {
    BASIC_STATEMENT(70, file_get_bytes(1, v->i, ByteSpan{&v->r, sizeof v->r}, true));
    BASIC_STATEMENT(80, print_using_three("Record # holds player # with ##,### points", v->i, v->r.player,
                                          v->r.points));
  }
  BASIC_STATEMENT(90, print_bytes(file_lof(1)));
  BASIC_STATEMENT(90, file_close(1, true));
  BASIC_STATEMENT(100, file_open(literal("notes.txt"), OPEN_OUTPUT, 0, 0, 2, 0, false));
  BASIC_STATEMENT(100, file_print(2, literal("Written with PRINT #"), false, false, true));
  BASIC_STATEMENT(100, file_print(2, literal("and read back"), false, false, true));
  BASIC_STATEMENT(100, file_close(2, true));
  BASIC_STATEMENT(110, file_open(literal("notes.txt"), OPEN_INPUT, 0, 0, 2, 0, false));
  while (BASIC_CONDITION(120, !file_eof(2))) {
    BASIC_STATEMENT(120, file_line_input(2, v->line));
    BASIC_STATEMENT(120, print_string(v->line, true));
  }
  BASIC_STATEMENT(130, file_close(2, true));
  BASIC_STATEMENT(130, kill_files(literal("scores.dat")));
  BASIC_STATEMENT(130, kill_files(literal("notes.txt")));
  BASIC_STATEMENT(140, program_end());
}
}  // namespace

int main(int argc, char** argv) { return runtime_main(argc, argv, files); }
