// Drawing characters into images: one glyph at the text cursor, strings at a
// graphics position, and the widths that text layout asks for.
#pragma once
#include <cstdint>

#include "runtime/images/image_table.h"

namespace basicrt::internal {

struct BasicString;

// Width in pixels of text printed on an image (default dest_image).
int32_t print_width(BasicString* text, ImageHandle handle, bool handle_given);
// The same for raw text on a graphics image; -1 never (0 when a render fails).
int32_t text_pixel_width(const uint8_t* data, int32_t length, const ImageRecord* image);
// Advance in pixels of one character in the font of dest_image.
int32_t glyph_advance(uint32_t character);
// Draws one character at the text cursor of dest_image.
void print_glyph(uint32_t character);
// Prints text with its top-left corner at a graphics position.
// Flags: bit 0 STEP, bit 1 handle given.
void print_at_pixel(float x, float y, BasicString* text, ImageHandle handle, uint32_t flags);

}  // namespace basicrt::internal
