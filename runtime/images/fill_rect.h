// The two rectangle fills: by pixels (no clipping) and by logical corners
// clipped to the viewport. Both write by the pixel write rule into dest_image.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// Inclusive pixel rectangle; x1 <= x2 and y1 <= y2, inside dest_image.
void fill_rect_pixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
// Logical corners, mapped, ordered and clamped into the clip rectangle.
void fill_box(float x1, float y1, float x2, float y2, uint32_t colour);

}  // namespace basicrt::internal
