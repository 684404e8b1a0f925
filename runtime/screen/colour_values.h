// Colour values for an image: built from red, green, blue (and alpha), or
// taken apart; on palette images through the nearest palette entry.
#pragma once
#include <cstdint>

#include "runtime/images/image_table.h"

namespace basicrt::internal {

// The index of the entry among 0 to count - 1 (other than skip, -1 for none)
// nearest to (red, green, blue) by the sum of channel distances; the lowest
// index wins ties.
uint32_t nearest_palette_entry(const uint32_t* palette, uint32_t count, int32_t red, int32_t green, int32_t blue,
                               int32_t skip);

// Each takes an optional image handle (dest_image when not given).
uint32_t colour_rgb(int32_t red, int32_t green, int32_t blue, ImageHandle handle, bool handle_given);
uint32_t colour_rgba(int32_t red, int32_t green, int32_t blue, int32_t alpha, ImageHandle handle, bool handle_given);
uint32_t colour_alpha(uint32_t colour, ImageHandle handle, bool handle_given);
uint32_t colour_red(uint32_t colour, ImageHandle handle, bool handle_given);
uint32_t colour_green(uint32_t colour, ImageHandle handle, bool handle_given);
uint32_t colour_blue(uint32_t colour, ImageHandle handle, bool handle_given);

}  // namespace basicrt::internal
