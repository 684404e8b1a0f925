// The two line rasterisers: solid lines between pixels (also the line engine
// of circles and DRAW) and dashed lines between logical points. Both clip to
// the viewport of dest_image before stepping.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// A solid line between whole pixel coordinates of dest_image (no mapping),
// of any size: ends far outside the image keep the line's direction.
void line_pixels(double x1, double y1, double x2, double y2, uint32_t colour);
// A dashed line between logical points of dest_image; style is read from its
// most significant bit and keeps its phase across a clipped-off start.
void line_styled(float x1, float y1, float x2, float y2, uint32_t colour, uint16_t style);

}  // namespace basicrt::internal
