// The SCREEN statement and the screen's start-up.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// SCREEN. Bits of written: 0 mode or handle, 1 colour switch, 2 active page,
// 3 visual page.
void screen_select(int32_t mode_or_handle, int32_t colour_switch, int32_t active_page,
                   int32_t visual_page, int32_t ignored, uint32_t written);

// Start-up of the screen subsystem, once, on the thread that then runs the
// program, before it starts: palettes, built-in fonts, the image table and
// text screen 0 (80 x 25, eight pages). Sets initial_screen.
void screen_init();

}  // namespace basicrt::internal
