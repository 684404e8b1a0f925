// The pixel write rule: one colour into one pixel of dest_image, masked on
// palette images and alpha-blended on 32-bit images.
#pragma once
#include <cstdint>

#include "runtime/images/blend_tables.h"
#include "runtime/images/image_table.h"

namespace basicrt::internal {

// Blends colour (alpha 1-254) over *cell.
inline void blend_pixel(uint32_t* cell, uint32_t colour) {
  uint32_t a = colour >> 24;
  uint32_t old = *cell;
  uint32_t old_alpha = old >> 24;
  if (a == 127 || a == 128) {
    uint32_t mixed = ((colour & 0xFEFEFEu) + (old & 0xFEFEFEu)) >> 1;
    *cell = (static_cast<uint32_t>(alpha_entry(a, old_alpha)) << 24) | mixed;
    return;
  }
  uint32_t b = blend_entry(a, colour & 0xFF, old & 0xFF);
  uint32_t g = blend_entry(a, (colour >> 8) & 0xFF, (old >> 8) & 0xFF);
  uint32_t r = blend_entry(a, (colour >> 16) & 0xFF, (old >> 16) & 0xFF);
  uint32_t na = alpha_entry(old_alpha, a);
  *cell = (na << 24) | (r << 16) | (g << 8) | b;
}

// Writes one 32-bit colour into a cell of an image by the rule.
inline void write_cell32(const ImageRecord* im, uint32_t* cell, uint32_t colour) {
  if (im->no_blend) {
    *cell = colour;
    return;
  }
  uint32_t a = colour >> 24;
  if (a == 255)
    *cell = colour;
  else if (a != 0)
    blend_pixel(cell, colour);
}

// No bounds test: the caller guarantees that (px, py) lies in dest_image.
inline void plot_pixel(int32_t px, int32_t py, uint32_t colour) {
  ImageRecord* im = dest_image;
  size_t at = static_cast<size_t>(py) * im->width + static_cast<size_t>(px);
  if (im->bytes_per_pixel == 1) {
    im->pixels[at] = static_cast<uint8_t>(colour & im->colour_mask);
    return;
  }
  // Text images hold 2-byte cells, not pixels: nothing to write there.
  if (im->bytes_per_pixel != 4) return;
  write_cell32(im, reinterpret_cast<uint32_t*>(im->pixels) + at, colour);
}

// Writes only inside the clip rectangle (the viewport) of dest_image.
inline void plot_pixel_clipped(int32_t px, int32_t py, uint32_t colour) {
  const ImageRecord* im = dest_image;
  if (px < im->clip_x1 || px > im->clip_x2 || py < im->clip_y1 || py > im->clip_y2) return;
  plot_pixel(px, py, colour);
}

// A pixel of source_image: masked byte or the whole 32-bit cell.
uint32_t read_pixel(int32_t px, int32_t py);

}  // namespace basicrt::internal
