// Graphics GET and PUT with arrays: a rectangle of pixels saved into a
// numeric array (a 4-byte header, then the rows packed by the image's depth)
// and drawn back with one of five pixel operations.
#pragma once
#include <cstdint>

#include "runtime/graphics/array_descriptor.h"

namespace basicrt::internal {

// Flags of GET: bit 0 first point STEP, bit 1 second point STEP (from the
// first), bit 2 the rectangle may reach beyond the image (read as fill).
constexpr uint32_t GET_FIRST_STEP = 1;
constexpr uint32_t GET_SECOND_STEP = 2;
constexpr uint32_t GET_BEYOND = 4;
// Flags of PUT: bit 0 STEP, bit 1 clip at the image edges, any higher bit a
// transparent colour given.
constexpr uint32_t PUT_ARRAY_STEP = 1;
constexpr uint32_t PUT_ARRAY_CLIP = 2;
constexpr uint32_t PUT_ARRAY_TRANSPARENT = 4;

// PUT actions.
constexpr int32_t PUT_XOR = 0;
constexpr int32_t PUT_PSET = 1;
constexpr int32_t PUT_PRESET = 2;
constexpr int32_t PUT_AND = 3;
constexpr int32_t PUT_OR = 4;
constexpr int32_t PUT_XOR_NAMED = 5;

// GET (x1, y1)-(x2, y2), array from source_image.
void graphics_get(float x1, float y1, float x2, float y2, ArrayDescriptor array, uint32_t fill, uint32_t flags);
// PUT (x, y), array into dest_image.
void graphics_put(float x, float y, ArrayDescriptor array, int32_t action, uint32_t transparent, uint32_t flags);

}  // namespace basicrt::internal
