// Process entry, the three threads and the ordered shutdown.
#pragma once
#include <cstdint>

// The translated program's entry: its prologue and statements.
using ProgramEntry = void (*)();
extern ProgramEntry program_entry;

// Prepares the BASIC machine, starts the program and timer threads on the
// given program and runs the main loop until shutdown. Returns only when a
// thread cannot be created.
int runtime_main(int argc, char** argv, ProgramEntry program);

// Ends the program thread: parks it until the main thread stops it. Never returns.
[[noreturn]] void program_thread_finish();

// Prologue every translated program runs first on its thread.
void program_prologue();

void timer_thread_run();
void main_loop();
[[noreturn]] void shutdown_and_exit();

// Ends the process from any thread with the given status: from the program
// thread the main thread does the exit; elsewhere the streams are flushed and
// the process leaves without running exit handlers under a live display.
[[noreturn]] void end_process(int status);

// Suspension handshakes used by operations that change what the main loop or
// the timer thread reads.
void suspend_main_loop();
void resume_main_loop();
void suspend_timer_thread();
void resume_timer_thread();
