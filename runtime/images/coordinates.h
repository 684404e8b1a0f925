// Logical coordinates and pixels: the mapping through the viewport (VIEW)
// and the logical window (WINDOW), VIEW and WINDOW themselves, and PMAP.
#pragma once
#include <climits>
#include <cstdint>

#include "runtime/images/image_table.h"

namespace basicrt::internal {

// Rounds to the nearest integer, halves to even, saturating at the 32-bit range.
int32_t nearest_pixel(double value);

// v * scale + offset of the window mapping, formed in extended precision and
// rounded once to single precision.
inline float window_mapped(float v, float scale, float offset) {
  return static_cast<float>(static_cast<long double>(v) * scale + offset);
}

// A pixel coordinate moved by d, saturating at the 32-bit range: huge
// logical coordinates stay far outside every image instead of wrapping.
inline int32_t pixel_moved(int32_t p, int64_t d) {
  int64_t r = int64_t{p} + d;
  if (r > INT32_MAX) return INT32_MAX;
  if (r < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(r);
}

// Moves an image's graphics cursor to (x, y), or by (x, y) with STEP.
inline void move_graphics_cursor(ImageRecord* image, float x, float y, bool step) {
  if (step) {
    image->cursor_x += x;
    image->cursor_y += y;
  } else {
    image->cursor_x = x;
    image->cursor_y = y;
  }
}

// The mapping of an image: logical (x, y) to pixel (px, py).
void map_to_pixel(const ImageRecord* image, float x, float y, int32_t* px, int32_t* py);
// The same without the 32-bit range: whole pixel coordinates in double
// (halves to even), for lines, whose ends must keep the line's direction
// however far away they lie. NaN maps to 0 as in map_to_pixel.
void map_to_pixel_far(const ImageRecord* image, float x, float y, double* px, double* py);
// The same for dest_image.
inline void map_to_pixel(float x, float y, int32_t* px, int32_t* py) {
  map_to_pixel(dest_image, x, y, px, py);
}

// VIEW. Flags: bit 0 coordinates, bit 1 SCREEN, bit 2 fill colour, bit 3 border colour.
void set_view(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t fill, uint32_t border,
              uint32_t flags);
// WINDOW. Flags: bit 0 coordinates, bit 1 SCREEN.
void set_window(float x1, float y1, float x2, float y2, uint32_t flags);
// PMAP(v, n).
double pmap_value(double v, int32_t n);

}  // namespace basicrt::internal
