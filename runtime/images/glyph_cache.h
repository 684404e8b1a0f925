// TrueType glyphs rendered once per font, character and rendering kind
// (solid or shaded) and kept, so that printing does not render every
// character again. A kept glyph holds exactly the surface rows that drawing
// reads, so the pixels drawn are those of a fresh render.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct TrueTypeGlyph {
  int32_t ok;       // 0 when the render failed
  int32_t width;    // width of the rendered surface
  int32_t rows;     // the font's height: surface rows 1 to height
  uint8_t* values;  // width x rows surface values (solid: 0 or ink; shaded: coverage)
};

// The glyph of 16-bit character ch in a TrueType font in use; null without a face.
const TrueTypeGlyph* truetype_glyph(int32_t font, uint16_t ch, bool shaded);
// Forgets every kept glyph of a font (its face was closed or replaced).
void glyph_cache_forget(int32_t font);

}  // namespace basicrt::internal
