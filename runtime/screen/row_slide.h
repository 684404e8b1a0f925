// Scrolling a large graphics image without moving the whole of it: the
// image's rows lie inside a block three times its size, and a scroll moves
// the pixels pointer down by the scrolled rows, so that only the rows above
// and below the text window and the new blank rows are written. When the
// block's end is reached the image moves back to the block's start, once
// every so many scrolls. Everything else keeps reading im->pixels as a plain
// image; the display routine reads the pointer through shown_pixels.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/images/image_table.h"

namespace basicrt::internal {

// Images at least this large scroll by sliding.
constexpr size_t ROW_SLIDE_MIN_BYTES = 256 * 1024;

// Program thread: moves pixel rows [first + rows, end) of dest_image up to
// [first, end - rows) and leaves rows [end - rows, end) for the caller to
// clear; rows outside [first, end) keep their contents. False when the image
// cannot slide (too small, not its own pixels, or no memory for the block):
// the caller then moves the rows itself.
bool slide_rows_up(ImageRecord* im, size_t first, size_t end, size_t rows);

// Display routine: the image's pixels as last published by the program thread.
const uint8_t* shown_pixels(const ImageRecord* im);

}  // namespace basicrt::internal
