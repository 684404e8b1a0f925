/*
 * Reads and changes the properties of one image in the image table: size, pixel size, colours,
 * palette entries, clear colour, per-pixel alpha, blending and print mode. Every entry point first
 * goes through resolved (or copy_palette's own lookup), so a pending error or an unresolvable
 * handle turns each query into 0 and each setting into nothing. Settings that make no sense for
 * the image's kind raise error 5 and leave the image unchanged. Most 32-bit work reads the pixel
 * buffer as one uint32_t per cell, with alpha in the top byte.
 */
#include "runtime/screen/image_properties.h"

#include <cstring>

#include "runtime/core/errors.h"

namespace basicrt::internal {

namespace {

// Null when an error is already pending or the handle resolves to slot 0; callers treat null as a
// silent no-op.
ImageRecord* resolved(ImageHandle handle, bool handle_given) {
  if (error_pending()) return nullptr;
  uint32_t slot = resolve_optional(handle, handle_given);
  return slot == 0 ? nullptr : image_record(slot);
}

uint32_t* pixels32(ImageRecord* im) { return reinterpret_cast<uint32_t*>(im->pixels); }
// Computed in size_t so that a large width times height cannot overflow int.
size_t cell_count(const ImageRecord* im) { return static_cast<size_t>(im->width) * im->height; }

// Whether each channel of c lies between those of a and b, inclusive.
bool channels_between(uint32_t c, uint32_t a, uint32_t b) {
  // Checks all four bytes, alpha included. For example, c 0xFF808080 lies between 0xFF000000 and
  // 0xFFFFFFFF in every channel, so the result is true.
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t v = (c >> shift) & 0xFF, x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    // The bounds may come in either order, so each channel uses its own min and max.
    uint32_t low = x < y ? x : y, high = x < y ? y : x;
    if (v < low || v > high) return false;
  }
  return true;
}

}  // namespace

void blend_on(ImageHandle handle, bool handle_given) {
  ImageRecord* im = resolved(handle, handle_given);
  if (im == nullptr) return;
  // Blending applies only to 32-bit pixels; asking for it on a palette or text image is error 5.
  if (im->bytes_per_pixel != 4) {
    raise_error(5);
    return;
  }
  im->no_blend = 0;
}

void blend_off(ImageHandle handle, bool handle_given) {
  ImageRecord* im = resolved(handle, handle_given);
  // Unlike blend_on, a non-32-bit image is ignored without an error.
  if (im != nullptr && im->bytes_per_pixel == 4) im->no_blend = 1;
}

int32_t image_width(ImageHandle handle, bool handle_given) {
  ImageRecord* im = resolved(handle, handle_given);
  return im ? im->width : 0;
}

int32_t image_height(ImageHandle handle, bool handle_given) {
  ImageRecord* im = resolved(handle, handle_given);
  return im ? im->height : 0;
}

int32_t image_pixel_size(ImageHandle handle, bool handle_given) {
  ImageRecord* im = resolved(handle, handle_given);
  if (im == nullptr || im->text_mode) return 0;
  return im->bytes_per_pixel == 4 ? 4 : 1;
}

int32_t image_clear_colour(ImageHandle handle, bool handle_given) {
  ImageRecord* im = resolved(handle, handle_given);
  if (im == nullptr) return 0;
  if (im->text_mode) return -1;
  // A 32-bit image keeps its transparency in per-pixel alpha, so it reports no clear colour index.
  return im->bytes_per_pixel == 4 ? 0 : im->clear_colour;
}

int32_t image_blending(ImageHandle handle, bool handle_given) {
  ImageRecord* im = resolved(handle, handle_given);
  return im && im->bytes_per_pixel == 4 && !im->no_blend ? -1 : 0;
}

uint32_t image_default_colour(ImageHandle handle, bool handle_given) {
  ImageRecord* im = resolved(handle, handle_given);
  return im ? im->foreground : 0;
}

uint32_t image_background_colour(ImageHandle handle, bool handle_given) {
  ImageRecord* im = resolved(handle, handle_given);
  return im ? im->background : 0;
}

uint32_t palette_colour(int32_t index, ImageHandle handle, bool handle_given) {
  ImageRecord* im = resolved(handle, handle_given);
  if (im == nullptr) return 0;
  if (im->palette == nullptr || index < 0 || index > 255) {
    raise_error(5);
    return 0;
  }
  // Entries are returned with full alpha whatever alpha was stored with them.
  return im->palette[index] | 0xFF000000u;
}

