// Process entry, the main and timer threads and the ordered shutdown.
#pragma once
#include <cstdint>

#include "runtime/frame/program_thread.h"

// Prepares the BASIC machine, starts the program and timer threads on the
// given program and runs the main loop until shutdown. Returns only when a
// thread cannot be created.
int runtime_main(int argc, char** argv, ProgramEntry program);

void timer_thread_run();
void main_loop();
[[noreturn]] void shutdown_and_exit();
