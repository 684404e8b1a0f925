// Services of the layers above the ground that the ground must call: the
// files are written out and closed at the program thread's waits and ends,
// and a chained program takes over its predecessor's state in its prologue.
// The ground cannot include those layers: each service does nothing until
// the machine connects it at the start of the run (runtime_main).
#pragma once

namespace basicrt::internal {

// Writes out every file's waiting text (before the program thread waits);
// false when a write failed (kept for error 75 at the next statement check).
extern bool (*write_out_service)();
// The statement check's write-out: writes out when due, raises error 75 for
// a write that failed since the last check.
extern void (*write_out_check_service)();
// At an end of the run: writes out and closes every file (a failure is
// reported, in a box when `dialog` is set).
extern void (*close_files_at_end_service)(bool dialog);
// At an abort: closes every file at once.
extern void (*close_files_at_abort_service)();
// In the prologue: a chained program restores the state CHAIN left for it.
extern void (*chain_receive_service)();

}  // namespace basicrt::internal
