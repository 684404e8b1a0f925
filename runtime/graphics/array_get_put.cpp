/*
 * GET and PUT of a screen rectangle to and from a numeric array. graphics_get finds the rectangle
 * from two cursor moves on source_image, writes a 4-byte header (little-endian 16-bit width field
 * and height) and then packed rows. graphics_put reads that header from the array, turns the width
 * field back into pixels, clips to dest_image and combines each pixel with the chosen action. Rows
 * hold 1 and 2 bit pixels leftmost in the high bits, 4 bit pixels as four bit planes per row, 8
 * bit pixels as bytes, and other depths as 4 little-endian bytes.
 */
#include "runtime/graphics/array_get_put.h"

#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/images/coordinates.h"
#include "runtime/images/image_table.h"

namespace basicrt::internal {

namespace {

// The largest value a 16-bit header field holds.
constexpr int64_t FIELD_LIMIT = 65535;

// Bytes of one packed row of w pixels.
int64_t row_bytes(int64_t w, int32_t bits) {
  // For w = 10: 1 bit gives 2 bytes, 2 bits 3, 4 bits 8 (four planes of 2), 8 bits 10, other
  // depths 40.
  switch (bits) {
    case 1: return (w + 7) / 8;
    case 2: return (w + 3) / 4;
    case 4: return (w + 7) / 8 * 4;
    case 8: return w;
    default: return w * 4;
  }
}

// The header's width field: the row's bit count for 2 and 8 bits, else pixels.
int64_t width_field(int64_t w, int32_t bits) {
  // For w = 10: 20 at 2 bits, 80 at 8 bits; graphics_put divides by the same factor.
  if (bits == 2) return w * 2;
  if (bits == 8) return w * 8;
  return w;
}

// A shift by 32 is undefined, so 32 bits get all ones; 4 bits give 15.
uint32_t depth_mask(int32_t bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1; }

// Pixel i of a packed row; the row is zero before the first pack.
void pack(uint8_t* row, int64_t i, int64_t w, int32_t bits, uint32_t v) {
  switch (bits) {
    case 1:
      // Pixel 0 sits in the high bit: pixel 9 lands in byte 1, bit 6.
      row[i >> 3] |= static_cast<uint8_t>((v & 1) << (7 - (i & 7)));
      return;
    case 2:
      row[i >> 2] |= static_cast<uint8_t>((v & 3) << (6 - 2 * (i & 3)));
      return;
    case 4: {
      // Bit b of the value goes to plane b, which starts b * plane bytes in: with w = 10, bit 2 of
      // pixel 9 goes to row[5].
      int64_t plane = (w + 7) / 8;
      for (int b = 0; b < 4; ++b)
        row[b * plane + (i >> 3)] |= static_cast<uint8_t>(((v >> b) & 1) << (7 - (i & 7)));
      return;
    }
    case 8:
      row[i] = static_cast<uint8_t>(v);
      return;
    default:
      for (int b = 0; b < 4; ++b) row[i * 4 + b] = static_cast<uint8_t>(v >> (8 * b));
      return;
  }
}

uint32_t unpack(const uint8_t* row, int64_t i, int64_t w, int32_t bits) {
  switch (bits) {
    case 1: return (row[i >> 3] >> (7 - (i & 7))) & 1;
    case 2: return (row[i >> 2] >> (6 - 2 * (i & 3))) & 3;
    case 4: {
      int64_t plane = (w + 7) / 8;
      uint32_t v = 0;
      for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>((row[b * plane + (i >> 3)] >> (7 - (i & 7))) & 1) << b;
      return v;
    }
    case 8: return row[i];
    default:
      return static_cast<uint32_t>(row[i * 4]) | static_cast<uint32_t>(row[i * 4 + 1]) << 8 |
             static_cast<uint32_t>(row[i * 4 + 2]) << 16 | static_cast<uint32_t>(row[i * 4 + 3]) << 24;
  }
}

// Pixels are stored row by row with a stride of the image width.
uint32_t stored_value(const ImageRecord* im, int64_t x, int64_t y) {
  size_t at = static_cast<size_t>(y) * im->width + static_cast<size_t>(x);
  if (im->bytes_per_pixel == 1) return im->pixels[at];
  return reinterpret_cast<const uint32_t*>(im->pixels)[at];
}

uint32_t apply_action(int32_t action, uint32_t p, uint32_t v, uint32_t mask) {
  switch (action) {
    case PUT_PSET: return v;
    // The inverse stays within the depth: at 4 bits, 5 becomes 10.
    case PUT_PRESET: return ~v & mask;
    case PUT_AND: return p & v;
    case PUT_OR: return p | v;
    // Every other action combines by exclusive or.
    default: return p ^ v;
  }
}

}  // namespace

void graphics_get(float x1, float y1, float x2, float y2, ArrayDescriptor array, uint32_t fill, uint32_t flags) {
  if (error_pending()) return;
  ImageRecord* im = source_image;
  if (im->text_mode) {
    raise_error(5);
    return;
  }
  // The first corner's position is saved before the second move, so a STEP second corner is
  // relative to the first.
  move_graphics_cursor(im, x1, y1, flags & GET_FIRST_STEP);
  float ax = im->cursor_x, ay = im->cursor_y;
  move_graphics_cursor(im, x2, y2, flags & GET_SECOND_STEP);
  int32_t p1x, p1y, p2x, p2y;
  map_to_pixel(im, ax, ay, &p1x, &p1y);
  map_to_pixel(im, im->cursor_x, im->cursor_y, &p2x, &p2y);
  // The corners are ordered, so either diagonal names the same rectangle.
  int64_t left = p1x < p2x ? p1x : p2x, right = p1x < p2x ? p2x : p1x;
  int64_t top = p1y < p2y ? p1y : p2y, bottom = p1y < p2y ? p2y : p1y;
  bool inside = left >= 0 && top >= 0 && right < im->width && bottom < im->height;
  // With GET_BEYOND the rectangle may reach past the image; those pixels take the fill value, cut
  // to the depth.
  if (!inside && !(flags & GET_BEYOND)) {
    raise_error(5);
    return;
  }
  int32_t bits = im->bits_per_pixel;
  int64_t w = right - left + 1, h = bottom - top + 1;
  // The header holds 16-bit fields: a rectangle they cannot describe is refused.
  if (width_field(w, bits) > FIELD_LIMIT || h > FIELD_LIMIT) {
    raise_error(5);
    return;
  }
  int64_t row = row_bytes(w, bits);
  // The array must hold the 4 header bytes plus every row: 10 by 5 pixels at 4 bits need 8 * 5 + 4
  // = 44 bytes.
  if (array.data == nullptr || array.size_bytes < row * h + 4) {
    raise_error(5);
    return;
  }
  auto* out = static_cast<uint8_t*>(array.data);
  int64_t field = width_field(w, bits);
  out[0] = static_cast<uint8_t>(field);
  out[1] = static_cast<uint8_t>(field >> 8);
  out[2] = static_cast<uint8_t>(h);
  out[3] = static_cast<uint8_t>(h >> 8);
  uint32_t mask = depth_mask(bits);
  uint32_t outside = fill & mask;
  for (int64_t r = 0; r < h; ++r) {
    uint8_t* dst = out + 4 + r * row;
    // Each row is cleared first because pack only ORs bits in.
    std::memset(dst, 0, static_cast<size_t>(row));
    int64_t y = top + r;
    bool row_inside = y >= 0 && y < im->height;
    for (int64_t i = 0; i < w; ++i) {
      int64_t x = left + i;
      uint32_t v = row_inside && x >= 0 && x < im->width ? stored_value(im, x, y) & mask : outside;
      pack(dst, i, w, bits, v);
    }
  }
}

void graphics_put(float x, float y, ArrayDescriptor array, int32_t action, uint32_t transparent, uint32_t flags) {
  if (error_pending()) return;
  ImageRecord* im = dest_image;
  // Text screens and actions outside 0 to PUT_XOR_NAMED are error 5.
  if (im->text_mode || action < 0 || action > PUT_XOR_NAMED) {
    raise_error(5);
    return;
  }
  // With STEP the point is taken relative to the cursor, and the moved cursor gives the corner.
  if (flags & PUT_ARRAY_STEP) {
    move_graphics_cursor(im, x, y, true);
    x = im->cursor_x;
    y = im->cursor_y;
  }
  int32_t px, py;
  map_to_pixel(im, x, y, &px, &py);
  // At least the 4 header bytes must be present before they are read.
  if (array.data == nullptr || array.size_bytes <= 3) {
    raise_error(5);
    return;
  }
  const auto* in = static_cast<const uint8_t*>(array.data);
  int32_t bits = im->bits_per_pixel;
  int64_t field = in[0] | in[1] << 8;
  int64_t h = in[2] | in[3] << 8;
  int64_t w = field;
  // A width field that the depth's factor does not divide is error 5: 20 at 2 bits is 10 pixels,
  // 21 is refused.
  if (bits == 2) {
    if (field % 2 != 0) {
      raise_error(5);
      return;
    }
    w = field / 2;
  } else if (bits == 8) {
    if (field % 8 != 0) {
      raise_error(5);
      return;
    }
    w = field / 8;
  }
  int64_t left = px, top = py;
  bool inside = left >= 0 && top >= 0 && left + w - 1 < im->width && top + h - 1 < im->height;
  if (!inside && !(flags & PUT_ARRAY_CLIP)) {
    raise_error(5);
    return;
  }
  int64_t row = row_bytes(w, bits);
  if (array.size_bytes < row * h + 4) {
    raise_error(5);
    return;
  }
  uint32_t mask = depth_mask(bits);
  // Any flag other than STEP and clip turns on the transparent key: pixels equal to it, cut to the
  // depth, are skipped.
  bool keyed = (flags & ~(PUT_ARRAY_STEP | PUT_ARRAY_CLIP)) != 0;
  uint32_t key = transparent & mask;
  // Only the columns and rows that fall inside the image are visited.
  int64_t i0 = left < 0 ? -left : 0;
  int64_t i1 = left + w > im->width ? im->width - left : w;
  int64_t r0 = top < 0 ? -top : 0;
  int64_t r1 = top + h > im->height ? im->height - top : h;
  for (int64_t r = r0; r < r1; ++r) {
    const uint8_t* src = in + 4 + r * row;
    size_t base = static_cast<size_t>(top + r) * im->width;
    for (int64_t i = i0; i < i1; ++i) {
      uint32_t v = unpack(src, i, w, bits);
      if (keyed && v == key) continue;
      size_t at = base + static_cast<size_t>(left + i);
      if (im->bytes_per_pixel == 1) {
        // One-byte images keep PRESET within colour_mask; four-byte images use all 32 bits.
        im->pixels[at] = static_cast<uint8_t>(apply_action(action, im->pixels[at], v, im->colour_mask));
      } else {
        uint32_t* cell = reinterpret_cast<uint32_t*>(im->pixels) + at;
        *cell = apply_action(action, *cell, v, 0xFFFFFFFFu);
      }
    }
  }
}

}  // namespace basicrt::internal
