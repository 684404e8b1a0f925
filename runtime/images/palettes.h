// Default palettes of the screen modes: the VGA 256-colour palette, the EGA
// 64-colour palette and the two blink phases of mode 10's pseudo-colours.
#pragma once
#include <cstdint>

namespace basicrt::internal {

extern uint32_t vga_palette[256];
extern uint32_t ega_palette[64];
extern uint32_t mode10_colours[18];

// Fills the three tables; idempotent.
void palettes_init();

}  // namespace basicrt::internal
