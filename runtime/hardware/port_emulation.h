// INP, OUT and WAIT on the emulated ports. Two ports exist:
// - 0x3DA, the video status port: bits 0 and 3 are set while the display is
//   between frames (the main loop's retrace window, once every 16 ms);
// - 0x60, the keyboard data port: the scan code of the last key that entered
//   the BIOS key buffer.
// Both are read-only. Any other port, and OUT to any port, is "Illegal
// function call" (5): there is no hardware behind them.
#pragma once
#include <cstdint>

namespace basicrt::internal {

int32_t port_in(int64_t port);
void port_out(int64_t port, int64_t value);
// WAIT port, and_mask [, xor_mask]: waits until (INP(port) XOR xor_mask) AND
// and_mask is not 0. It gives up when the program must stop.
void port_wait(int64_t port, int64_t and_mask, int64_t xor_mask, bool xor_given);

}  // namespace basicrt::internal
