// Queries and settings of one image: size, pixel size, colours, palette
// entries, the clear (transparent) colour, alpha of 32-bit pixels, blending
// and the print mode. Each takes an optional handle (dest_image when not given).
#pragma once
#include <cstdint>

#include "runtime/images/image_table.h"

namespace basicrt::internal {

void blend_on(ImageHandle handle, bool handle_given);
void blend_off(ImageHandle handle, bool handle_given);

int32_t image_width(ImageHandle handle, bool handle_given);
int32_t image_height(ImageHandle handle, bool handle_given);
// 0 for a text image, 4 for a 32-bit image, 1 otherwise.
int32_t image_pixel_size(ImageHandle handle, bool handle_given);
// -1 for a text image, 0 for a 32-bit image, else the clear colour.
int32_t image_clear_colour(ImageHandle handle, bool handle_given);
// -1 when a 32-bit image blends, else 0.
int32_t image_blending(ImageHandle handle, bool handle_given);
uint32_t image_default_colour(ImageHandle handle, bool handle_given);
uint32_t image_background_colour(ImageHandle handle, bool handle_given);

// Palette entry index (0-255), read with alpha 0xFF, or written as given.
uint32_t palette_colour(int32_t index, ImageHandle handle, bool handle_given);
void set_palette_colour(int32_t index, uint32_t colour, ImageHandle handle, bool handle_given);
// All 256 entries from one image to another (source_image and dest_image by default).
void copy_palette(ImageHandle from, bool from_given, ImageHandle to, bool to_given);

// Bits of written for set_clear_colour: a colour, the option for none.
constexpr uint32_t CLEAR_COLOUR_GIVEN = 1;
constexpr uint32_t CLEAR_NONE_GIVEN = 2;
void set_clear_colour(uint32_t colour, uint32_t written, ImageHandle handle, bool handle_given);

// Bits of written for set_alpha: the first colour, the second colour.
constexpr uint32_t ALPHA_COLOUR_GIVEN = 1;
constexpr uint32_t ALPHA_COLOUR2_GIVEN = 2;
void set_alpha(int32_t alpha, uint32_t colour, uint32_t colour2, uint32_t written, ImageHandle handle,
               bool handle_given);

// Kind 1, 2, 3 set print mode 3, 1, 2; a text image takes kind 1 alone.
void set_print_mode(int32_t kind, ImageHandle handle, bool handle_given);
int32_t print_mode_of(ImageHandle handle, bool handle_given);

}  // namespace basicrt::internal
