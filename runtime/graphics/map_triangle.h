// Affine texture mapping: a destination triangle filled with the pixels of
// a triangle of a source image, rasterised in 16.16 fixed point.
#pragma once
#include <cstdint>

#include "runtime/images/image_table.h"

namespace basicrt::internal {

// Flags: bit 0 seamless (half-open rows and spans), bit 1 source handle
// given (else source_image), bit 2 destination handle given (else dest_image).
constexpr uint32_t TRIANGLE_SEAMLESS = 1;
constexpr uint32_t TRIANGLE_SOURCE_HANDLE = 2;
constexpr uint32_t TRIANGLE_DEST_HANDLE = 4;

void map_triangle(float sx1, float sy1, float sx2, float sy2, float sx3, float sy3, ImageHandle source,
                  int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, int32_t dx3, int32_t dy3,
                  ImageHandle destination, uint32_t flags);

}  // namespace basicrt::internal
