/*
 * Reads one pixel of source_image with no bounds test. A 1-byte image gives the byte masked by
 * colour_mask; any other gives its whole 32-bit cell.
 */
#include "runtime/images/pixel_write.h"

namespace basicrt::internal {

uint32_t read_pixel(int32_t px, int32_t py) {
  const ImageRecord* im = source_image;
  size_t at = static_cast<size_t>(py) * im->width + static_cast<size_t>(px);
  if (im->bytes_per_pixel == 1) return im->pixels[at] & im->colour_mask;
  return reinterpret_cast<const uint32_t*>(im->pixels)[at];
}

}  // namespace basicrt::internal
