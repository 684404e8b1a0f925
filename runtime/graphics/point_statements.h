// PSET, PRESET, POINT(x, y) and POINT(n).
#pragma once
#include <cstdint>

namespace basicrt::internal {

// Flags: bit 0 STEP, bit 1 colour given.
void pset_point(float x, float y, uint32_t colour, uint32_t flags);
void preset_point(float x, float y, uint32_t colour, uint32_t flags);
double point_value(float x, float y);
double point_cursor(double n);

}  // namespace basicrt::internal
