// PAINT: flood fill of the 4-connected region around a point, bounded by a
// border colour and the viewport.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// Flags: bit 0 STEP, bit 1 paint colour given, bit 2 border colour given,
// bit 3 background argument given (refused with error 5).
void paint_statement(float x, float y, uint32_t paint, uint32_t border, uint32_t flags);
// PAINT with a tile string instead of a paint colour: refused with error 5.
void paint_tile_statement(float x, float y, uint32_t flags);

}  // namespace basicrt::internal
