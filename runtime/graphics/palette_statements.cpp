/*
 * Implements PALETTE and PALETTE USING on dest_image's palette. palette_set checks the attribute
 * and colour against limits chosen by the screen mode. It then stores an EGA or standard table
 * entry, a raw number, or a VGA colour converted to 8-bit components. palette_using reads one
 * array element per attribute and sends each through palette_set, so every element passes the same
 * checks.
 */
#include "runtime/graphics/palette_statements.h"

#include <cmath>
#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/images/image_table.h"
#include "runtime/images/palettes.h"

namespace basicrt::internal {

namespace {

// A VGA value's 6-bit component as an 8-bit one: 0, 1, 15, 16, 32, 63 give
// 0, 4, 60, 65, 130, 255.
uint32_t vga_component(uint32_t c) {
  // The product is moved down by just under one half before nearbyintf rounds it.
  float v = static_cast<float>(c) * 4.0634918212890625f - 0.49999991059303284f;
  return static_cast<uint32_t>(std::nearbyintf(v));
}

// The attributes of an image's palette that PALETTE USING walks: the colour
// mask, but 16 on a text screen (its cells carry 4-bit colours).
uint32_t attribute_count(const ImageRecord* im) { return im->text_mode ? 16 : im->colour_mask + 1; }

}  // namespace

void palette_set(int32_t attribute, uint32_t colour, bool given) {
  if (error_pending()) return;
  ImageRecord* im = dest_image;
  // PALETTE alone restores the defaults before any palette or mode check.
  if (!given) {
    reset_palette(im);
    return;
  }
  if (im->palette == nullptr) {
    raise_error(5);
    return;
  }
  // Only the low byte of the attribute counts: 257 addresses attribute 1, and -1 addresses 255.
  uint32_t a = static_cast<uint32_t>(attribute) & 0xFF;
  uint32_t* p = im->palette;
  uint32_t attribute_limit, colour_limit;
  enum { EGA, STANDARD, PSEUDO, VGA } kind;
  // Unknown modes are refused with error 5.
  switch (im->mode) {
    case 0: case 9: kind = EGA; attribute_limit = 15; colour_limit = 63; break;
    case 1: case 7: case 8: kind = STANDARD; attribute_limit = 15; colour_limit = 15; break;
    case 2: kind = STANDARD; attribute_limit = 1; colour_limit = 15; break;
    case 10: kind = PSEUDO; attribute_limit = 3; colour_limit = 8; break;
    case 11: kind = VGA; attribute_limit = 1; colour_limit = 0x3F3F3F; break;
    case 12: kind = VGA; attribute_limit = 15; colour_limit = 0x3F3F3F; break;
    case 13: case 256: kind = VGA; attribute_limit = 255; colour_limit = 0x3F3F3F; break;
    default: raise_error(5); return;
  }
  // A VGA colour packs three 6-bit components, one per byte. A bit above the six in any byte is
  // refused, so 0x000040 fails.
  if (a > attribute_limit || colour > colour_limit || (kind == VGA && (colour & ~0x3F3F3Fu) != 0)) {
    raise_error(5);
    return;
  }
  switch (kind) {
    case EGA: p[a] = ega_palette[colour]; break;
    case STANDARD: p[a] = vga_palette[colour]; break;
    // The pseudo-colour entries start at index 4 and hold the colour number itself.
    case PSEUDO: p[a + 4] = colour; break;
    case VGA:
      // The byte order reverses: colour 0x3F0000 gives entry 0x0000FF.
      p[a] = vga_component(colour & 0x3F) << 16 | vga_component((colour >> 8) & 0x3F) << 8 |
             vga_component((colour >> 16) & 0x3F);
      break;
  }
}

void palette_using(ArrayDescriptor array, int32_t element_bits) {
  if (error_pending()) return;
  const ImageRecord* im = dest_image;
  uint16_t mode = im->mode;
  // 16-bit elements cannot hold the VGA colours of modes 11, 12, 13 and 256, so those modes need
  // 32-bit ones.
  if (im->palette == nullptr || (element_bits != 16 && element_bits != 32) ||
      (element_bits == 16 && (mode == 11 || mode == 12 || mode == 13 || mode == 256))) {
    raise_error(5);
    return;
  }
  uint32_t count = attribute_count(im);
  int64_t element_bytes = element_bits / 8;
  if (array.data == nullptr || array.size_bytes < element_bytes * count) {
    raise_error(5);
    return;
  }
  const auto* in = static_cast<const uint8_t*>(array.data);
  for (uint32_t a = 0; a < count; ++a) {
    int32_t value;
    if (element_bits == 16) {
      int16_t e;
      // The copy through memcpy reads the element without assuming the array data is aligned.
      std::memcpy(&e, in + a * 2, 2);
      value = e;
    } else {
      std::memcpy(&value, in + a * 4, 4);
    }
    if (value == -1) continue;
    if (value < -1) {
      raise_error(5);
      return;
    }
    palette_set(static_cast<int32_t>(a), static_cast<uint32_t>(value), true);
    // The walk stops at the first refused element, leaving earlier attributes already changed.
    if (error_pending()) return;
  }
}

}  // namespace basicrt::internal
