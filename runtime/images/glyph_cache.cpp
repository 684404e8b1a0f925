/*
 * Keeps TrueType glyphs rendered through SDL_ttf in a table that is built lazily for each font,
 * each kind (solid or shaded) and each high byte of the character. truetype_glyph renders a glyph
 * under the TrueType lock on its first request and returns the kept copy after that.
 * glyph_cache_forget frees a font's whole table and must follow any change to that font's face.
 */
#include "runtime/images/glyph_cache.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <cstdlib>
#include <cstring>

#include "runtime/images/font_table.h"
#include "runtime/images/truetype_lock.h"

namespace basicrt::internal {

namespace {

// Per font and kind: 256 pages of 256 glyph pointers, made on first use.
TrueTypeGlyph** glyph_pages[FONT_TABLE_SIZE][2][256];

// A failed render still returns the zeroed glyph with ok 0, and it is kept, so that character is
// not rendered again.
TrueTypeGlyph* render_glyph(int32_t font, uint16_t ch, bool shaded) {
  auto* glyph = static_cast<TrueTypeGlyph*>(calloc(1, sizeof(TrueTypeGlyph)));
  if (!glyph) return nullptr;
  const FontRecord& record = font_table[font];
  Uint16 text[2] = {ch, 0};
  SDL_Color white = {255, 255, 255, 0};
  SDL_Color black = {0, 0, 0, 0};
  truetype_lock_take();
  SDL_Surface* surface = shaded ? TTF_RenderUNICODE_Shaded(record.face, text, white, black)
                                : TTF_RenderUNICODE_Solid(record.face, text, white);
  truetype_lock_release();
  if (!surface) return glyph;
  int32_t w = surface->w;
  // Surface row 0 is skipped and rows 1 to height are copied, w bytes each from the 8-bit surface;
  // rows past the surface stay zero. The extra byte keeps the allocation non-empty when w or rows
  // is 0.
  int32_t rows = record.height > 0 ? record.height : 0;
  glyph->values = static_cast<uint8_t*>(calloc(static_cast<size_t>(w) * rows + 1, 1));
  if (!glyph->values) {
    SDL_FreeSurface(surface);
    return glyph;
  }
  const auto* base = static_cast<const uint8_t*>(surface->pixels);
  for (int32_t r = 0; r < rows && r + 1 < surface->h; ++r)
    memcpy(glyph->values + static_cast<size_t>(r) * w, base + (r + 1) * surface->pitch, w);
  SDL_FreeSurface(surface);
  glyph->ok = 1;
  glyph->width = w;
  glyph->rows = rows;
  return glyph;
}

}  // namespace

const TrueTypeGlyph* truetype_glyph(int32_t font, uint16_t ch, bool shaded) {
  if (!truetype_font_in_use(font)) return nullptr;
  // The high byte picks the page and the low byte the entry, so 0x20AC lands in page 0x20, entry
  // 0xAC. A failed allocation returns null and is tried again on the next request.
  TrueTypeGlyph**& page = glyph_pages[font][shaded ? 1 : 0][ch >> 8];
  if (!page) {
    page = static_cast<TrueTypeGlyph**>(calloc(256, sizeof(TrueTypeGlyph*)));
    if (!page) return nullptr;
  }
  TrueTypeGlyph*& slot = page[ch & 0xFF];
  if (!slot) slot = render_glyph(font, ch, shaded);
  return slot;
}

void glyph_cache_forget(int32_t font) {
  if (font < 0 || font >= FONT_TABLE_SIZE) return;
  for (int kind = 0; kind < 2; ++kind)
    for (int p = 0; p < 256; ++p) {
      TrueTypeGlyph** page = glyph_pages[font][kind][p];
      if (!page) continue;
      for (int i = 0; i < 256; ++i)
        if (page[i]) {
          free(page[i]->values);
          free(page[i]);
        }
      free(page);
      glyph_pages[font][kind][p] = nullptr;
    }
}

}  // namespace basicrt::internal
