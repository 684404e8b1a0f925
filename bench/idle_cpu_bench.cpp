// Processor use of a whole program that waits: the main loop, the timer
// thread and a program thread waiting in short sleeps, as a program waiting
// for a key does. Prints the share of one core used over the measured seconds.
//   idle_cpu_bench [seconds]      (run with SDL_VIDEODRIVER=dummy or a display)

#include <cstdio>
#include <cstdlib>

#include "bench/bench_support.h"
#include "runtime/core/statement_check.h"
#include "runtime/machine/runtime_main.h"

using namespace basicrt::internal;

namespace {
double seconds = 10;

void waiting_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  SDL_Delay(500);  // let start-up settle
  double cpu_start = own_cpu_seconds();
  Uint32 start = SDL_GetTicks();
  while (SDL_GetTicks() - start < seconds * 1000) {
    BASIC_STATEMENT(10, SDL_Delay(10));
  }
  double used = own_cpu_seconds() - cpu_start;
  double wall = (SDL_GetTicks() - start) * 0.001;
  std::printf("idle process: %.3f s of processor time in %.1f s = %.2f%% of one core (target < 2%%)\n", used, wall,
              100.0 * used / wall);
  std::fflush(stdout);
  end_requested.store(1);
  program_thread_finish();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) seconds = std::atof(argv[1]);
  return runtime_main(argc, argv, waiting_program);
}
