/*
 * Fills rectangles in dest_image. fill_box maps two logical corners, orders them, clamps them into
 * the clip rectangle and passes the pixel bounds to fill_rect_pixels. fill_rect_pixels writes
 * 8-bit images by memset of the masked colour, and 32-bit images either by plain stores or by
 * alpha blending, chosen by the colour's alpha.
 */
#include "runtime/images/fill_rect.h"

#include <cstring>

#include "runtime/images/cell_runs.h"
#include "runtime/images/coordinates.h"
#include "runtime/images/pixel_write.h"

namespace basicrt::internal {

void fill_rect_pixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  ImageRecord* im = dest_image;
  if (x2 < x1 || y2 < y1) return;
  size_t w = static_cast<size_t>(x2 - x1) + 1;
  size_t stride = im->width;
  if (im->bytes_per_pixel == 1) {
    uint8_t value = static_cast<uint8_t>(colour & im->colour_mask);
    for (int32_t y = y1; y <= y2; ++y) memset(im->pixels + y * stride + x1, value, w);
    return;
  }
  if (im->bytes_per_pixel != 4) return;  // text cells are not pixels
  uint32_t* base = reinterpret_cast<uint32_t*>(im->pixels);
  uint32_t a = colour >> 24;
  // A no_blend image or an opaque colour replaces each pixel; alpha 0 below leaves all of them
  // unchanged.
  if (im->no_blend || a == 255) {
    // Vector stores row by row: as fast as memset, and no row read back.
    for (int32_t y = y1; y <= y2; ++y) fill_cells32(base + y * stride + x1, w, colour);
    return;
  }
  if (a == 0) return;
  // Alpha 127 and 128 are blended pixel by pixel through blend_pixel rather than through the table
  // rows below.
  if (a == 127 || a == 128) {
    for (int32_t y = y1; y <= y2; ++y) {
      uint32_t* row = base + y * stride + x1;
      for (size_t i = 0; i < w; ++i) blend_pixel(row + i, colour);
    }
    return;
  }
  // Each channel's blend_table row for this alpha and source value, so the inner loop indexes it
  // only by the old channel; alpha 64 with source blue 0x20 starts at (64 << 16) | (0x20 << 8).
  const uint8_t* blue = blend_table + ((a << 16) | ((colour & 0xFF) << 8));
  const uint8_t* green = blend_table + ((a << 16) | (((colour >> 8) & 0xFF) << 8));
  const uint8_t* red = blend_table + ((a << 16) | (((colour >> 16) & 0xFF) << 8));
  for (int32_t y = y1; y <= y2; ++y) {
    uint32_t* row = base + y * stride + x1;
    for (size_t i = 0; i < w; ++i) {
      uint32_t old = row[i];
      // The alpha formula is symmetric in its two arguments, so passing the old alpha first gives
      // the same entry.
      row[i] = (static_cast<uint32_t>(alpha_entry(old >> 24, a)) << 24) |
               (static_cast<uint32_t>(red[(old >> 16) & 0xFF]) << 16) |
               (static_cast<uint32_t>(green[(old >> 8) & 0xFF]) << 8) | blue[old & 0xFF];
    }
  }
}

void fill_box(float x1, float y1, float x2, float y2, uint32_t colour) {
  const ImageRecord* im = dest_image;
  int32_t ax, ay, bx, by;
  map_to_pixel(im, x1, y1, &ax, &ay);
  map_to_pixel(im, x2, y2, &bx, &by);
  if (ax > bx) { int32_t t = ax; ax = bx; bx = t; }
  if (ay > by) { int32_t t = ay; ay = by; by = t; }
  // A box wholly outside the clip rectangle draws nothing; otherwise its corners are clamped into
  // it, so fill_rect_pixels gets ordered bounds inside the image.
  if (bx < im->clip_x1 || ax > im->clip_x2 || by < im->clip_y1 || ay > im->clip_y2) return;
  if (ax < im->clip_x1) ax = im->clip_x1;
  if (ay < im->clip_y1) ay = im->clip_y1;
  if (bx > im->clip_x2) bx = im->clip_x2;
  if (by > im->clip_y2) by = im->clip_y2;
  fill_rect_pixels(ax, ay, bx, by, colour);
}

}  // namespace basicrt::internal
