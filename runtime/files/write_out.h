// Text that PRINT # leaves in a file's buffer reaches the system soon: the
// program thread writes it out in its statement checks once it has waited
// WRITE_OUT_DELAY_MS (the main loop marks it due), before it starts to wait,
// before SHELL and CHAIN start anything, and at every end of the run. A
// write that fails there is error 75 at the next statement check, or, at an
// end of the run, a report and the status EXIT_WRITE_FAILED.
#pragma once
#include <cstdint>

namespace basicrt::internal {

constexpr uint32_t WRITE_OUT_DELAY_MS = 200;

// The device layer: text has started to wait in a buffer.
void write_out_note_pending();
// The main loop, every pass: marks the write-out due (and the statement
// check pending) once text has waited long enough.
void write_out_watch();
// The program thread: writes out every file's waiting text. A write that
// fails is kept for the next statement check (error 75); false then.
bool write_out_files();
// The statement check: writes out when due; raises error 75 for a write that
// failed since the last check.
void write_out_check();
// Before SHELL and CHAIN start anything: writes out; false with error 75
// raised when a write fails.
bool write_out_before_start();
// The program thread, before it waits for something outside the program.
inline void write_out_before_wait() { write_out_files(); }
// At an end of the run, on the thread that uses the files: writes out and
// closes every file and stream. A write that fails is reported, in a box when
// `dialog` is set, else by a line on standard error, and the run ends with
// EXIT_WRITE_FAILED (unless it ends at once with a status of its own).
void close_files_at_end(bool dialog);

}  // namespace basicrt::internal
