// Small translated programs with ON TIMER and ON KEY event routines; the first
// argument names the program, which reports on standard output.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <basicrt.h>

using namespace basicrt::internal;

namespace {
int32_t fires = 0;
double armed_at = 0;
double first_delay = -1;
int32_t fires_when_off = 0;

void say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

// SYSTEM
void system_statement() {
  end_requested.store(1);
  program_thread_finish();
}

double now() { return timer_seconds(0.001, true); }

// 500 F = F + 1: IF F = 1 THEN D = TIMER(.001) - A
// 510 RETURN
void timer_routine() {
  uint32_t statement_mark = temp_count;
  int32_t return_point = 0;
  BASIC_STATEMENT(500, fires += 1);
  if (BASIC_CONDITION(500, fires == 1)) BASIC_STATEMENT(500, first_delay = now() - armed_at);
  BASIC_STATEMENT(510, return_point = gosub_return());
  if (return_point == RETURN_TO_EVENT) return;
}

// 10 ON TIMER(.2) GOSUB 500
// 20 TIMER ON: A = TIMER(.001)
// 30 WHILE TIMER(.001) - A < 1.1: WEND
// 40 TIMER OFF: G = F
// 50 WHILE TIMER(.001) - A < 1.6: WEND
// 60 PRINT D; F; G
void timer_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  // Nothing is armed yet: the timer thread sleeps until ON TIMER wakes it.
  SDL_Delay(100);
  double arming_from = now();
  BASIC_STATEMENT(10, on_timer_gosub(0, 0.2, timer_routine));
  BASIC_STATEMENT(20, timer_switch(0, EVENT_ON); armed_at = now());
  double arming = armed_at - arming_from;
  while (BASIC_CONDITION(30, now() - armed_at < 1.1)) BASIC_NOTHING_REPEAT(30);
  BASIC_STATEMENT(40, timer_switch(0, EVENT_OFF); fires_when_off = fires);
  while (BASIC_CONDITION(50, now() - armed_at < 1.6)) BASIC_NOTHING_REPEAT(50);
  BASIC_STATEMENT(60, std::printf("first %.3f fires %d then %d arming %.3f\n", first_delay, fires_when_off, fires, arming));
  BASIC_STATEMENT(70, system_statement());
}

// 500 F = F + 1: SLEEP for half a second
// 510 RETURN
void slow_routine() {
  uint32_t statement_mark = temp_count;
  int32_t return_point = 0;
  BASIC_STATEMENT(500, fires += 1);
  BASIC_STATEMENT(505, SDL_Delay(500));
  BASIC_STATEMENT(510, return_point = gosub_return());
  if (return_point == RETURN_TO_EVENT) return;
}

// A routine slower than its timer's interval: 0.1 s interval, 0.5 s routine,
// for 1.3 s.
void slow_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(10, on_timer_gosub(0, 0.1, slow_routine));
  BASIC_STATEMENT(20, timer_switch(0, EVENT_ON); armed_at = now());
  while (BASIC_CONDITION(30, now() - armed_at < 1.3)) BASIC_NOTHING_REPEAT(30);
  BASIC_STATEMENT(40, timer_switch(0, EVENT_OFF));
  BASIC_STATEMENT(60, std::printf("fires %d\n", fires));
  BASIC_STATEMENT(70, system_statement());
}

// 500 F = F + 1: IF F = 1 THEN ERROR 5
// 510 RETURN
void failing_routine() {
  uint32_t statement_mark = temp_count;
  int32_t return_point = 0;
  BASIC_STATEMENT(500, fires += 1; if (fires == 1) raise_error(5));
  BASIC_STATEMENT(510, return_point = gosub_return());
  if (return_point == RETURN_TO_EVENT) return;
}

// 900 RESUME 100
void handler_resume_100() {
  uint32_t statement_mark = temp_count;
  BASIC_RESUME_LINE(900, 100);
}

// An error in a timer routine handled with RESUME 100: the routine is left
// for good and the timer fires again.
//  10 ON ERROR GOTO 900: ON TIMER(.05) GOSUB 500: TIMER ON
//  20 GOTO 20
// 100 IF F < 3 THEN GOTO 100
// 110 PRINT F; the return stack's depth
void resume_from_routine_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_RESUME_TARGETS {
    case 0:
      break;
    case 100:
      goto line_100;
  }
  BASIC_STATEMENT(10, on_error_goto(handler_resume_100));
  BASIC_STATEMENT(10, on_timer_gosub(0, 0.05, failing_routine));
  BASIC_STATEMENT(10, timer_switch(0, EVENT_ON));
line_20:
  BASIC_NOTHING_REPEAT(20);
  goto line_20;
line_100:
  if (BASIC_CONDITION(100, fires < 3)) goto line_100;
  BASIC_STATEMENT(110, std::printf("fires %d depth %u\n", fires, return_stack_depth));
  BASIC_STATEMENT(120, system_statement());
}

// 500 F = F + 1: IF F = 1 THEN ERROR 5
// 505 PRINT "routine goes on"; F
// 510 RETURN
void routine_going_on() {
  uint32_t statement_mark = temp_count;
  int32_t return_point = 0;
  BASIC_STATEMENT(500, fires += 1; if (fires == 1) raise_error(5));
  BASIC_STATEMENT(505, std::printf("routine goes on %d\n", fires));
  BASIC_STATEMENT(510, return_point = gosub_return());
  if (return_point == RETURN_TO_EVENT) return;
}

