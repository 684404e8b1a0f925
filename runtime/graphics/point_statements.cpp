/*
 * PSET and PRESET move dest_image's graphics cursor and plot one clipped pixel there, in a given
 * or default colour. POINT(x, y) reads a pixel of source_image, giving -1 outside its clip
 * rectangle. POINT(n) reports the cursor in mapped pixels for n of 0 and 1, or as stored for 2 and
 * 3.
 */
#include "runtime/graphics/point_statements.h"

#include <cmath>

#include "runtime/core/errors.h"
#include "runtime/images/coordinates.h"
#include "runtime/images/pixel_write.h"

namespace basicrt::internal {

namespace {

// NaN gives 0 and values past the int32 range saturate: 3e9 gives 2147483647 and -3e9 gives the
// most negative int32.
int32_t nearest_extended(long double v) {
  if (std::isnan(v)) return 0;
  long double r = std::nearbyint(v);
  if (r >= 2147483647.0L) return 2147483647;
  if (r <= -2147483648.0L) return -2147483647 - 1;
  return static_cast<int32_t>(r);
}

void point_statement(float x, float y, uint32_t colour, uint32_t flags, uint32_t default_colour) {
  if (error_pending()) return;
  ImageRecord* im = dest_image;
  // Mode 0 is refused with error 5 before the cursor moves.
  if (im->mode == 0) {
    raise_error(5);
    return;
  }
  // The cursor moves even when the pixel later falls outside the clip rectangle.
  move_graphics_cursor(im, x, y, flags & 1);
  // The default is the foreground for PSET and the background for PRESET.
  uint32_t c = (flags & 2) ? colour : default_colour;
  im->draw_colour = c;
  int32_t px, py;
  if (im->coord_mode == 2) {
    // The product is rounded in extended precision, without a single-precision step.
    px = pixel_moved(nearest_extended(static_cast<long double>(im->cursor_x) * im->scale_x + im->offset_x),
                     im->view_x);
    py = pixel_moved(nearest_extended(static_cast<long double>(im->cursor_y) * im->scale_y + im->offset_y),
                     im->view_y);
  } else {
    map_to_pixel(im, im->cursor_x, im->cursor_y, &px, &py);
  }
  plot_pixel_clipped(px, py, c);
}

}  // namespace

void pset_point(float x, float y, uint32_t colour, uint32_t flags) {
  if (error_pending()) return;
  point_statement(x, y, colour, flags, dest_image->foreground);
}

void preset_point(float x, float y, uint32_t colour, uint32_t flags) {
  if (error_pending()) return;
  point_statement(x, y, colour, flags, dest_image->background);
}

double point_value(float x, float y) {
  if (error_pending()) return 0;
  const ImageRecord* im = source_image;
  if (im->text_mode) {
    raise_error(5);
    return 0;
  }
  int32_t px, py;
  map_to_pixel(im, x, y, &px, &py);
  // A point outside the clip rectangle gives -1 rather than an error.
  if (px < im->clip_x1 || px > im->clip_x2 || py < im->clip_y1 || py > im->clip_y2) return -1;
  return static_cast<double>(read_pixel(px, py));
}

double point_cursor(double n) {
  if (error_pending()) return 0;
  const ImageRecord* im = dest_image;
  if (im->text_mode) {
    raise_error(5);
    return 0;
  }
  // n passes through nearest_pixel before selecting; any result other than 0 to 3 raises error 5.
  switch (nearest_pixel(n)) {
    case 0:
      return im->coord_mode == 2 ? nearest_pixel(window_mapped(im->cursor_x, im->scale_x, im->offset_x))
                                 : nearest_pixel(im->cursor_x);
    case 1:
      return im->coord_mode == 2 ? nearest_pixel(window_mapped(im->cursor_y, im->scale_y, im->offset_y))
                                 : nearest_pixel(im->cursor_y);
    // Cases 2 and 3 return the stored cursor without mapping it to pixels.
    case 2: return im->cursor_x;
    case 3: return im->cursor_y;
    default: raise_error(5); return 0;
  }
}

}  // namespace basicrt::internal
