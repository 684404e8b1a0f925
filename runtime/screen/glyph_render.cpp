/*
 * Draws characters into images and measures them. glyph_shape turns a character into a grid of
 * 0-255 values, taken from the expanded built-in glyphs or the TrueType glyph cache, with the cell
 * size the font record gives. draw_shape clips that grid and writes each value through a 256-entry
 * colour table, built for the image's print mode and colours and kept until one of them changes.
 * print_glyph places one character at the text cursor, print_at_pixel draws a string from the
 * graphics cursor, and glyph_advance, text_pixel_width and print_width give the widths layout
 * needs.
 */
#include "runtime/screen/glyph_render.h"

#include <cmath>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/images/coordinates.h"
#include "runtime/images/font_table.h"
#include "runtime/images/glyph_cache.h"
#include "runtime/images/pixel_write.h"
#include "runtime/text/code_page.h"

namespace basicrt::internal {

namespace {

// Colour and write decision for each glyph value 0-255, for one combination
// of rendering kind, print mode and colours (kept between calls).
struct GlyphColours {
  // True when the values are coverage from a shaded TrueType render rather than ink on or off.
  bool shaded;
  // Print mode: 1 draws ink, 2 draws background, 3 draws both; any other value builds a table that
  // writes nothing.
  uint8_t mode;
  uint32_t fg, bg;
  // False until the first build, so the zero-filled key cannot match by chance.
  bool built;
  uint32_t colour[256];
  // Nonzero where the value is written at all; a value with 0 leaves the pixel as it was.
  uint8_t write[256];
};

GlyphColours glyph_colours;

void build_colours(GlyphColours& gc) {
  uint32_t fg = gc.fg, bg = gc.bg;
  for (uint32_t v = 0; v < 256; ++v) {
    gc.write[v] = 0;
    gc.colour[v] = 0;
    if (!gc.shaded) {
      bool ink = v != 0;
      // For solid glyphs any nonzero value is ink.
      if (ink && (gc.mode == 1 || gc.mode == 3)) {
        gc.write[v] = 1;
        gc.colour[v] = fg;
      } else if (!ink && (gc.mode == 2 || gc.mode == 3)) {
        gc.write[v] = 1;
        gc.colour[v] = bg;
      }
      continue;
    }
    uint32_t fa = fg >> 24, fr = (fg >> 16) & 0xFF, fgr = (fg >> 8) & 0xFF, fb = fg & 0xFF;
    uint32_t ba = bg >> 24, br = (bg >> 16) & 0xFF, bgr = (bg >> 8) & 0xFF, bb = bg & 0xFF;
    if (gc.mode == 1) {
      if (v > 0) {
        gc.write[v] = 1;
        // Foreground alpha is scaled by coverage: with alpha 255, v = 128 gives (256 * 128) >> 8 =
        // 128.
        gc.colour[v] = (((fa + 1) * v) >> 8) << 24 | (fg & 0xFFFFFF);
      }
    } else if (gc.mode == 2) {
      if (v < 255) {
        gc.write[v] = 1;
        // Background alpha is scaled by the uncovered part, so full coverage (255) writes nothing.
        gc.colour[v] = (((ba + 1) * (255 - v)) >> 8) << 24 | (bg & 0xFFFFFF);
      }
    } else if (gc.mode == 3) {
      // With a foreground alpha of 255 over a background alpha of 0, the alpha works out to v and
      // k to 0, so the colour stays the foreground and only alpha follows coverage. With a
      // foreground alpha of 0, k is capped at 1 and any partly uncovered value takes the
      // background colour.
      float t = static_cast<float>(255 - v) / 255.0f;
      float alpha = (static_cast<float>(ba) - static_cast<float>(fa)) * t + static_cast<float>(fa);
      float k = fa == 0 ? t * 100000.0f : t * (static_cast<float>(ba) / static_cast<float>(fa));
      if (k > 1) k = 1;
      float red = (static_cast<float>(br) - static_cast<float>(fr)) * k + static_cast<float>(fr);
      float green =
          (static_cast<float>(bgr) - static_cast<float>(fgr)) * k + static_cast<float>(fgr);
      float blue = (static_cast<float>(bb) - static_cast<float>(fb)) * k + static_cast<float>(fb);
      uint32_t A = static_cast<uint32_t>(std::nearbyintf(alpha));
      uint32_t R = static_cast<uint32_t>(std::nearbyintf(red));
      uint32_t G = static_cast<uint32_t>(std::nearbyintf(green));
      uint32_t B = static_cast<uint32_t>(std::nearbyintf(blue));
      gc.write[v] = 1;
      gc.colour[v] = (A << 24) + (R << 16) + (G << 8) + B;
    }
  }
  gc.built = true;
}

const GlyphColours& colours_for(bool shaded, uint8_t mode, uint32_t fg, uint32_t bg) {
  GlyphColours& gc = glyph_colours;
  // The table is rebuilt only when the kind, mode or either colour differs from the last build.
  if (!gc.built || gc.shaded != shaded || gc.mode != mode || gc.fg != fg || gc.bg != bg) {
    gc.shaded = shaded;
    gc.mode = mode;
    gc.fg = fg;
    gc.bg = bg;
    build_colours(gc);
  }
  return gc;
}

bool renders_solid(const ImageRecord* im, int32_t font) {
  // 8-bit images, images with no_blend, and DONTBLEND fonts ask the glyph cache for unshaded
  // glyphs.
  return im->bytes_per_pixel == 1 || im->no_blend || (font_table[font].options & FONT_DONTBLEND);
}

bool doubled_font(int32_t font) { return font == 9 || font == 15 || font == 17; }

uint16_t renderer_character(int32_t font, uint32_t c) {
  // A Unicode font keeps the low 16 bits; other fonts map the low byte through the code page
  // table.
  if (font_table[font].options & FONT_UNICODE) return static_cast<uint16_t>(c & 0xFFFF);
  return code_page_table[c & 0xFF];
}

// Glyph values ready to draw: `values` rows of `stride` bytes, `rows` of them;
// the cell is `cell_width` pixels wide (values beyond the stride count as 0).
struct GlyphShape {
  const uint8_t* values;
  int32_t stride;
  int32_t rows;
  int32_t cell_width;
  int32_t cell_height;
  bool doubled;
  bool shaded;
};

// Returns false for a font number out of range or a failed TrueType render, and the caller then
// draws nothing.
bool glyph_shape(const ImageRecord* im, uint32_t c, GlyphShape* shape) {
  int32_t font = im->font;
  if (font < 0 || font >= FONT_TABLE_SIZE) return false;
  if (is_builtin_font(font)) {
    int32_t rows;
    shape->values = builtin_glyph(font, c, &rows);
    shape->stride = 8;
    shape->rows = rows;
    shape->doubled = doubled_font(font);
    // Doubled fonts draw 8 glyph columns across 16 pixels.
    shape->cell_width = shape->doubled ? 16 : 8;
    shape->cell_height = rows;
    shape->shaded = false;
    return true;
  }
  bool shaded = !renders_solid(im, font);
  const TrueTypeGlyph* glyph = truetype_glyph(font, renderer_character(font, c), shaded);
  if (!glyph || !glyph->ok) return false;
  const FontRecord& record = font_table[font];
  shape->values = glyph->values;
  shape->stride = glyph->width;
  shape->rows = glyph->rows;
  shape->doubled = false;
  // A fixed font width overrides the glyph's own width, so monospace cells stay even, while the
  // values are still read with the glyph's stride.
  shape->cell_width =
      (record.width != 0 && record.width != glyph->width) ? record.width : glyph->width;
  shape->cell_height = record.height;
  shape->shaded = shaded;
  return true;
}

// Draws a glyph with its top-left corner at (x0, y0) into im, writing only
// inside [cx1, cx2] x [cy1, cy2].
void draw_shape(ImageRecord* im, const GlyphShape& s, int32_t x0, int32_t y0, int32_t cx1,
                int32_t cy1, int32_t cx2, int32_t cy2) {
  // Print modes outside 1 to 3 draw nothing.
  if (im->print_mode < 1 || im->print_mode > 3) return;
  const GlyphColours& gc = colours_for(s.shaded, im->print_mode, im->foreground, im->background);
  // Far edges in 64 bits: a glyph placed near the end of the coordinate
  // range lies outside the image, never wraps into it.
  int32_t ya = y0 > cy1 ? y0 : cy1;
  int64_t y_end = int64_t{y0} + s.cell_height - 1;
  auto yb = static_cast<int32_t>(y_end < cy2 ? y_end : cy2);
  int32_t xa = x0 > cx1 ? x0 : cx1;
  int64_t x_end = int64_t{x0} + s.cell_width - 1;
  auto xb = static_cast<int32_t>(x_end < cx2 ? x_end : cx2);
  if (ya > yb || xa > xb) return;
  size_t stride = im->width;
  for (int32_t y = ya; y <= yb; ++y) {
    int32_t gy = y - y0;
    // Rows past the glyph's own rows read as 0, because a TrueType glyph may be shorter than the
    // font's cell height.
    const uint8_t* row = gy < s.rows ? s.values + static_cast<size_t>(gy) * s.stride : nullptr;
    for (int32_t x = xa; x <= xb; ++x) {
      // Doubled fonts read each glyph column twice: pixel offsets 0 and 1 both read column 0.
      int32_t gx = s.doubled ? (x - x0) >> 1 : x - x0;
      uint8_t v = (row && gx < s.stride) ? row[gx] : 0;
      if (!gc.write[v]) continue;
      size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(x);
      // 8-bit images keep only the bits in colour_mask; 32-bit images go through write_cell32.
      if (im->bytes_per_pixel == 1)
        im->pixels[at] = static_cast<uint8_t>(gc.colour[v] & im->colour_mask);
      else
        write_cell32(im, reinterpret_cast<uint32_t*>(im->pixels) + at, gc.colour[v]);
    }
  }
}

// Width of one character alone in a TrueType font as drawn on an image, or -1
// when the render fails.
int32_t truetype_advance(const ImageRecord* im, int32_t font, uint32_t c) {
  const TrueTypeGlyph* glyph =
      truetype_glyph(font, renderer_character(font, c), !renders_solid(im, font));
  if (!glyph || !glyph->ok) return -1;
  return glyph->width;
}

}  // namespace

int32_t glyph_advance(uint32_t character) {
  if (error_pending()) return 0;
  const ImageRecord* im = dest_image;
  int32_t font = im->font;
  if (font < 0 || font >= FONT_TABLE_SIZE) return 0;
  // A fixed width comes first, which covers every built-in font and each monospace face.
  if (font_table[font].width != 0) return font_table[font].width;
  if (!truetype_font_in_use(font)) return 0;
  // A non-Unicode font measures only the low byte of the character.
  if (!(font_table[font].options & FONT_UNICODE)) character &= 0xFF;
  int32_t w = truetype_advance(im, font, character);
  return w < 0 ? 0 : w;
}

int32_t text_pixel_width(const uint8_t* data, int32_t length, const ImageRecord* im) {
  int32_t font = im->font;
  if (length <= 0 || font < 0 || font >= FONT_TABLE_SIZE) return 0;
  int32_t fixed = font_table[font].width;
  // Built-in fonts give the fixed width times the length: 3 characters in font 9 are 48 pixels.
  if (is_builtin_font(font)) return fixed * length;
  if (!truetype_font_in_use(font)) return 0;
  int32_t total = 0;
  for (int32_t i = 0; i < length; ++i) {
    int32_t w = truetype_advance(im, font, data[i]);
    // One failed render makes the whole width 0, not a partial sum.
    if (w < 0) return 0;
    total += (fixed != 0 && fixed != w) ? fixed : w;
  }
  return total;
}

int32_t print_width(BasicString* text, ImageHandle handle, bool handle_given) {
  int32_t total = 0;
  if (!error_pending()) {
    uint32_t slot = resolve_optional(handle, handle_given);
    if (slot != 0) {
      const ImageRecord* im = image_record(slot);
      // Text-mode images have no pixel width and raise error 5.
      if (im->text_mode)
        raise_error(5);
      else if (text)
        total = text_pixel_width(text->data, text->length, im);
    }
  }
  // The temporary string is released on every path.
  if (text) string_release_temporary(text);
  return total;
}

void print_glyph(uint32_t character) {
  if (error_pending()) return;
  ImageRecord* im = dest_image;
  if (im->text_mode) {
    int32_t row = im->print_row, col = im->print_column;
    // Rows and columns count from 1 and are bounded by the image's height and width, which in text
    // mode count cells.
    if (row < 1 || row > im->height || col < 1 || col > im->width) return;
    uint32_t fg = im->foreground, bg = im->background;
    // With foreground 15 and background 1 the attribute is (0 + 2) * 8 | 15 = 0x1F; foreground bit
    // 0x10 lands in the attribute's top bit.
    uint32_t attribute = ((((fg & 0x10) + (bg & 7) * 2) * 8) | (fg & 0x0F)) & 0xFF;
    auto* cells = reinterpret_cast<uint16_t*>(im->pixels);
    cells[static_cast<size_t>(row - 1) * im->width + (col - 1)] =
        static_cast<uint16_t>((attribute << 8) | (character & 0xFF));
    return;
  }
  int32_t font = im->font;
  if (font < 0 || font >= FONT_TABLE_SIZE) return;
  if (!(font_table[font].options & FONT_UNICODE)) character &= 0xFF;
  GlyphShape shape;
  if (!glyph_shape(im, character, &shape)) return;
  int32_t fw = font_table[font].width;
  // Fixed-width fonts place by column times width; proportional fonts treat the column as a pixel
  // offset, so column 11 starts at x = 10.
  int32_t x = fw != 0 ? (im->print_column - 1) * fw : im->print_column - 1;
  int32_t y = (im->print_row - 1) * font_table[font].height;
  // Only the image's own bounds limit the glyph (the viewport does not).
  draw_shape(im, shape, x, y, 0, 0, im->width - 1, im->height - 1);
}

void print_at_pixel(float x, float y, BasicString* text, ImageHandle handle, uint32_t flags) {
  if (error_pending()) {
    if (text) string_release_temporary(text);
    return;
  }
  uint32_t slot = resolve_optional(handle, (flags & 2) != 0);
  if (slot != 0) {
    ImageRecord* im = image_record(slot);
    if (im->text_mode) {
      raise_error(5);
    } else if (text && text->length > 0) {
      // The STEP bit is passed on to move_graphics_cursor, and the first glyph's top-left is the
      // cursor mapped to pixels.
      move_graphics_cursor(im, x, y, flags & 1);
      int32_t px, py;
      map_to_pixel(im, im->cursor_x, im->cursor_y, &px, &py);
      for (int32_t i = 0; i < text->length; ++i) {
        GlyphShape shape;
        // A character that fails to render is skipped and does not move the position.
        if (!glyph_shape(im, text->data[i], &shape)) continue;
        // Unlike print_glyph, strings are clipped to the image's clip rectangle.
        draw_shape(im, shape, px, py, im->clip_x1, im->clip_y1, im->clip_x2, im->clip_y2);
        px = pixel_moved(px, shape.cell_width);
      }
    }
  }
  // The temporary string is released whether or not anything was drawn.
  if (text) string_release_temporary(text);
}

}  // namespace basicrt::internal
