/*
 * Keeps the table of fonts a program can select: six built-in bitmap fonts, whose glyph rows are
 * expanded once into one byte per pixel, and TrueType faces loaded into the slots from
 * FIRST_TRUETYPE_FONT up. font_table_init must run before any glyph is read, since it fills
 * font8_glyphs, font16_glyphs and the built-in records. load_font checks its arguments and, under
 * the TrueType lock, calls open_truetype, which picks a free slot, sizes the face and records its
 * cell height and, for monospace faces, its width. select_font, free_font and the width and height
 * queries then work on those records, and to_utf16 turns program text into the shared UTF-16
 * buffer the renderer takes.
 */
#include "runtime/screen/font_table.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/module_path.h"
#include "runtime/frame/errors.h"
#include "runtime/screen/builtin_font_data.h"
#include "runtime/screen/display_lock.h"
#include "runtime/screen/glyph_cache.h"
#include "runtime/screen/truetype_lock.h"
#include "runtime/screen/image_table.h"
#include "runtime/frame/frame_state.h"
#include "runtime/text/basic_string.h"

// Indexed by font number; each record holds face, height, width and options in that order. The
// face is null for built-in fonts and for free TrueType slots.
FontRecord font_table[FONT_TABLE_SIZE];
// One byte per pixel, each 0 or 255: 8 rows of 8 for each of the 256 characters, filled by
// font_table_init.
uint8_t font8_glyphs[256 * 64];
// The same layout with 16 rows of 8 per character; fonts 14 and 15 read 14 of those rows.
uint8_t font16_glyphs[256 * 128];
// Grown by to_utf16 and never shrunk; utf16_capacity counts 16-bit entries, not bytes.
uint16_t* utf16_buffer = nullptr;
uint32_t utf16_capacity = 0;

// Maps each byte value of non-Unicode text to the 16-bit character code handed to the renderer.
const uint16_t code_page_table[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x0020,
};

