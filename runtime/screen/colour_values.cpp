/*
 * Builds and takes apart colour values for an image chosen by an optional handle. On
 * 4-byte-per-pixel images a value is packed alpha, red, green and blue; on others it is a palette
 * index, found by nearest_palette_entry or read back through the palette. Every public function
 * returns 0 when an error is pending or the image does not resolve.
 */
#include "runtime/screen/colour_values.h"

#include "runtime/core/errors.h"

namespace basicrt::internal {

namespace {

int32_t clamp_component(int32_t c) { return c < 0 ? 0 : (c > 255 ? 255 : c); }

int32_t distance(int32_t a, int32_t b) { return a < b ? b - a : a - b; }

// The highest colour number of a palette image: its mask, 15 on a text
// image (a text cell's colours are 4-bit; its mask spans the whole cell).
uint32_t highest_colour(const ImageRecord* im) { return im->text_mode ? 15 : im->colour_mask; }

// A slot of 0 from resolve_optional is treated as no image.
const ImageRecord* resolved(ImageHandle handle, bool handle_given) {
  uint32_t slot = resolve_optional(handle, handle_given);
  return slot == 0 ? nullptr : image_record(slot);
}

// Searches entries 0 to the highest colour with no entry skipped.
uint32_t nearest_in(const ImageRecord* im, int32_t red, int32_t green, int32_t blue) {
  return nearest_palette_entry(im->palette, highest_colour(im) + 1, red, green, blue, -1);
}

// Channel shift of red, green and blue (16, 8, 0) of a colour on an image.
uint32_t channel(uint32_t colour, int shift, ImageHandle handle, bool handle_given) {
  if (error_pending()) return 0;
  const ImageRecord* im = resolved(handle, handle_given);
  if (im == nullptr) return 0;
  if (im->bytes_per_pixel == 4) return (colour >> shift) & 0xFF;
  // A missing palette or an index above the highest colour raises error 5.
  if (im->palette == nullptr || colour > highest_colour(im)) {
    raise_error(5);
    return 0;
  }
  return (im->palette[colour] >> shift) & 0xFF;
}

}  // namespace

uint32_t nearest_palette_entry(const uint32_t* palette, uint32_t count, int32_t red, int32_t green, int32_t blue,
                               int32_t skip) {
  // 1000 lies above the largest possible sum (3 × 255 = 765), so the first entry not skipped
  // always becomes the best.
  int32_t best = 1000;
  uint32_t found = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (static_cast<int32_t>(i) == skip) continue;
    uint32_t e = palette[i];
    int32_t d = distance(red, static_cast<int32_t>((e >> 16) & 0xFF)) +
                distance(green, static_cast<int32_t>((e >> 8) & 0xFF)) + distance(blue, static_cast<int32_t>(e & 0xFF));
    // The strict comparison keeps the lower index on a tie; with entries 0x000000 and 0xFF0000 and
    // a target of (200, 0, 0), the distances 200 and 55 pick entry 1.
    if (d < best) {
      best = d;
      found = i;
      // An exact match cannot be beaten, so the search stops there.
      if (d == 0) break;
    }
  }
  return found;
}

uint32_t colour_rgb(int32_t red, int32_t green, int32_t blue, ImageHandle handle, bool handle_given) {
  if (error_pending()) return 0;
  const ImageRecord* im = resolved(handle, handle_given);
  if (im == nullptr) return 0;
  red = clamp_component(red);
  green = clamp_component(green);
  blue = clamp_component(blue);
  // Alpha is forced opaque: (300, -5, 16) clamps to 255, 0, 16 and gives 0xFFFF0010.
  if (im->bytes_per_pixel == 4)
    return 0xFF000000u | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue);
  return nearest_in(im, red, green, blue);
}

uint32_t colour_rgba(int32_t red, int32_t green, int32_t blue, int32_t alpha, ImageHandle handle, bool handle_given) {
  if (error_pending()) return 0;
  const ImageRecord* im = resolved(handle, handle_given);
  if (im == nullptr) return 0;
  red = clamp_component(red);
  green = clamp_component(green);
  blue = clamp_component(blue);
  alpha = clamp_component(alpha);
  if (im->bytes_per_pixel == 4)
    return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 |
           static_cast<uint32_t>(blue);
  // A fully transparent colour maps to the image's clear colour when one is set; -1 means none.
  if (alpha == 0 && im->clear_colour != -1) return static_cast<uint32_t>(im->clear_colour);
  return nearest_in(im, red, green, blue);
}

uint32_t colour_alpha(uint32_t colour, ImageHandle handle, bool handle_given) {
  if (error_pending()) return 0;
  const ImageRecord* im = resolved(handle, handle_given);
  if (im == nullptr) return 0;
  // The alpha channel is the top byte.
  if (im->bytes_per_pixel == 4) return colour >> 24;
  if (colour > highest_colour(im)) {
    raise_error(5);
    return 0;
  }
  // The comparison is made in 64 bits, so a clear colour of -1 never equals any index.
  return static_cast<int64_t>(colour) == im->clear_colour ? 0 : 255;
}

uint32_t colour_red(uint32_t colour, ImageHandle handle, bool handle_given) {
  return channel(colour, 16, handle, handle_given);
}
uint32_t colour_green(uint32_t colour, ImageHandle handle, bool handle_given) {
  return channel(colour, 8, handle, handle_given);
}
uint32_t colour_blue(uint32_t colour, ImageHandle handle, bool handle_given) {
  return channel(colour, 0, handle, handle_given);
}

}  // namespace basicrt::internal
