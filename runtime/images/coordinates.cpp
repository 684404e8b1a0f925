/*
 * Maps logical coordinates to pixels by the image's coord_mode: 0 only rounds, 1 adds the viewport
 * offset, and any other value first applies the window's scale and offset. map_to_pixel saturates
 * to the 32-bit range, while map_to_pixel_far keeps whole values in double. pmap_value converts
 * one coordinate either way for PMAP on dest_image.
 */
#include "runtime/images/coordinates.h"

#include <cmath>

#include "runtime/core/errors.h"

namespace basicrt::internal {

int32_t nearest_pixel(double value) {
  // NaN has no nearest integer, so it maps to 0.
  if (std::isnan(value)) return 0;
  double r = std::nearbyint(value);
  // Clamped before the cast, because converting an out-of-range double to int32_t is undefined;
  // for example, 3e9 gives 2147483647.
  if (r >= 2147483647.0) return 2147483647;
  if (r <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(r);
}

void map_to_pixel(const ImageRecord* im, float x, float y, int32_t* px, int32_t* py) {
  if (im->coord_mode == 0) {
    *px = nearest_pixel(x);
    *py = nearest_pixel(y);
    return;
  }
  if (im->coord_mode == 1) {
    *px = pixel_moved(nearest_pixel(x), im->view_x);
    *py = pixel_moved(nearest_pixel(y), im->view_y);
    return;
  }
  *px = pixel_moved(nearest_pixel(window_mapped(x, im->scale_x, im->offset_x)), im->view_x);
  *py = pixel_moved(nearest_pixel(window_mapped(y, im->scale_y, im->offset_y)), im->view_y);
}

namespace {
// An infinite value (a window mapping that overflowed) stands just beyond
// the largest single-precision value, so that the clip's products stay finite.
constexpr double FAR_PIXEL_LIMIT = 0x1p128;

double far_pixel(double value) {
  if (std::isnan(value)) return 0.0;
  if (value > FAR_PIXEL_LIMIT) return FAR_PIXEL_LIMIT;
  if (value < -FAR_PIXEL_LIMIT) return -FAR_PIXEL_LIMIT;
  return std::nearbyint(value);
}
}  // namespace

void map_to_pixel_far(const ImageRecord* im, float x, float y, double* px, double* py) {
  if (im->coord_mode == 0) {
    *px = far_pixel(x);
    *py = far_pixel(y);
  } else if (im->coord_mode == 1) {
    *px = far_pixel(x) + im->view_x;
    *py = far_pixel(y) + im->view_y;
  } else {
    *px = far_pixel(window_mapped(x, im->scale_x, im->offset_x)) + im->view_x;
    *py = far_pixel(window_mapped(y, im->scale_y, im->offset_y)) + im->view_y;
  }
}

double pmap_value(double v, int32_t n) {
  if (error_pending()) return 0;
  const ImageRecord* im = dest_image;
  if (im->text_mode) {
    raise_error(5);
    return 0;
  }
  switch (n) {
    case 0: return nearest_pixel(window_mapped(static_cast<float>(v), im->scale_x, im->offset_x));
    case 1: return nearest_pixel(window_mapped(static_cast<float>(v), im->scale_y, im->offset_y));
    // Modes 2 and 3 undo the window mapping: the rounded pixel minus the offset, divided by the
    // scale; with scale 2 and offset 10, v = 30 gives 10.
    case 2: return (static_cast<float>(nearest_pixel(v)) - im->offset_x) / im->scale_x;
    case 3: return (static_cast<float>(nearest_pixel(v)) - im->offset_y) / im->scale_y;
    default: raise_error(5); return 0;
  }
}

}  // namespace basicrt::internal