namespace {

constexpr int32_t ERR_ILLEGAL = 5;
constexpr int32_t ERR_BAD_HANDLE = 258;

// Bits are read most significant first, so a row byte of 0xA0 becomes 255, 0, 255, 0, 0, 0, 0, 0.
void expand_rows(const uint8_t* rows, int32_t count, uint8_t* out) {
  for (int32_t r = 0; r < count; ++r)
    for (int bit = 0; bit < 8; ++bit) out[r * 8 + bit] = (rows[r] & (0x80 >> bit)) ? 255 : 0;
}

// A built-in number is always selectable; a TrueType number only while its slot holds a face.
bool font_selectable(int32_t font) { return is_builtin_font(font) || truetype_font_in_use(font); }

// Starts the TrueType library on first use; false if it cannot be started.
bool truetype_ready() {
  if (TTF_WasInit()) return true;
  return TTF_Init() == 0;
}

TTF_Font* open_face(const char* name, int points) {
  // Point sizes below 1 are refused here rather than passed to the library.
  if (points < 1) return nullptr;
  return TTF_OpenFont(name, points);
}

const char* const kOptionWords[6] = {"BOLD", "ITALIC", "UNDERLINE", "DONTBLEND", "MONOSPACE",
                                     "UNICODE"};

// Parses the option list; false for an unknown, empty or repeated word.
bool parse_options(const BasicString* text, uint32_t* bits) {
  *bits = 0;
  // The option words are matched without regard to ASCII case, so "bold, Italic" yields bits 1 | 2
  // = 3. Bit i stands for kOptionWords[i].
  std::string upper(reinterpret_cast<const char*>(text->data), static_cast<size_t>(text->length));
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  size_t start = 0;
  for (;;) {
    size_t comma = upper.find(',', start);
    std::string item = upper.substr(start, comma == std::string::npos ? std::string::npos
                                                                       : comma - start);
    // Only spaces are trimmed. An item that is all spaces becomes empty and matches no word, so
    // "BOLD," fails.
    size_t first = item.find_first_not_of(' ');
    size_t last = item.find_last_not_of(' ');
    item = first == std::string::npos ? std::string() : item.substr(first, last - first + 1);
    int found = -1;
    for (int i = 0; i < 6; ++i)
      if (item == kOptionWords[i]) found = i;
    if (found < 0 || (*bits & (1u << found))) return false;
    *bits |= 1u << found;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

}  // namespace

bool is_builtin_font(int32_t font) {
  // Numbers 9, 15 and 17 are the double-width forms of 8, 14 and 16.
  return font == 8 || font == 9 || font == 14 || font == 15 || font == 16 || font == 17;
}

bool truetype_font_in_use(int32_t font) {
  return font >= FIRST_TRUETYPE_FONT && font < FONT_TABLE_SIZE && font_table[font].face;
}

void font_table_init() {
  for (int32_t f = 0; f < FONT_TABLE_SIZE; ++f)
    if (!font_table[f].face) font_table[f] = FontRecord{nullptr, 0, 0, 0};
  // The values are height then width: font 14 is 14 rows tall and 8 pixels wide, and font 9 is 8
  // rows tall and drawn 16 pixels wide.
  font_table[8] = {nullptr, 8, 8, FONT_MONOSPACE};
  font_table[14] = {nullptr, 14, 8, FONT_MONOSPACE};
  font_table[16] = {nullptr, 16, 8, FONT_MONOSPACE};
  font_table[9] = {nullptr, 8, 16, FONT_MONOSPACE};
  font_table[15] = {nullptr, 14, 16, FONT_MONOSPACE};
  font_table[17] = {nullptr, 16, 16, FONT_MONOSPACE};
  for (int c = 0; c < 256; ++c) {
    expand_rows(font8_rows + c * 8, 8, font8_glyphs + c * 64);
    expand_rows(font16_rows + c * 16, 16, font16_glyphs + c * 128);
  }
}

const uint8_t* builtin_glyph(int32_t font, uint32_t c, int32_t* rows) {
  // Only the low byte picks the glyph, so code 0x141 draws glyph 0x41.
  c &= 0xFF;
  switch (font) {
    case 8: case 9: *rows = 8; return font8_glyphs + c * 64;
    // Font 14 takes rows 1 to 14 of the 16-row glyph; the offset of 8 bytes skips one expanded
    // row.
    case 14: case 15: *rows = 14; return font16_glyphs + c * 128 + 8;
    case 16: case 17: *rows = 16; return font16_glyphs + c * 128;
    default: *rows = 0; return nullptr;
  }
}

void to_utf16(int32_t font, const uint8_t* characters, uint32_t count) {
  uint32_t needed = (count + 1) * 2;  // (count + 1) * 4 bytes
  if (needed > utf16_capacity) {
    auto* grown = static_cast<uint16_t*>(realloc(utf16_buffer, needed * sizeof(uint16_t)));
    // On a failed realloc the call returns before writing anything, leaving the buffer and its
    // capacity as they were.
    if (!grown) return;
    utf16_buffer = grown;
    utf16_capacity = needed;
  }
  // A Unicode font takes 4 bytes per character, and the low two, little-endian, form the code.
  // Other fonts, and font 0, map one byte each through code_page_table.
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
  // A zero terminator after the last character, for the renderer's UNICODE calls.
  utf16_buffer[count] = 0;
}

// Returns the slot number, or 0 when no slot is free, the library cannot start, or the face cannot
// be opened, measured or made monospace; on each failure the slot is left without a face.
int32_t open_truetype(const char* name, double height, uint32_t options) {
  int32_t handle = 0;
  for (int32_t f = FIRST_TRUETYPE_FONT; f < FONT_TABLE_SIZE; ++f)
    if (!font_table[f].face) {
      handle = f;
      break;
    }
  if (handle == 0 || !truetype_ready()) return 0;
  TTF_Font* face = nullptr;
  int32_t cell_height;
  // A height below 1 is a point size in thousandths: 0.012 opens the face at 12 points, and the
  // cell is the face's line height less 2.
  if (height < 1) {
    face = open_face(name, static_cast<int>(height * 1000));
    if (!face) return 0;
    cell_height = TTF_FontHeight(face) - 2;
    if (cell_height < 1) {
      TTF_CloseFont(face);
      return 0;
    }
  } else {
    // For height 20 the target line height is 22. If the face is 1250 pixels tall at 1000 points,
    // the scale is 0.8 and the size is 17 (from 17.6). The size then moves down one step if the
    // face is too tall, or up one if too short, and the cell height is 20.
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
  // The low three bits are the first three option words, which line up with SDL_ttf's bold, italic
  // and underline style bits.
  TTF_SetFontStyle(face, static_cast<int>(options & 7));
  // Glyphs cached for an earlier face in this slot are dropped before the new face is published.
  glyph_cache_forget(handle);
  FontRecord& record = font_table[handle];
  record.face = face;
  record.options = options;
  record.height = cell_height;
  // Width 0 means proportional: each glyph's own width is used.
  record.width = 0;
  if (options & FONT_MONOSPACE) {
    // A monospace request on a face that is not fixed width frees the slot and fails.
    if (!TTF_FontFaceIsFixedWidth(face)) {
      TTF_CloseFont(face);
      record.face = nullptr;
      return 0;
    }
    const uint8_t space = 32;
    // The width is measured from a rendered space; if that render fails the width stays 0 and the
    // font acts as proportional.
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

int32_t load_font(BasicString* file_name, double height, BasicString* options,
                  bool options_given) {
  // Returns the new slot, or -1 when the face cannot be opened. It returns 0 when an error is
  // pending, when an error is raised here, or when the height is 1000.5 or more, which is refused
  // without an error.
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
  // Temporary strings are released on every path, including errors.
  if (file_name) string_release_temporary(file_name);
  if (options_given && options) string_release_temporary(options);
  return result;
}

void select_font(int32_t font, int32_t handle, bool handle_given) {
  if (error_pending()) return;
  // A slot of 0 means the handle did not resolve, and nothing more is done.
  uint32_t slot = resolve_optional(handle, handle_given);
  if (slot == 0) return;
  if (!font_selectable(font)) {
    raise_error(ERR_BAD_HANDLE);
    return;
  }
  ImageRecord* im = image_record(slot);
  // Text-mode images accept only a font with the monospace option.
  if (im->text_mode && !(font_table[font].options & FONT_MONOSPACE)) {
    raise_error(ERR_ILLEGAL);
    return;
  }
  // On a text-mode screen page, every page in page_table gets the font under the display lock, and
  // screen_change_count is bumped.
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
  // Only loaded TrueType fonts can be freed; built-ins and empty slots raise a bad-handle error.
  if (!truetype_font_in_use(font)) {
    raise_error(ERR_BAD_HANDLE);
    return;
  }
  // Freeing is refused while any valid image from slot 1 up still uses the font.
  for (uint32_t slot = 1; slot < image_count; ++slot) {
    const ImageRecord* im = image_record(slot);
    if (im->valid && im->font == font) {
      raise_error(ERR_ILLEGAL);
      return;
    }
  }
  truetype_lock_take();
  // The face is closed and cleared under the TrueType lock so the display does not render from it
  // while it closes; its cached glyphs are dropped afterwards.
  TTF_CloseFont(font_table[font].face);
  font_table[font].face = nullptr;
  truetype_lock_release();
  glyph_cache_forget(font);
}

namespace {

int32_t font_query(int32_t font, bool font_given, bool want_width) {
  if (error_pending()) return 0;
  if (!font_given) {
    int32_t f = dest_image->font;
    // With no font given, dest_image's font is read, and a number out of range gives 0 with no
    // error.
    if (f < 0 || f >= FONT_TABLE_SIZE) return 0;
    return want_width ? font_table[f].width : font_table[f].height;
  }
  // Among the built-ins only 8, 14 and 16 are accepted; 9, 15 and 17 raise a bad-handle error.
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

int32_t image_font(int32_t handle, bool handle_given) {
  if (error_pending()) return 0;
  uint32_t slot = resolve_optional(handle, handle_given);
  if (slot == 0) return 0;
  // The font number of the resolved image, or 0 when an error is pending or the handle does not
  // resolve.
  return image_record(slot)->font;
}
