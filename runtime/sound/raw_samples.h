// The raw sample stream: a program pushes sample values into a growing ring
// that the mixer drains in real time through its music hook.
#pragma once
#include <cstdint>

namespace basicrt::internal {

extern uint8_t* raw_buffer;
extern uint32_t raw_size;    // bytes, a power of two; 0 = no ring
extern uint32_t raw_write;   // end of the samples the hook may play
extern uint32_t raw_fill;    // where the program writes next
extern uint32_t raw_read;
extern uint32_t raw_queued;  // published bytes not yet played
extern uint8_t raw_active;   // the hook is installed

// The largest the ring may grow to; pushing beyond it is critical error 257.
constexpr uint32_t MAX_RAW_BYTES = uint32_t{1} << 28;

// Appends one frame (values -1..1; right_given false: the left value twice).
void raw_sample_out(double left, double right, bool right_given);
// Seconds of samples not yet played; 0 while the stream is idle.
double raw_queued_seconds();

}  // namespace basicrt::internal
