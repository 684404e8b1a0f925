/*
 * Fills the default palette tables from small constant tables. The 256-entry VGA palette is made
 * of sixteen fixed colours, sixteen greys, nine groups of 24 colours walked round a colour cube
 * and eight black entries. The 64-entry EGA palette is computed from the bits of each index, and
 * mode10_colours holds two blocks of nine entries taken from three levels. rgb packs every entry
 * as 0xRRGGBB.
 */
#include "runtime/images/palettes.h"

namespace basicrt::internal {

uint32_t vga_palette[256];
uint32_t ega_palette[64];
uint32_t mode10_colours[18];

namespace {

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

const uint32_t kFirstSixteen[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                    0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
const uint32_t kGreys[16] = {0x00, 0x14, 0x20, 0x2D, 0x39, 0x45, 0x51, 0x61,
                             0x71, 0x82, 0x92, 0xA2, 0xB6, 0xCA, 0xE3, 0xFF};
const uint32_t kGroupLevels[9][5] = {
    {0x00, 0x41, 0x7D, 0xBE, 0xFF}, {0x7D, 0x9E, 0xBE, 0xDF, 0xFF}, {0xB6, 0xC6, 0xDB, 0xEB, 0xFF},
    {0x00, 0x1C, 0x39, 0x55, 0x71}, {0x39, 0x45, 0x55, 0x61, 0x71}, {0x51, 0x59, 0x61, 0x69, 0x71},
    {0x00, 0x10, 0x20, 0x31, 0x41}, {0x20, 0x28, 0x31, 0x39, 0x41}, {0x2D, 0x31, 0x35, 0x3D, 0x41}};

}  // namespace

void palettes_init() {
  for (int i = 0; i < 16; ++i) vga_palette[i] = kFirstSixteen[i];
  for (int i = 0; i < 16; ++i) vga_palette[16 + i] = rgb(kGreys[i], kGreys[i], kGreys[i]);
  for (int g = 0; g < 9; ++g) {
    const uint32_t* L = kGroupLevels[g];
    // Walk round the colour cube from blue, one level per step.
    int r = 0, gr = 0, b = 4;
    // Group g fills entries 32 + 24g to 55 + 24g, so the nine groups end at 247. The level indices
    // go (0,0,4), then r up to 4, b down to 0, g up to 4, r down to 0, b up to 4 and g down to 1.
    // That is 1 + 20 + 3 = 24 colours, none repeated.
    int n = 32 + g * 24;
    vga_palette[n++] = rgb(L[r], L[gr], L[b]);
    for (int k = 0; k < 4; ++k) { ++r; vga_palette[n++] = rgb(L[r], L[gr], L[b]); }
    for (int k = 0; k < 4; ++k) { --b; vga_palette[n++] = rgb(L[r], L[gr], L[b]); }
    for (int k = 0; k < 4; ++k) { ++gr; vga_palette[n++] = rgb(L[r], L[gr], L[b]); }
    for (int k = 0; k < 4; ++k) { --r; vga_palette[n++] = rgb(L[r], L[gr], L[b]); }
    for (int k = 0; k < 4; ++k) { ++b; vga_palette[n++] = rgb(L[r], L[gr], L[b]); }
    for (int k = 0; k < 3; ++k) { --gr; vga_palette[n++] = rgb(L[r], L[gr], L[b]); }
  }
  for (int i = 248; i < 256; ++i) vga_palette[i] = 0;
  // This sets alpha 255 on all 256 VGA entries, including the eight blacks.
  for (int i = 0; i < 256; ++i) vga_palette[i] |= 0xFF000000u;

  for (uint32_t i = 0; i < 64; ++i) {
    // Bits 0-2 add 0xAA and bits 3-5 add 0x55 to blue, green and red. For example, index 6 gives
    // 0xAAAA00 and index 63 gives 0xFFFFFF.
    uint32_t blue = 0xAA * (i & 1) + 0x55 * ((i >> 3) & 1);
    uint32_t green = 0xAA * ((i >> 1) & 1) + 0x55 * ((i >> 4) & 1);
    uint32_t red = 0xAA * ((i >> 2) & 1) + 0x55 * ((i >> 5) & 1);
    ega_palette[i] = 0xFF000000u | rgb(red, green, blue);
  }

  const uint32_t levels[3] = {0x000000, 0x808080, 0xFFFFFF};
  // Phase 0 entry k takes levels[k / 3] and phase 1 takes levels[k % 3]. For k = 5 that is
  // 0x808080, then 0xFFFFFF.
  for (int phase = 0; phase < 2; ++phase)
    for (int k = 0; k < 9; ++k)
      mode10_colours[phase * 9 + k] = phase == 0 ? levels[k / 3] : levels[k % 3];
}

}  // namespace basicrt::internal
