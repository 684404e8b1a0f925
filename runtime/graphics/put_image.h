// Copying a rectangle of one image into a rectangle of another, with
// nearest-neighbour stretching, mirroring by reversed corners and clipping
// to both images.
#pragma once
#include <cstdint>

#include "runtime/images/image_table.h"

namespace basicrt::internal {

// Flags of put_image: which corners and handles were written.
constexpr uint32_t PUT_DEST_FIRST = 1;
constexpr uint32_t PUT_DEST_SECOND = 4;
constexpr uint32_t PUT_SOURCE_HANDLE = 8;
constexpr uint32_t PUT_DEST_HANDLE = 32;
constexpr uint32_t PUT_SOURCE_FIRST = 64;
constexpr uint32_t PUT_SOURCE_SECOND = 256;

// Copies (sx1, sy1)-(sx2, sy2) of source onto (dx1, dy1)-(dx2, dy2) of
// destination; omitted parts come from the other rectangle or the whole image.
void put_image(double dx1, double dy1, double dx2, double dy2, ImageHandle source, ImageHandle destination,
               double sx1, double sy1, double sx2, double sy2, uint32_t flags);

}  // namespace basicrt::internal
