/*
 * Keeps the font table, where entries 8, 9, 14, 15, 16 and 17 are built-in bitmap fonts and
 * entries from FIRST_TRUETYPE_FONT up hold TrueType faces opened through SDL_ttf. font_table_init
 * must run first: it expands the packed built-in rows to one byte per pixel and sets the built-in
 * records. load_font checks the height and options, converts the name and calls open_truetype
 * under the TrueType lock. open_truetype picks the first free entry, sizes the face to a pixel
 * height and publishes it. Selecting, freeing and querying fonts all go through the same table,
 * and to_utf16 fills the shared buffer that rendering reads.
 */
#include "runtime/images/font_table.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/module_path.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/images/builtin_font_data.h"
#include "runtime/images/display_lock.h"
#include "runtime/images/glyph_cache.h"
#include "runtime/images/image_table.h"
#include "runtime/images/truetype_lock.h"
#include "runtime/text/code_page.h"

namespace basicrt::internal {

// Indexed by font number; a non-null face marks a TrueType entry in use.
FontRecord font_table[FONT_TABLE_SIZE];
uint8_t font8_glyphs[256 * 64];
uint8_t font16_glyphs[256 * 128];
// Grows on demand and is never shrunk; utf16_capacity counts 16-bit units.
uint16_t* utf16_buffer = nullptr;
uint32_t utf16_capacity = 0;

namespace {

constexpr int32_t ERR_ILLEGAL = 5;
constexpr int32_t ERR_BAD_HANDLE = 258;

// Each packed byte is one row, most significant bit leftmost, so a row of 0xA0 becomes 255, 0,
// 255, 0, 0, 0, 0, 0.
void expand_rows(const uint8_t* rows, int32_t count, uint8_t* out) {
  for (int32_t r = 0; r < count; ++r)
    for (int bit = 0; bit < 8; ++bit) out[r * 8 + bit] = (rows[r] & (0x80 >> bit)) ? 255 : 0;
}

bool font_selectable(int32_t font) { return is_builtin_font(font) || truetype_font_in_use(font); }

// SDL_ttf is started lazily on the first load and left running.
bool truetype_ready() {
  if (TTF_WasInit()) return true;
  return TTF_Init() == 0;
}

// Point sizes below 1 are refused before SDL_ttf sees them, so a height of 0.0005 (0 points) fails
// as a null face.
TTF_Font* open_face(const char* name, int points) {
  if (points < 1) return nullptr;
  return TTF_OpenFont(name, points);
}

// Position i matches bit 1 << i, which equals the FONT_* constant of the same name, so "bold,
// Monospace" gives 1 | 16 = 17.
const char* const kOptionWords[6] = {"BOLD", "ITALIC", "UNDERLINE", "DONTBLEND", "MONOSPACE",
                                     "UNICODE"};

// Parses the option list; false for an unknown, empty or repeated word.
bool parse_options(const BasicString* text, uint32_t* bits) {
  *bits = 0;
  // The text is copied with its full length, so a zero byte stays inside a word and makes it
  // unknown.
  std::string upper(reinterpret_cast<const char*>(text->data), static_cast<size_t>(text->length));
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  size_t start = 0;
  for (;;) {
    size_t comma = upper.find(',', start);
    std::string item = upper.substr(start, comma == std::string::npos ? std::string::npos
                                                                       : comma - start);
    // Only spaces are trimmed, so a tab makes a word unknown; an item of spaces alone, or the
    // empty item after a trailing comma, is refused.
    size_t first = item.find_first_not_of(' ');
    size_t last = item.find_last_not_of(' ');
    item = first == std::string::npos ? std::string() : item.substr(first, last - first + 1);
    int found = -1;
    for (int i = 0; i < 6; ++i)
      if (item == kOptionWords[i]) found = i;
    // A repeated word is caught by its bit already being set.
    if (found < 0 || (*bits & (1u << found))) return false;
    *bits |= 1u << found;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

}  // namespace

// 9, 15 and 17 are the 16-pixel-wide forms of 8, 14 and 16, as font_table_init sets them.
bool is_builtin_font(int32_t font) {
  return font == 8 || font == 9 || font == 14 || font == 15 || font == 16 || font == 17;
}

bool truetype_font_in_use(int32_t font) {
  return font >= FIRST_TRUETYPE_FONT && font < FONT_TABLE_SIZE && font_table[font].face;
}

// Entries that still hold a face keep it, so calling this again leaves loaded TrueType fonts in
// place; built-in records carry no face and are always monospace.
void font_table_init() {
  for (int32_t f = 0; f < FONT_TABLE_SIZE; ++f)
    if (!font_table[f].face) font_table[f] = FontRecord{nullptr, 0, 0, 0};
  font_table[8] = {nullptr, 8, 8, FONT_MONOSPACE};
  font_table[14] = {nullptr, 14, 8, FONT_MONOSPACE};
  font_table[16] = {nullptr, 16, 8, FONT_MONOSPACE};
  font_table[9] = {nullptr, 8, 16, FONT_MONOSPACE};
  font_table[15] = {nullptr, 14, 16, FONT_MONOSPACE};
  font_table[17] = {nullptr, 16, 16, FONT_MONOSPACE};
  // Glyph c takes 64 bytes in the 8-row table and 128 in the 16-row table.
  for (int c = 0; c < 256; ++c) {
    expand_rows(font8_rows + c * 8, 8, font8_glyphs + c * 64);
    expand_rows(font16_rows + c * 16, 16, font16_glyphs + c * 128);
  }
}

const uint8_t* builtin_glyph(int32_t font, uint32_t c, int32_t* rows) {
  // Only the low byte selects a glyph, so 0x141 draws glyph 0x41.
  c &= 0xFF;
  switch (font) {
    case 8: case 9: *rows = 8; return font8_glyphs + c * 64;
    // The 14-row font reuses the 16-row glyphs without their first row of 8 bytes: glyph 0x41
    // starts at 65 * 128 + 8 and yields rows 1 to 14.
    case 14: case 15: *rows = 14; return font16_glyphs + c * 128 + 8;
    case 16: case 17: *rows = 16; return font16_glyphs + c * 128;
    default: *rows = 0; return nullptr;
  }
}

// In a font with FONT_UNICODE each character takes 4 bytes of input, of which only the low two,
// little-endian, are kept. Otherwise each byte is mapped through code_page_table. If growing fails
// the buffer is left as it was.
void to_utf16(int32_t font, const uint8_t* characters, uint32_t count) {
  uint32_t needed = (count + 1) * 2;  // (count + 1) * 4 bytes
  if (needed > utf16_capacity) {
    auto* grown = static_cast<uint16_t*>(realloc(utf16_buffer, needed * sizeof(uint16_t)));
    if (!grown) return;
    utf16_buffer = grown;
    utf16_capacity = needed;
  }
  bool unicode = font != 0 && font > 0 && font < FONT_TABLE_SIZE &&
                 (font_table[font].options & FONT_UNICODE);
  for (uint32_t i = 0; i < count; ++i) {
    if (unicode) {
      const uint8_t* p = characters + i * 4;
      utf16_buffer[i] = static_cast<uint16_t>(p[0] | (p[1] << 8));
    } else {
      utf16_buffer[i] = code_page_table[characters[i]];
    }
  }
  // The zero marks the end for the SDL_ttf UNICODE renderers that read this buffer.
  utf16_buffer[count] = 0;
}

int32_t open_truetype(const char* name, double height, uint32_t options) {
  int32_t handle = 0;
  // Handle 0 means no free entry, because TrueType entries start above it.
  for (int32_t f = FIRST_TRUETYPE_FONT; f < FONT_TABLE_SIZE; ++f)
    if (!font_table[f].face) {
      handle = f;
      break;
    }
  if (handle == 0 || !truetype_ready()) return 0;
  TTF_Font* face = nullptr;
  int32_t cell_height;
  // A height below 1 is a point size in thousandths, so 0.012 opens at 12 points. The cell height
  // is then the face height less 2.
  if (height < 1) {
    face = open_face(name, static_cast<int>(height * 1000));
    if (!face) return 0;
    cell_height = TTF_FontHeight(face) - 2;
    if (cell_height < 1) {
      TTF_CloseFont(face);
      return 0;
    }
  } else {
    // For a pixel height the face is measured at 1000 points and scaled. For height 16 the target
    // is 18; with a 1000-point height of 1150, size = int(18 * 0.8696) = 15. The size is then
    // stepped down once if too tall and up once if too short, and the cell height stays target - 2
    // (16).
    int32_t target = static_cast<int32_t>(std::nearbyint(height)) + 2;
    face = open_face(name, 1000);
    if (!face) return 0;
    int32_t big = TTF_FontHeight(face);
    TTF_CloseFont(face);
    if (big < 1) return 0;
    double scale = 1000.0 / big;
    int size = static_cast<int>(target * scale);
    face = open_face(name, size);
    if (!face) return 0;
    if (TTF_FontHeight(face) > target) {
      TTF_CloseFont(face);
      face = open_face(name, --size);
      if (!face) return 0;
    }
    if (TTF_FontHeight(face) < target) {
      TTF_CloseFont(face);
      face = open_face(name, ++size);
      if (!face) return 0;
    }
    cell_height = target - 2;
  }
  // The low three option bits equal SDL_ttf's bold, italic and underline style bits.
  TTF_SetFontStyle(face, static_cast<int>(options & 7));
  // Glyphs kept for an earlier face in this entry are dropped before the new face is published.
  glyph_cache_forget(handle);
  FontRecord& record = font_table[handle];
  record.face = face;
  record.options = options;
  record.height = cell_height;
  record.width = 0;
  // A monospace request needs a fixed-width face. Its advance is the width of a rendered space,
  // and it stays 0 if that render fails.
  if (options & FONT_MONOSPACE) {
    if (!TTF_FontFaceIsFixedWidth(face)) {
      TTF_CloseFont(face);
      record.face = nullptr;
      return 0;
    }
    const uint8_t space = 32;
    // Font 0 is never a Unicode font, so the space goes through the code page.
    to_utf16(0, &space, 1);
    SDL_Color white = {255, 255, 255, 0};
    SDL_Surface* surface = utf16_buffer ? TTF_RenderUNICODE_Solid(face, utf16_buffer, white)
                                        : nullptr;
    if (surface) {
      record.width = surface->w;
      SDL_FreeSurface(surface);
    }
  }
  return handle;
}

// Returns the handle, or -1 when the face cannot be opened, or 0 when an error is pending or
// raised or the height is 1000.5 or more. Both strings are released on every path.
int32_t load_font(BasicString* file_name, double height, BasicString* options,
                  bool options_given) {
  int32_t result = 0;
  uint32_t bits = 0;
  if (error_pending()) {
  } else if (!(height >= 0.001)) {
    raise_error(ERR_ILLEGAL);
  } else if (height >= 1000.5) {
  } else if (options_given && options && options->length > 0 && !parse_options(options, &bits)) {
    raise_error(ERR_ILLEGAL);
  } else {
    // The name ends at its first zero byte, like the name handed to the system.
    size_t length = 0;
    if (file_name)
      while (length < static_cast<size_t>(file_name->length) && file_name->data[length] != 0)
        ++length;
    std::string path = platform_native_path(
        file_name ? reinterpret_cast<const char*>(file_name->data) : "", length);
    // The face is made and published under the TrueType lock: the display
    // may render another face meanwhile.
    truetype_lock_take();
    result = open_truetype(path.c_str(), height, bits);
    truetype_lock_release();
    if (result == 0) result = -1;
  }
  if (file_name) string_release_temporary(file_name);
  if (options_given && options) string_release_temporary(options);
  return result;
}

// A text-mode image accepts only monospace fonts. For a text-mode screen page the font goes to
// every existing page under the display lock and the change count is raised by one; otherwise
// set_image_font also resets the print area of that one image.
void select_font(int32_t font, int32_t handle, bool handle_given) {
  if (error_pending()) return;
  uint32_t slot = resolve_optional(handle, handle_given);
  if (slot == 0) return;
  if (!font_selectable(font)) {
    raise_error(ERR_BAD_HANDLE);
    return;
  }
  ImageRecord* im = image_record(slot);
  if (im->text_mode && !(font_table[font].options & FONT_MONOSPACE)) {
    raise_error(ERR_ILLEGAL);
    return;
  }
  if (im->text_mode && (im->flags & SCREEN_PAGE)) {
    bool taken = display_lock_take();
    screen_change_count.fetch_add(1, std::memory_order_relaxed);
    for (uint32_t p = 0; p < page_count; ++p)
      if (page_table[p] != 0) image_record(page_table[p])->font = font;
    display_lock_release(taken);
    return;
  }
  set_image_font(font, im);
}

void free_font(int32_t font) {
  if (error_pending()) return;
  if (!truetype_font_in_use(font)) {
    raise_error(ERR_BAD_HANDLE);
    return;
  }
  // A font that any valid image still uses is refused, so no image is left pointing at a closed
  // face.
  for (uint32_t slot = 1; slot < image_count; ++slot) {
    const ImageRecord* im = image_record(slot);
    if (im->valid && im->font == font) {
      raise_error(ERR_ILLEGAL);
      return;
    }
  }
  // The face is closed under the TrueType lock because rendering may use it at the same time; its
  // kept glyphs are freed afterwards.
  truetype_lock_take();
  TTF_CloseFont(font_table[font].face);
  font_table[font].face = nullptr;
  truetype_lock_release();
  glyph_cache_forget(font);
}

namespace {

int32_t font_query(int32_t font, bool font_given, bool want_width) {
  if (error_pending()) return 0;
  // Without a font, the destination image's font is read, checked only for range.
  if (!font_given) {
    int32_t f = dest_image->font;
    if (f < 0 || f >= FONT_TABLE_SIZE) return 0;
    return want_width ? font_table[f].width : font_table[f].height;
  }
  // An explicit font must be 8, 14, 16 or a loaded TrueType font; 9, 15 and 17 are refused here. A
  // proportional TrueType font reports width 0.
  if (font != 8 && font != 14 && font != 16 && !truetype_font_in_use(font)) {
    raise_error(ERR_BAD_HANDLE);
    return 0;
  }
  return want_width ? font_table[font].width : font_table[font].height;
}

}  // namespace

int32_t font_width_of(int32_t font, bool font_given) { return font_query(font, font_given, true); }
int32_t font_height_of(int32_t font, bool font_given) {
  return font_query(font, font_given, false);
}

// Returns 0 when an error is pending or the handle does not resolve.
int32_t image_font(int32_t handle, bool handle_given) {
  if (error_pending()) return 0;
  uint32_t slot = resolve_optional(handle, handle_given);
  if (slot == 0) return 0;
  return image_record(slot)->font;
}

}  // namespace basicrt::internal
