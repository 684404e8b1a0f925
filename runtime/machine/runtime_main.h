// Process entry, the main and timer threads and the ordered shutdown.
#pragma once
#include <cstdint>

#include "runtime/core/program_thread.h"

namespace basicrt::internal {

// Prepares the BASIC machine, starts the program and timer threads on the
// given program and runs the main loop. It does not return: the process
// ends from the shutdown (END, the last statement run, No in an error
// dialog, the window closed, SIGTERM), or at once with the status of a
// start-up step that failed (SDL, TrueType, input method, a thread).
int runtime_main(int argc, char** argv, ProgramEntry program);

void timer_thread_run();
void main_loop();
[[noreturn]] void shutdown_and_exit();

}  // namespace basicrt::internal