void set_palette_colour(int32_t index, uint32_t colour, ImageHandle handle, bool handle_given) {
  ImageRecord* im = resolved(handle, handle_given);
  if (im == nullptr) return;
  if (im->palette == nullptr || index < 0 || index > 255) {
    raise_error(5);
    return;
  }
  im->palette[index] = colour;
}

void copy_palette(ImageHandle from, bool from_given, ImageHandle to, bool to_given) {
  if (error_pending()) return;
  uint32_t from_slot = from_given ? resolve_handle(from) : source_index;
  if (from_slot == 0) return;
  uint32_t to_slot = to_given ? resolve_handle(to) : dest_index;
  if (to_slot == 0) return;
  ImageRecord* a = image_record(from_slot);
  ImageRecord* b = image_record(to_slot);
  if (a->palette == nullptr || b->palette == nullptr) {
    raise_error(5);
    return;
  }
  // Two images may share one palette buffer, in which case there is nothing to copy.
  if (a->palette != b->palette) std::memcpy(b->palette, a->palette, 256 * sizeof(uint32_t));
}

void set_clear_colour(uint32_t colour, uint32_t written, ImageHandle handle, bool handle_given) {
  ImageRecord* im = resolved(handle, handle_given);
  if (im == nullptr) return;
  bool colour_given = written & CLEAR_COLOUR_GIVEN, none = written & CLEAR_NONE_GIVEN;
  if (im->text_mode) {
    // A text image accepts only the option for none, and changes nothing even then.
    if (!(none && !colour_given)) raise_error(5);
    return;
  }
  if (im->bytes_per_pixel == 1) {
    // A palette image takes either an index below 256 or none (stored as -1); both at once, or
    // neither, is error 5.
    if (colour_given && !none && colour < 256)
      im->clear_colour = static_cast<int32_t>(colour);
    else if (none && !colour_given)
      im->clear_colour = -1;
    else
      raise_error(5);
    return;
  }
  // On a 32-bit image, the option for none alone does nothing, and no options at all is error 5.
  if (!colour_given) {
    if (!none) raise_error(5);
    return;
  }
  uint32_t rgb = colour & 0xFFFFFF;
  uint32_t* p = pixels32(im);
  // Every pixel whose RGB matches gets alpha 0, so the clear colour becomes transparent rather
  // than being remembered.
  for (size_t i = 0, n = cell_count(im); i < n; ++i)
    if ((p[i] & 0xFFFFFF) == rgb) p[i] = rgb;
}

void set_alpha(int32_t alpha, uint32_t colour, uint32_t colour2, uint32_t written, ImageHandle handle,
               bool handle_given) {
  ImageRecord* im = resolved(handle, handle_given);
  if (im == nullptr) return;
  if (im->bytes_per_pixel != 4 || alpha < 0 || alpha > 255) {
    raise_error(5);
    return;
  }
  // The new alpha goes into the top byte; each pass below keeps the pixel's RGB and replaces only
  // its alpha.
  uint32_t a = static_cast<uint32_t>(alpha) << 24;
  uint32_t* p = pixels32(im);
  size_t n = cell_count(im);
  bool first = written & ALPHA_COLOUR_GIVEN, second = written & ALPHA_COLOUR2_GIVEN;
  if (!first) {
    for (size_t i = 0; i < n; ++i) p[i] = (p[i] & 0xFFFFFF) | a;
  } else if (!second || colour2 == colour) {
    // One colour, or two equal ones, must match the whole pixel, alpha included.
    for (size_t i = 0; i < n; ++i)
      if (p[i] == colour) p[i] = (p[i] & 0xFFFFFF) | a;
  } else {
    for (size_t i = 0; i < n; ++i)
      if (channels_between(p[i], colour, colour2)) p[i] = (p[i] & 0xFFFFFF) | a;
  }
}

void set_print_mode(int32_t kind, ImageHandle handle, bool handle_given) {
  ImageRecord* im = resolved(handle, handle_given);
  if (im == nullptr) return;
  if (kind < 1 || kind > 3 || (im->text_mode && kind != 1)) {
    raise_error(5);
    return;
  }
  // Index 0 is never used; kinds 1, 2 and 3 map to print modes 3, 1 and 2.
  static const uint8_t modes[4] = {0, 3, 1, 2};
  im->print_mode = modes[kind];
}

int32_t print_mode_of(ImageHandle handle, bool handle_given) {
  ImageRecord* im = resolved(handle, handle_given);
  return im ? im->print_mode : 0;
}

}  // namespace basicrt::internal
