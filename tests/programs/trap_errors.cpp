// Small translated programs with ON ERROR handlers and GOSUB; the first
// argument names the program, which reports on standard output. Lines carry
// their BASIC source; the numbered ones keep ERL current.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <basicrt.h>

using namespace basicrt::internal;

namespace {
int32_t count = 0;
int32_t depth = 0;
uintptr_t lowest_handler_frame = UINTPTR_MAX;
uintptr_t highest_handler_frame = 0;

void say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

// SYSTEM
void system_statement() {
  end_requested.store(1);
  program_thread_finish();
}

// 900 PRINT "handled"; ERR; ERL
// 910 RESUME NEXT
void handler_resume_next() {
  uint32_t statement_mark = temp_count;
  BASIC_LINE_NUMBER(900);
  BASIC_STATEMENT(900, std::printf("handled %d %g\n", basic_err(), basic_erl()));
  BASIC_LINE_NUMBER(910);
  BASIC_RESUME_NEXT(910);
}

// 10 ON ERROR GOTO 900
// 20 ERROR 5: ERROR 6
// 30 PRINT "after"
// 40 SYSTEM
void resume_next_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_LINE_NUMBER(10);
  BASIC_STATEMENT(10, on_error_goto(handler_resume_next));
  BASIC_LINE_NUMBER(20);
  BASIC_STATEMENT(20, raise_error(5));
  BASIC_STATEMENT(20, raise_error(6));
  BASIC_LINE_NUMBER(30);
  BASIC_STATEMENT(30, say("after"));
  BASIC_STATEMENT(40, system_statement());
}

// The same program without line numbers: ERL stays 0.
void unnumbered_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(1, on_error_goto(handler_resume_next));
  BASIC_STATEMENT(2, raise_error(52));
  BASIC_STATEMENT(3, say("after"));
  BASIC_STATEMENT(4, system_statement());
}

// 900 PRINT "retry"; ERL
// 910 RESUME
void handler_retry() {
  uint32_t statement_mark = temp_count;
  BASIC_LINE_NUMBER(900);
  BASIC_STATEMENT(900, std::printf("retry %g\n", basic_erl()));
  BASIC_LINE_NUMBER(910);
  BASIC_RESUME(910);
}

// 10 ON ERROR GOTO 900
// 20 T = T + 1: IF T < 3 THEN ERROR 6
// 30 PRINT "tries"; T
void resume_retry_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_LINE_NUMBER(10);
  BASIC_STATEMENT(10, on_error_goto(handler_retry));
  BASIC_LINE_NUMBER(20);
  BASIC_STATEMENT(20, count += 1; if (count < 3) raise_error(6));
  BASIC_LINE_NUMBER(30);
  BASIC_STATEMENT(30, std::printf("tries %d\n", count));
  BASIC_STATEMENT(40, system_statement());
}

// 900 RESUME 100
void handler_resume_line() {
  uint32_t statement_mark = temp_count;
  BASIC_RESUME_LINE(900, 100);
}

// 10 ON ERROR GOTO 900
// 20 GOSUB 200
// 30 PRINT "not reached"
// 100 PRINT "at 100"; depth of the return stack
// 110 SYSTEM
// 200 ERROR 7
void resume_line_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_RESUME_TARGETS {
    case 0:
      break;
    case 100:
      goto line_100;
  }
  BASIC_STATEMENT(10, on_error_goto(handler_resume_line));
  BASIC_GOSUB(20, 1, line_200);
  BASIC_STATEMENT(30, say("not reached"));
line_100:
  BASIC_STATEMENT(100, std::printf("at 100 with %u frame\n", return_stack_depth));
  BASIC_STATEMENT(110, system_statement());
line_200:
  BASIC_STATEMENT(200, raise_error(7));
  BASIC_STATEMENT(210, say("not reached either"));
}

// 900 ERROR 6
// 910 PRINT "handler goes on"
// 920 RESUME NEXT
void handler_with_error() {
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(900, raise_error(6));
  BASIC_STATEMENT(910, say("handler goes on"));
  BASIC_RESUME_NEXT(920);
}

// 900 PRINT "handled"
void handler_without_resume() {
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(900, say("handled"));
}

// 900 ON ERROR GOTO 0
void handler_giving_up() {
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(900, on_error_goto(nullptr));
}

ErrorHandler chosen_handler = nullptr;

// 10 ON ERROR GOTO 900
// 20 ERROR 5
// 30 PRINT "after"
void handled_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(10, on_error_goto(chosen_handler));
  BASIC_STATEMENT(20, raise_error(5));
  BASIC_STATEMENT(30, say("after"));
  BASIC_STATEMENT(40, system_statement());
}

