// A small translated program with ON TIMER 1 s. Its first argument is the
// moment of arming, in milliseconds of the runtime's clock. It waits for the
// first event, then runs one statement that keeps the program busy for 3.5 s
// (events cannot be dispatched meanwhile), then takes events for 1.6 s more.
// It reports each event's time after arming ("event:<ms>") and the end of
// the busy statement ("busy-end:<ms>").
#include <cstdio>
#include <cstdlib>

#include <basicrt.h>

using namespace basicrt::internal;

namespace {
uint32_t arm_at = 0;
uint32_t armed_at = 0;
uint32_t busy_end = 0;
int32_t events_seen = 0;

uint32_t since_arming() { return SDL_GetTicks() - armed_at; }

void timer_routine(uint32_t, int64_t) {
  std::printf("event:%u\n", since_arming());
  std::fflush(stdout);
  ++events_seen;
}

void timer_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(10, event_dispatch = timer_routine);
  while (BASIC_CONDITION(20, SDL_GetTicks() < arm_at)) BASIC_STATEMENT(21, SDL_Delay(1));
  BASIC_STATEMENT(30, armed_at = SDL_GetTicks(); on_timer(0, 1.0, 1, 0));
  BASIC_STATEMENT(40, timer_switch(0, TIMER_STATE_ON));
  while (BASIC_CONDITION(50, events_seen == 0)) BASIC_STATEMENT(51, SDL_Delay(1));
  BASIC_STATEMENT(60, SDL_Delay(3500));
  BASIC_STATEMENT(61, busy_end = since_arming(); std::printf("busy-end:%u\n", busy_end));
  while (BASIC_CONDITION(70, since_arming() < busy_end + 1600)) BASIC_STATEMENT(71, SDL_Delay(1));
  BASIC_STATEMENT(80, std::fflush(stdout));
  end_requested.store(1);
  program_thread_finish();
}
}  // namespace

int main(int argc, char** argv) {
  arm_at = argc > 1 ? static_cast<uint32_t>(std::atoi(argv[1])) : 0;
  return runtime_main(argc, argv, timer_program);
}
