// Glyph rows of the built-in code-page 437 character sets, one byte per row,
// bit 7 the leftmost pixel: 256 glyphs of 8 rows and 256 glyphs of 16 rows.
#pragma once
#include <cstdint>

namespace basicrt::internal {

extern const uint8_t font8_rows[256 * 8];
extern const uint8_t font16_rows[256 * 16];

}  // namespace basicrt::internal