// 10 ON ERROR GOTO 900
// 20 ERROR 305   (a memory-block error: never trapped)
void critical_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(10, on_error_goto(handler_resume_next));
  BASIC_STATEMENT(20, raise_error(305));
  BASIC_STATEMENT(30, say("after"));
}

// RESUME NEXT without an error, then RETURN without GOSUB.
void wrong_state_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  int32_t return_point = 0;
  BASIC_STATEMENT(50, resume_next());
  BASIC_STATEMENT(60, return_point = gosub_return());
  switch (return_point) {
    case RETURN_TO_EVENT:
      return;
  }
  BASIC_STATEMENT(70, say("after"));
  BASIC_STATEMENT(80, system_statement());
}

// An error to go to a handler that the program flags without a routine.
void flag_without_handler_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(10, error_state.handler_set = 1);
  BASIC_STATEMENT(20, raise_error(5));
  BASIC_STATEMENT(30, say("after"));
}

// 900 C = C + 1 (and where the handler's frame lies)
// 910 RESUME NEXT
void handler_counting() {
  uint32_t statement_mark = temp_count;
  volatile char frame_probe = 0;
  auto here = reinterpret_cast<uintptr_t>(&frame_probe);
  if (here < lowest_handler_frame) lowest_handler_frame = here;
  if (here > highest_handler_frame) highest_handler_frame = here;
  BASIC_STATEMENT(900, count += 1);
  BASIC_RESUME_NEXT(910);
}

// 10 ON ERROR GOTO 900
// 20 FOR I = 1 TO 1000000: ERROR 5: NEXT
// 30 PRINT C
void million_errors_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(10, on_error_goto(handler_counting));
  for (int32_t i = 1; i <= 1000000; ++i) BASIC_STATEMENT(20, raise_error(5));
  BASIC_STATEMENT(30, std::printf("trapped %d spread %lu\n", count,
                                  static_cast<unsigned long>(highest_handler_frame - lowest_handler_frame)));
  BASIC_STATEMENT(40, system_statement());
}

// 10 GOSUB 100
// 20 PRINT D; stack size and depth
// 30 SYSTEM
// 100 D = D + 1: IF D < 100000 THEN GOSUB 100
// 110 RETURN
void deep_gosub_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  int32_t return_point = 0;
  uint64_t deepest_bytes = 0;
  BASIC_GOSUB(10, 1, line_100);
  BASIC_STATEMENT(20, std::printf("depth %d grew to %lu now %u\n", depth, static_cast<unsigned long>(deepest_bytes),
                                  return_stack_depth));
  BASIC_STATEMENT(30, system_statement());
line_100:
  BASIC_STATEMENT(100, depth += 1; deepest_bytes = return_stack_bytes);
  if (BASIC_CONDITION(100, depth < 100000)) {
    BASIC_GOSUB(100, 2, line_100);
  }
  BASIC_STATEMENT(110, return_point = gosub_return());
  switch (return_point) {
    case 1:
      goto return_point_1;
    case 2:
      goto return_point_2;
  }
}

// 100 GOSUB 100   (without end)
void endless_gosub_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
line_100:
  BASIC_GOSUB(100, 1, line_100);
  say("not reached");
}

struct Program {
  const char* name;
  ProgramEntry entry;
  ErrorHandler handler;
};
const Program PROGRAMS[] = {
    {"resume-next", resume_next_program, nullptr},
    {"unnumbered", unnumbered_program, nullptr},
    {"resume-retry", resume_retry_program, nullptr},
    {"resume-line", resume_line_program, nullptr},
    {"error-in-handler", handled_program, handler_with_error},
    {"no-resume", handled_program, handler_without_resume},
    {"handler-gives-up", handled_program, handler_giving_up},
    {"critical", critical_program, nullptr},
    {"wrong-state", wrong_state_program, nullptr},
    {"flag-without-handler", flag_without_handler_program, nullptr},
    {"million-errors", million_errors_program, nullptr},
    {"deep-gosub", deep_gosub_program, nullptr},
    {"endless-gosub", endless_gosub_program, nullptr},
};
}  // namespace

int main(int argc, char** argv) {
  const char* name = argc > 1 ? argv[1] : "";
  for (const Program& program : PROGRAMS) {
    if (std::strcmp(program.name, name) != 0) continue;
    chosen_handler = program.handler;
    return runtime_main(argc, argv, program.entry);
  }
  std::fprintf(stderr, "no program %s\n", name);
  return 2;
}