// 900 PRINT "handled"; ERR: RESUME NEXT
void handler_resume_next() {
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(900, std::printf("handled %d\n", basic_err()));
  BASIC_RESUME_NEXT(900);
}

// An error in a timer routine handled with RESUME NEXT: the routine goes on
// after its failing statement, and its RETURN comes back to the main program.
//  10 ON ERROR GOTO 900: ON TIMER(.05) GOSUB 500: TIMER ON
//  20 IF F < 2 THEN GOTO 20
//  30 TIMER OFF: PRINT "back"; the return stack's depth
void resume_next_in_routine_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(10, on_error_goto(handler_resume_next));
  BASIC_STATEMENT(10, on_timer_gosub(0, 0.05, routine_going_on));
  BASIC_STATEMENT(10, timer_switch(0, EVENT_ON));
line_20:
  if (BASIC_CONDITION(20, fires < 2)) goto line_20;
  BASIC_STATEMENT(30, timer_switch(0, EVENT_OFF));
  BASIC_STATEMENT(30, std::printf("back with %u frames\n", return_stack_depth));
  BASIC_STATEMENT(40, system_statement());
}

// 600 F = F + 1
// 610 RETURN
void key_routine() {
  uint32_t statement_mark = temp_count;
  int32_t return_point = 0;
  BASIC_STATEMENT(600, fires += 1);
  BASIC_STATEMENT(610, return_point = gosub_return());
  if (return_point == RETURN_TO_EVENT) return;
}

// 10 ON KEY(1) GOSUB 600: KEY(1) ON
// 20 PRINT "ready" (on the screen and on standard output)
// 30 IF F = 0 THEN GOTO 30
// 40 PRINT "F1 trapped"; and what the key buffer holds
void key_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(1, set_window_title(string_from_cstring("Key Events")));
  BASIC_STATEMENT(10, on_key_gosub(1, key_routine));
  BASIC_STATEMENT(10, key_switch(1, EVENT_ON));
  BASIC_STATEMENT(20, print_string(string_from_cstring("ready"), true));
  BASIC_STATEMENT(20, say("ready"));
line_30:
  BASIC_STATEMENT(30, SDL_Delay(5));
  if (BASIC_CONDITION(30, fires == 0)) goto line_30;
  BASIC_STATEMENT(40, std::printf("F1 trapped %d, %d keys in the buffer\n", fires, key_buffer_count()));
  BASIC_STATEMENT(50, system_statement());
}

// 700 F = F + 1
// 710 RETURN
void tick_routine() {
  uint32_t statement_mark = temp_count;
  int32_t return_point = 0;
  BASIC_STATEMENT(700, fires += 1);
  BASIC_STATEMENT(710, return_point = gosub_return());
  if (return_point == RETURN_TO_EVENT) return;
}

// 950 RESUME NEXT
void quiet_handler() {
  uint32_t statement_mark = temp_count;
  BASIC_RESUME_NEXT(950);
}

// A timer whose event waits while an error is handled keeps firing.
//  10 ON ERROR GOTO 950: ON TIMER(.05) GOSUB 700: TIMER ON
//  20 FOR R = 1 TO 5
//  30   SLEEP .1: ERROR 5   ' the timer's event comes with the error
//  40   G = F: A = TIMER(.001)
//  50   WHILE TIMER(.001) - A < .5: WEND
//  60   PRINT F - G;
//  70 NEXT
void timer_after_errors_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  int32_t round = 0, before = 0;
  BASIC_STATEMENT(10, on_error_goto(quiet_handler));
  BASIC_STATEMENT(10, on_timer_gosub(0, 0.05, tick_routine));
  BASIC_STATEMENT(10, timer_switch(0, EVENT_ON));
  for (round = 1; round <= 5; ++round) {
    BASIC_STATEMENT(30, SDL_Delay(100); raise_error(5));
    BASIC_STATEMENT(40, before = fires; armed_at = now());
    while (BASIC_CONDITION(50, now() - armed_at < 0.5)) BASIC_NOTHING_REPEAT(50);
    BASIC_STATEMENT(60, std::printf("%d ", fires - before));
  }
  BASIC_STATEMENT(80, say(""));
  BASIC_STATEMENT(90, system_statement());
}

struct Program {
  const char* name;
  ProgramEntry entry;
};
const Program PROGRAMS[] = {
    {"timer", timer_program},
    {"slow-routine", slow_program},
    {"resume-from-routine", resume_from_routine_program},
    {"resume-next-in-routine", resume_next_in_routine_program},
    {"key", key_program},
    {"timer-after-errors", timer_after_errors_program},
};
}  // namespace

int main(int argc, char** argv) {
  const char* name = argc > 1 ? argv[1] : "";
  for (const Program& program : PROGRAMS) {
    if (std::strcmp(program.name, name) == 0) return runtime_main(argc, argv, program.entry);
  }
  std::fprintf(stderr, "no program %s\n", name);
  return 2;
}
