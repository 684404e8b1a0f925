// LINE: lines, boxes (B) and filled boxes (BF).
#pragma once
#include <cstdint>

namespace basicrt::internal {

// kind: 0 line, 1 box, 2 filled box. Flags: bit 0 first point given, bit 1
// second point STEP, bit 2 first point STEP, bit 3 colour given, bit 4 style given.
void line_statement(float x1, float y1, float x2, float y2, uint32_t colour, int32_t kind,
                    uint16_t style, uint32_t flags);

}  // namespace basicrt::internal
