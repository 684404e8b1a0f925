// The program thread's life: the translated program's entry, the prologue it
// runs first, its parking when the program is over, and ending the process.
// The error path and the start-up both build on this; what lies above the
// ground (the files' write-out and closing, the chain restore) it reaches
// through upper_services.h.
#pragma once
#include <atomic>
#include <cstdint>

namespace basicrt::internal {

// The translated program's entry: its prologue and statements.
using ProgramEntry = void (*)();
extern ProgramEntry program_entry;

// Prologue every translated program runs first on its thread.
void program_prologue();

// Whether the calling thread is the program thread (known once its prologue ran).
bool on_program_thread();

// Ends the program thread: writes out and closes its files, then parks it
// until the main thread stops it. Never returns.
[[noreturn]] void program_thread_finish();

// Ends the run after the display was lost, on the thread that noticed it:
// the program thread is stopped and writes out its files (waited for a
// while), then the process ends with EXIT_DISPLAY_LOST, or EXIT_WRITE_FAILED
// when text could not be saved. Never returns.
[[noreturn]] void end_after_display_loss();

// Set when another thread ends the process: the program thread's next
// statement check hands over its files (written out) and parks.
extern std::atomic<uint8_t> files_hand_over;

// Ends the process at once with the given status, from any thread: the
// streams are flushed and the process leaves without running exit handlers
// under a live display.
[[noreturn]] void end_process(int status);

}  // namespace basicrt::internal
