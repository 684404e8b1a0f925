// COLOR: the colours of dest_image, mode by mode.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// COLOR [fg] [, bg] [, border]. Bits 0-2 of given: fg, bg, border written.
// A value outside the range of the image's mode (or a border on a graphics
// screen) is error 5 and changes nothing.
void set_colour(uint32_t fg, uint32_t bg, uint32_t border, uint32_t given);

}  // namespace basicrt::internal
