// Writing and reading the chain state file.
#include "runtime/host/chain_state.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/arrays/basic_array.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/host/common_variables.h"
#include "runtime/images/display_lock.h"
#include "runtime/images/font_table.h"
#include "runtime/images/image_table.h"
#include "runtime/screen/screen_mode.h"

namespace basicrt::internal {

namespace {
// The screen section is a run of these tagged records. It opens with the legacy-mode or
// image-screen tag and closes with TAG_SCREEN_END; read_screen refuses any other tag.
constexpr uint32_t TAG_LEGACY_MODE = 256;
constexpr uint32_t TAG_IMAGE_SCREEN = 257;
constexpr uint32_t TAG_TEXT_SIZE = 258;
constexpr uint32_t TAG_FONT = 259;
constexpr uint32_t TAG_PAGE = 260;
constexpr uint32_t TAG_PAGES_SHOWN = 261;
constexpr uint32_t TAG_PALETTE = 262;
constexpr uint32_t TAG_SCREEN_END = 511;
// Fonts up to this number are checked with is_builtin_font; higher numbers are neither written nor
// taken over on restore.
constexpr int32_t LAST_BUILTIN_FONT = 31;

// ---- writing ----

void put32(std::string& out, uint32_t v) {
  // Little-endian whatever the host's order: 0x01020304 goes out as 04 03 02 01, which le32 and
  // Reader::u32 undo.
  char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
  out.append(b, 4);
}
void put_float(std::string& out, float f) {
  uint32_t v;
  // The bit pattern goes out unchanged, NaN and infinities included; overlay_record refuses those
  // when reading them back.
  std::memcpy(&v, &f, 4);
  put32(out, v);
}
void put64(std::string& out, uint64_t v) {
  put32(out, static_cast<uint32_t>(v));
  put32(out, static_cast<uint32_t>(v >> 32));
}
void put_double(std::string& out, double d) {
  uint64_t v;
  std::memcpy(&v, &d, 8);
  put64(out, v);
}

// The 176-byte record block of a page: the settings of the page that the
// next program takes over (its storage stays the next program's own).
void put_record(std::string& out, const ImageRecord* im) {
  // The order below fixes the offsets overlay_record reads: 25 words fill bytes 0 to 99, the
  // cursor floats sit at 100, coord_mode at 108, the eight mapping floats at 112 and the two
  // doubles at 144 and 152.
  size_t start = out.size();
  put32(out, im->mode);
  put32(out, im->width);
  put32(out, im->height);
  put32(out, im->bytes_per_pixel);
  put32(out, im->foreground);
  put32(out, im->background);
  put32(out, im->draw_colour);
  put32(out, static_cast<uint32_t>(im->font));
  put32(out, static_cast<uint32_t>(im->print_top));
  put32(out, static_cast<uint32_t>(im->print_bottom));
  put32(out, static_cast<uint32_t>(im->print_column));
  put32(out, static_cast<uint32_t>(im->print_row));
  put32(out, im->cursor_visible);
  put32(out, im->cursor_start);
  put32(out, im->cursor_end);
  put32(out, static_cast<uint32_t>(im->clear_colour));
  put32(out, im->no_blend);
  put32(out, im->wrap_pending);
  put32(out, im->print_mode);
  put32(out, static_cast<uint32_t>(im->clip_x1));
  put32(out, static_cast<uint32_t>(im->clip_y1));
  put32(out, static_cast<uint32_t>(im->clip_x2));
  put32(out, static_cast<uint32_t>(im->clip_y2));
  put32(out, static_cast<uint32_t>(im->view_x));
  put32(out, static_cast<uint32_t>(im->view_y));
  put_float(out, im->cursor_x);
  put_float(out, im->cursor_y);
  put32(out, im->coord_mode);
  put_float(out, im->scale_x);
  put_float(out, im->scale_y);
  put_float(out, im->offset_x);
  put_float(out, im->offset_y);
  put_float(out, im->window_x1);
  put_float(out, im->window_y1);
  put_float(out, im->window_x2);
  put_float(out, im->window_y2);
  put_double(out, im->draw_angle);
  put_double(out, im->draw_scale);
  // The fields end at byte 160; the rest is zero-filled so every block is exactly
  // CHAIN_RECORD_SIZE long.
  out.resize(start + CHAIN_RECORD_SIZE, '\0');
}

size_t pixel_bytes(const ImageRecord* im) {
  // Widened before multiplying: 640 by 480 at 4 bytes gives 1,228,800.
  return static_cast<size_t>(im->width) * im->height * im->bytes_per_pixel;
}

// The page index holding a slot, or -1 when the slot is no page, such as a shown image that no
// page holds.
int32_t page_number_of(uint32_t slot) {
  for (uint32_t p = 0; p < page_count; ++p)
    if (page_table[p] == slot) return static_cast<int32_t>(p);
  return -1;
}

void put_page(std::string& out, uint32_t page) {
  const ImageRecord* im = image_record(page_table[page]);
  put32(out, TAG_PAGE);
  put32(out, page);
  // A page without pixel storage still writes zeros of full size, so the reader always finds the
  // pixels and then the record.
  if (im->pixels != nullptr) {
    out.append(reinterpret_cast<const char*>(im->pixels), pixel_bytes(im));
  } else {
    out.append(pixel_bytes(im), '\0');
  }
  put_record(out, im);
}

// Bytes of one element of a number type; 0 for a string.
size_t element_bytes(int32_t type) {
  switch (type) {
    case COMMON_INTEGER: return 2;
    case COMMON_LONG:
    case COMMON_SINGLE: return 4;
    case COMMON_INTEGER64:
    case COMMON_DOUBLE: return 8;
    default: return 0;
  }
}

void put_text(std::string& out, const BasicString* s) {
  // A missing string or a length of 0 or less is written as empty.
  int32_t length = s != nullptr && s->length > 0 ? s->length : 0;
  put32(out, static_cast<uint32_t>(length));
  if (length > 0) out.append(reinterpret_cast<const char*>(s->data), static_cast<size_t>(length));
}

// An array: its dimensions (0 when it is not dimensioned), lower bound and
// extent per dimension, then its elements (numbers as their bytes, strings
// as length and text).
void put_array(std::string& out, int32_t element, const BasicArray* a) {
  bool strings = element == COMMON_STRING;
  // Only an allocated array whose kind and element size match the COMMON type gets its shape
  // written. Any other array is written with 0 dimensions, so the reader leaves the variable
  // undimensioned.
  bool sized = a->data != nullptr && (strings ? a->kind == ARRAY_STRINGS
                                              : a->kind == ARRAY_BYTES &&
                                                    a->element_size == static_cast<int64_t>(element_bytes(element)));
  int32_t dimensions = sized ? a->dimensions : 0;
  put32(out, static_cast<uint32_t>(dimensions));
  for (int32_t d = 0; d < dimensions; ++d) {
    put64(out, static_cast<uint64_t>(a->lower[d]));
    put64(out, static_cast<uint64_t>(a->extent[d]));
  }
  if (dimensions == 0) return;
  if (strings) {
    auto* const* elements = reinterpret_cast<BasicString* const*>(a->data);
    for (int64_t i = 0; i < a->count; ++i) put_text(out, elements[i]);
  } else {
    out.append(reinterpret_cast<const char*>(a->data), static_cast<size_t>(a->count * a->element_size));
  }
}

void put_common(std::string& out) {
  put32(out, static_cast<uint32_t>(common_count));
  for (int32_t i = 0; i < common_count; ++i) {
    const CommonVariable& v = common_variables[i];
    put32(out, static_cast<uint32_t>(v.type));
    switch (v.type) {
      // An INTEGER is widened to 32 signed bits, so -1 goes out as FFFFFFFF; apply_common
      // truncates it back to 16 bits.
      case COMMON_INTEGER: put32(out, static_cast<uint32_t>(static_cast<int32_t>(*static_cast<int16_t*>(v.address)))); break;
      case COMMON_LONG: put32(out, static_cast<uint32_t>(*static_cast<int32_t*>(v.address))); break;
      case COMMON_INTEGER64: put64(out, static_cast<uint64_t>(*static_cast<int64_t*>(v.address))); break;
      case COMMON_SINGLE: put_float(out, *static_cast<float*>(v.address)); break;
      case COMMON_DOUBLE: put_double(out, *static_cast<double*>(v.address)); break;
      case COMMON_STRING: put_text(out, static_cast<const BasicString*>(v.address)); break;
      default:
        // An array's type is COMMON_ARRAY plus its element's type, so the subtraction recovers the
        // element type.
        if (v.type > COMMON_ARRAY && v.type <= COMMON_ARRAY + COMMON_STRING) {
          put_array(out, v.type - COMMON_ARRAY, static_cast<const BasicArray*>(v.address));
        } else {
          put32(out, 0);  // no such type: the reader refuses the file rather than guess
        }
        break;
    }
  }
}

// ---- reading ----

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at;
  int32_t error;  // 0 while the file reads well

  size_t left() const { return size - at; }
  // Only the first error is kept, so a file cut short inside a later check still reports being cut
  // short. It returns false so callers can return it directly.
  bool fail(int32_t number) {
    if (error == 0) error = number;
    return false;
  }
  bool bytes(size_t n, const uint8_t** where) {
    if (error != 0) return false;
    // The check compares with the bytes left instead of adding to at, so a huge n cannot wrap the
    // position.
    if (n > left()) return fail(CHAIN_STATE_CUT_SHORT);
    *where = data + at;
    at += n;
    return true;
  }
  bool u32(uint32_t* v) {
    const uint8_t* b;
    if (!bytes(4, &b)) return false;
    *v = b[0] | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
  }
  bool i32(int32_t* v) {
    uint32_t u;
    if (!u32(&u)) return false;
    *v = static_cast<int32_t>(u);
    return true;
  }
  bool u64(uint64_t* v) {
    uint32_t low, high;
    if (!u32(&low) || !u32(&high)) return false;
    *v = low | static_cast<uint64_t>(high) << 32;
    return true;
  }
  // A value that must lie in [low, high].
  bool ranged(int32_t low, int32_t high, int32_t* v) {
    if (!i32(v)) return false;
    // A value out of range is corrupt, not cut short: its bytes were there.
    if (*v < low || *v > high) return fail(CHAIN_STATE_CORRUPT);
    return true;
  }
};

uint32_t le32(const uint8_t* b) {
  return b[0] | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}
float le_float(const uint8_t* b) {
  uint32_t v = le32(b);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}
double le_double(const uint8_t* b) {
  uint64_t v = le32(b) | static_cast<uint64_t>(le32(b + 4)) << 32;
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}

int32_t clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

// Lays a stored record block over a live page: the page keeps its storage,
// size, mode and flags; every stored value is checked or held to the page's
// limits. False for a block that does not belong to this page.
bool overlay_record(ImageRecord* im, const uint8_t* b) {
  auto word = [b](int i) { return le32(b + 4 * i); };
  auto sword = [b](int i) { return static_cast<int32_t>(le32(b + 4 * i)); };
  // A block written for another mode or size is refused; the page's storage is never resized to
  // fit it.
  if (word(0) != im->mode || word(1) != im->width || word(2) != im->height || word(3) != im->bytes_per_pixel)
    return false;
  uint32_t colours[3] = {word(4), word(5), word(6)};
  // On pages below 4 bytes per pixel, a colour must lie inside colour_mask; a full-colour page
  // takes any value.
  if (im->bytes_per_pixel != 4) {
    for (uint32_t c : colours)
      if ((c & ~im->colour_mask) != 0) return false;
  }
  int32_t font = sword(7);
  if (font <= LAST_BUILTIN_FONT && !is_builtin_font(font)) return false;
  // A text screen takes only a builtin font with FONT_MONOSPACE set.
  if (font <= LAST_BUILTIN_FONT && im->text_mode && !(font_table[font].options & FONT_MONOSPACE)) return false;
  float floats[10];
  for (int i = 0; i < 2; ++i) floats[i] = le_float(b + 100 + 4 * i);
  for (int i = 0; i < 8; ++i) floats[2 + i] = le_float(b + 112 + 4 * i);
  double angle = le_double(b + 144);
  double scale = le_double(b + 152);
  for (float f : floats)
    if (!std::isfinite(f)) return false;
  if (!std::isfinite(angle) || !std::isfinite(scale)) return false;
  // These words go into 8-bit fields, so values over 255 are refused rather than cut. Every check
  // comes before the first write, so a refused block leaves the page unchanged.
  for (int i : {12, 13, 14, 16, 17, 18, 27})
    if (word(i) > 255) return false;

  im->foreground = colours[0];
  im->background = colours[1];
  im->draw_colour = colours[2];
  if (font <= LAST_BUILTIN_FONT) im->font = font;  // a TrueType font stays the page's own
  // Print positions are held to the page's text grid. On a graphics page, columns are the width
  // over the font width: 640 pixels in an 8-wide font give 80 columns and print_column 1 to 81.
  int32_t rows = image_text_rows(im);
  if (rows < 1) rows = 1;
  int32_t columns = im->width;
  if (!im->text_mode) {
    int32_t w = font_table[im->font].width;
    columns = w > 0 ? im->width / w : im->width;
  }
  if (columns < 1) columns = 1;
  int32_t top = clamp(sword(8), 1, rows);
  // Clamped from top, so the print window never inverts.
  int32_t bottom = clamp(sword(9), top, rows);
  im->print_top = static_cast<int16_t>(top);
  im->print_bottom = static_cast<int16_t>(bottom);
  // columns + 1 is capped at 32767, the most the 16-bit field holds.
  im->print_column = static_cast<int16_t>(clamp(sword(10), 1, columns + 1 > 32767 ? 32767 : columns + 1));
  im->print_row = static_cast<int16_t>(clamp(sword(11), 1, rows));
  im->cursor_visible = static_cast<uint8_t>(word(12));
  im->cursor_start = static_cast<uint8_t>(word(13));
  im->cursor_end = static_cast<uint8_t>(word(14));
  im->clear_colour = sword(15);
  im->no_blend = static_cast<uint8_t>(word(16));
  im->wrap_pending = static_cast<uint8_t>(word(17));
  im->print_mode = static_cast<uint8_t>(word(18));
  int32_t right = im->width - 1, lowest = im->height - 1;
  im->clip_x1 = clamp(sword(19), 0, right);
  im->clip_y1 = clamp(sword(20), 0, lowest);
  // Each second corner is clamped from the first, so clip_x1 <= clip_x2 and clip_y1 <= clip_y2
  // after this.
  im->clip_x2 = clamp(sword(21), im->clip_x1, right);
  im->clip_y2 = clamp(sword(22), im->clip_y1, lowest);
  im->view_x = clamp(sword(23), -65535, 65535);
  im->view_y = clamp(sword(24), -65535, 65535);
  im->cursor_x = floats[0];
  im->cursor_y = floats[1];
  im->coord_mode = static_cast<uint8_t>(word(27));
  im->scale_x = floats[2];
  im->scale_y = floats[3];
  im->offset_x = floats[4];
  im->offset_y = floats[5];
  im->window_x1 = floats[6];
  im->window_y1 = floats[7];
  im->window_x2 = floats[8];
  im->window_y2 = floats[9];
  im->draw_angle = angle;
  im->draw_scale = scale;
  return true;
}

// Selects the stored screen. Sizes are held to what the bytes left can
// carry (every page's pixels follow), so no hostile size allocates more
// than the file holds.
bool read_screen_mode(Reader& r, ImageHandle* made) {
  uint32_t tag;
  if (!r.u32(&tag)) return false;
  if (tag == TAG_IMAGE_SCREEN) {
    int32_t mode, width, height;
    if (!r.i32(&mode) || !r.ranged(1, 65535, &width) || !r.ranged(1, 65535, &height)) return false;
    if (!image_mode_valid(mode)) return r.fail(CHAIN_STATE_CORRUPT);
    // Each pixel needs at least one byte still to come, so a size beyond the rest of the file is
    // refused before anything is allocated.
    if (static_cast<size_t>(width) * static_cast<size_t>(height) > r.left()) return r.fail(CHAIN_STATE_CUT_SHORT);
    *made = new_image(width, height, mode, true);
    if (error_pending()) return r.fail(CHAIN_STATE_CORRUPT);
    screen_select(*made, 0, 0, 0, 0, 1);
    // True when no error is pending; otherwise it records corrupt and returns false. The same
    // idiom ends the legacy branch and read_page.
    return !error_pending() || r.fail(CHAIN_STATE_CORRUPT);
  }
  if (tag != TAG_LEGACY_MODE) return r.fail(CHAIN_STATE_CORRUPT);
  int32_t mode;
  if (!r.i32(&mode)) return false;
  // The legacy record refuses modes 32 and 256 even where image_mode_valid accepts them.
  if (!image_mode_valid(mode) || mode == 32 || mode == 256) return r.fail(CHAIN_STATE_CORRUPT);
  if (mode == 0) {
    uint32_t next;
    int32_t columns, rows;
    if (!r.u32(&next)) return false;
    if (next != TAG_TEXT_SIZE) return r.fail(CHAIN_STATE_CORRUPT);
    if (!r.ranged(1, 65535, &columns) || !r.ranged(1, 65535, &rows)) return false;
    // Two bytes per text cell must still follow.
    if (static_cast<size_t>(columns) * static_cast<size_t>(rows) * 2 > r.left()) return r.fail(CHAIN_STATE_CUT_SHORT);
    // The font of a text screen comes with its size: peek at a font record.
    int32_t font = 16;
    // This peek does not move at, so read_screen's TAG_FONT case still reads the record; without
    // one, font 16 is used.
    if (r.left() >= 8 && le32(r.data + r.at) == TAG_FONT) {
      font = static_cast<int32_t>(le32(r.data + r.at + 4));
      if (!is_builtin_font(font)) return r.fail(CHAIN_STATE_CORRUPT);
    }
    // Set before screen_select so the text screen is made at the stored size and font.
    requested_columns = columns;
    requested_rows = rows;
    requested_font = font;
  }
  screen_select(mode, 0, 0, 0, 0, 1);
  return !error_pending() || r.fail(CHAIN_STATE_CORRUPT);
}

bool read_page(Reader& r) {
  int32_t page;
  // Every page is checked against page 0's pixel size, and the bytes must be there before
  // page_image is called.
  if (!r.ranged(0, static_cast<int32_t>(PAGE_LIMIT) - 1, &page)) return false;
  const ImageRecord* first = image_record(page_table[0]);
  size_t size = pixel_bytes(first);
  if (size + CHAIN_RECORD_SIZE > r.left()) return r.fail(CHAIN_STATE_CUT_SHORT);
  uint32_t slot = page_image(page);
  // A slot of 0 or a raised error means the page could not be had.
  if (slot == 0 || error_pending()) return r.fail(CHAIN_STATE_CORRUPT);
  ImageRecord* im = image_record(slot);
  if (pixel_bytes(im) != size || im->pixels == nullptr) return r.fail(CHAIN_STATE_CORRUPT);
  const uint8_t* pixels = nullptr;
  const uint8_t* record = nullptr;
  if (!r.bytes(size, &pixels) || !r.bytes(CHAIN_RECORD_SIZE, &record)) return false;
  // The lock spans both the pixel copy and the record overlay, and is released with what the take
  // reported.
  bool taken = display_lock_take();
  std::memcpy(im->pixels, pixels, size);
  bool fits = overlay_record(im, record);
  display_lock_release(taken);
  // Pixels already copied stay when the record is refused; the failure path of chain_state_restore
  // then resets the screen.
  return fits || r.fail(CHAIN_STATE_CORRUPT);
}

bool existing_page(int32_t page) {
  return page >= 0 && static_cast<uint32_t>(page) < page_count && page_table[page] != 0;
}

bool read_pages_shown(Reader& r) {
  int32_t visual, active;
  if (!r.i32(&visual) || !r.i32(&active)) return false;
  // Both pages must exist. The active page becomes both destination and source, and
  // last_active_page keeps it.
  if (!existing_page(visual) || !existing_page(active)) return r.fail(CHAIN_STATE_CORRUPT);
  select_display_slot(page_table[visual]);
  select_dest_slot(page_table[active]);
  select_source_slot(page_table[active]);
  last_active_page = active;
  return true;
}

bool read_palette(Reader& r) {
  const uint8_t* entries;
  // Reads 256 entries of 4 bytes; every page with a palette gets the same copy.
  if (!r.bytes(256 * 4, &entries)) return false;
  uint32_t palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = le32(entries + 4 * i);
  for (uint32_t p = 0; p < page_count; ++p) {
    if (page_table[p] == 0) continue;
    ImageRecord* im = image_record(page_table[p]);
    if (im->palette != nullptr) std::memcpy(im->palette, palette, sizeof(palette));
  }
  return true;
}

bool read_screen(Reader& r, ImageHandle* made) {
  if (!read_screen_mode(r, made)) return false;
  bool font_seen = false, shown_seen = false, palette_seen = false;
  for (;;) {
    uint32_t tag;
    if (!r.u32(&tag)) return false;
    switch (tag) {
      case TAG_FONT: {
        int32_t font;
        // A second font record is corrupt; a failed read keeps its earlier cut-short error, since
        // fail records only the first.
        if (font_seen || !r.i32(&font)) return r.fail(CHAIN_STATE_CORRUPT);
        if (!is_builtin_font(font)) return r.fail(CHAIN_STATE_CORRUPT);
        font_seen = true;
        select_font(font, 0, false);
        if (error_pending()) return r.fail(CHAIN_STATE_CORRUPT);
        break;
      }
      case TAG_PAGE:
        if (!read_page(r)) return false;
        break;
      case TAG_PAGES_SHOWN:
        // Pages may repeat, but the shown pages and the palette may appear once each.
        if (shown_seen) return r.fail(CHAIN_STATE_CORRUPT);
        shown_seen = true;
        if (!read_pages_shown(r)) return false;
        break;
      case TAG_PALETTE:
        if (palette_seen) return r.fail(CHAIN_STATE_CORRUPT);
        palette_seen = true;
        if (!read_palette(r)) return false;
        break;
      case TAG_SCREEN_END:
        return true;
      default:
        return r.fail(CHAIN_STATE_CORRUPT);
    }
  }
}

// A COMMON value read and checked, applied only once the whole file is good.
struct CommonValue {
  uint32_t type;
  uint64_t bits;
  // Points into the input buffer, not a copy, so a value is usable only while that data lives.
  const uint8_t* text;  // a string's text, an array's elements
  uint32_t length;
  // An array: its shape and element count.
  int32_t dimensions;
  // Lower and then upper bound for each dimension, in the form apply_array passes to
  // array_dim_bounds.
  int64_t bounds[2 * ARRAY_MAX_DIMENSIONS];  // lower and upper per dimension
  uint64_t count;
};

// An array's shape and elements, checked against the bytes there are.
bool read_array(Reader& r, CommonValue* v) {
  int32_t element = static_cast<int32_t>(v->type) - COMMON_ARRAY;
  if (!r.ranged(0, ARRAY_MAX_DIMENSIONS, &v->dimensions)) return false;
  size_t size = element_bytes(element);
  // Every element takes at least one byte (a string its four of length).
  size_t least = size == 0 ? 4 : size;
  v->count = v->dimensions > 0 ? 1 : 0;
  for (int32_t d = 0; d < v->dimensions; ++d) {
    uint64_t lower, extent;
    if (!r.u64(&lower) || !r.u64(&extent)) return false;
    auto first = static_cast<int64_t>(lower);
    // Computed in 128 bits so it cannot overflow before the check: lower 1 and extent 10 give
    // bounds 1 to 10.
    __int128 last = static_cast<__int128>(first) + static_cast<__int128>(extent) - 1;
    if (extent > INT64_MAX || last > INT64_MAX) return r.fail(CHAIN_STATE_CORRUPT);
    v->bounds[2 * d] = first;
    v->bounds[2 * d + 1] = static_cast<int64_t>(last);
    // Each extent, and then the running count, must fit in the bytes left at the least size per
    // element, so no shape claims more elements than the file could hold.
    if (extent > r.left() / least) return r.fail(CHAIN_STATE_CUT_SHORT);
    v->count *= extent;
    if (v->count > r.left() / least) return r.fail(CHAIN_STATE_CUT_SHORT);
  }
  // Numbers are taken as one block. Strings are walked one by one to check each length, and text
  // is left pointing at the first length field.
  if (size != 0) return r.bytes(static_cast<size_t>(v->count) * size, &v->text);
  v->text = r.data + r.at;
  for (uint64_t i = 0; i < v->count; ++i) {
    uint32_t length;
    const uint8_t* ignored;
    if (!r.u32(&length)) return false;
    if (length > INT32_MAX) return r.fail(CHAIN_STATE_CORRUPT);
    if (!r.bytes(length, &ignored)) return false;
  }
  return true;
}

bool read_common(Reader& r, std::vector<CommonValue>* values) {
  uint32_t count;
  if (!r.u32(&count)) return false;
  // Every value takes at least eight bytes: no count claims more than the file holds.
  if (count > r.left() / 8) return r.fail(CHAIN_STATE_CUT_SHORT);
  for (uint32_t i = 0; i < count; ++i) {
    CommonValue v{};
    if (!r.u32(&v.type)) return false;
    uint32_t word;
    switch (v.type) {
      case COMMON_INTEGER:
      case COMMON_LONG:
      case COMMON_SINGLE:
        if (!r.u32(&word)) return false;
        v.bits = word;
        break;
      case COMMON_INTEGER64:
      case COMMON_DOUBLE:
        if (!r.u64(&v.bits)) return false;
        break;
      case COMMON_STRING:
        if (!r.u32(&v.length)) return false;
        if (v.length > INT32_MAX) return r.fail(CHAIN_STATE_CORRUPT);
        if (!r.bytes(v.length, &v.text)) return false;
        break;
      default:
        if (v.type <= COMMON_ARRAY || v.type > COMMON_ARRAY + COMMON_STRING) return r.fail(CHAIN_STATE_CORRUPT);
        if (!read_array(r, &v)) return false;
        break;
    }
    // Values are only collected here; nothing is assigned until the whole file has read well.
    values->push_back(v);
  }
  return true;
}

void assign_text(BasicString* target, const uint8_t* text, uint32_t length) {
  // The temporary made by string_from_literal is freed back to the mark once it is assigned.
  uint32_t mark = temp_count;
  string_assign(target, string_from_literal(reinterpret_cast<const char*>(text), static_cast<int32_t>(length)));
  free_temporaries(mark, 0);
}

// The array is sized afresh with the stored bounds and takes the elements.
void apply_array(BasicArray* a, const CommonValue& v) {
  int32_t element = static_cast<int32_t>(v.type) - COMMON_ARRAY;
  // Old contents go first; a stored array of 0 dimensions leaves the variable undimensioned.
  array_free(a);
  if (v.dimensions == 0) return;
  bool strings = element == COMMON_STRING;
  array_dim_bounds(a, static_cast<int64_t>(element_bytes(element)), strings ? ARRAY_STRINGS : ARRAY_BYTES, true,
                   v.bounds, v.dimensions);
  // If dimensioning failed or gave another element count, no stored elements are copied.
  if (a->data == nullptr || static_cast<uint64_t>(a->count) != v.count) return;
  if (!strings) {
    std::memcpy(a->data, v.text, static_cast<size_t>(v.count) * element_bytes(element));
    return;
  }
  auto** elements = reinterpret_cast<BasicString**>(a->data);
  const uint8_t* at = v.text;
  for (uint64_t i = 0; i < v.count; ++i) {
    // Each element is a 4-byte length and then its text, as read_array checked.
    uint32_t length = le32(at);
    assign_text(elements[i], at + 4, length);
    at += 4 + length;
  }
}

// The values go to the declared variables in order; a value whose type does
// not match its variable, and values beyond the declared list, are dropped.
void apply_common(const std::vector<CommonValue>& values) {
  for (size_t i = 0; i < values.size() && i < static_cast<size_t>(common_count); ++i) {
    const CommonVariable& target = common_variables[i];
    const CommonValue& v = values[i];
    // The type must match exactly; an INTEGER value does not go into a LONG variable.
    if (static_cast<uint32_t>(target.type) != v.type) continue;
    switch (target.type) {
      case COMMON_INTEGER: *static_cast<int16_t*>(target.address) = static_cast<int16_t>(v.bits); break;
      case COMMON_LONG: *static_cast<int32_t*>(target.address) = static_cast<int32_t>(v.bits); break;
      case COMMON_INTEGER64: *static_cast<int64_t*>(target.address) = static_cast<int64_t>(v.bits); break;
      case COMMON_SINGLE: {
        auto word = static_cast<uint32_t>(v.bits);
        std::memcpy(target.address, &word, 4);
        break;
      }
      case COMMON_DOUBLE: std::memcpy(target.address, &v.bits, 8); break;
      case COMMON_STRING: assign_text(static_cast<BasicString*>(target.address), v.text, v.length); break;
      default: apply_array(static_cast<BasicArray*>(target.address), v); break;
    }
  }
}
}  // namespace

std::string chain_state_bytes(const std::string& folder) {
  // The layout is the version, the folder's length and text, the screen section, the COMMON
  // values, and then a 0 word that the reader requires as the final bytes.
  std::string out;
  put32(out, static_cast<uint32_t>(CHAIN_STATE_VERSION));
  put32(out, static_cast<uint32_t>(folder.size()));
  out += folder;
  const ImageRecord* first = image_record(page_table[0]);
  if (screen_is_image) {
    put32(out, TAG_IMAGE_SCREEN);
    put32(out, first->mode);
    put32(out, first->width);
    put32(out, first->height);
  } else {
    put32(out, TAG_LEGACY_MODE);
    put32(out, first->mode);
    if (first->text_mode) {
      put32(out, TAG_TEXT_SIZE);
      put32(out, first->width);
      put32(out, first->height);
    }
  }
  uint32_t shown = display_index.load(std::memory_order_relaxed);
  const ImageRecord* visible = image_record(shown);
  // Only a builtin font of the visible page is recorded; on a text screen, read_screen_mode peeks
  // at this record.
  if (visible->font >= 0 && visible->font <= LAST_BUILTIN_FONT && is_builtin_font(visible->font)) {
    put32(out, TAG_FONT);
    put32(out, static_cast<uint32_t>(visible->font));
  }
  int32_t visual = page_number_of(shown);
  // The visible page is written after all the others.
  for (uint32_t p = 0; p < page_count; ++p)
    if (page_table[p] != 0 && static_cast<int32_t>(p) != visual) put_page(out, p);
  if (visual >= 0) put_page(out, static_cast<uint32_t>(visual));
  int32_t active = page_number_of(dest_index);
  put32(out, TAG_PAGES_SHOWN);
  // A shown image that is no page is recorded as page 0; a destination that is no page is recorded
  // as last_active_page.
  put32(out, static_cast<uint32_t>(visual >= 0 ? visual : 0));
  put32(out, static_cast<uint32_t>(active >= 0 ? active : last_active_page));
  // Only for screens below 4 bytes per pixel whose visible page has a palette.
  if (first->bytes_per_pixel != 4 && visible->palette != nullptr) {
    put32(out, TAG_PALETTE);
    for (int i = 0; i < 256; ++i) put32(out, visible->palette[i]);
  }
  put32(out, TAG_SCREEN_END);
  put_common(out);
  put32(out, 0);
  return out;
}

void chain_reset_screen() {
  // An 80 by 25 text screen in font 16, mode 0.
  requested_columns = 80;
  requested_rows = 25;
  requested_font = 16;
  screen_select(0, 0, 0, 0, 0, 1);
  initial_screen = 1;
}

bool chain_state_restore(const uint8_t* data, size_t size, std::string* folder) {
  Reader r{data, size, 0, 0};
  ImageHandle made = 0;
  std::vector<CommonValue> values;
  uint32_t version, end;
  int32_t folder_length;
  const uint8_t* folder_text = nullptr;
  // Each step runs only if all before it succeeded; the version must match exactly, the final word
  // must be 0 and nothing may follow it.
  bool good = r.u32(&version) && (version == CHAIN_STATE_VERSION || r.fail(CHAIN_STATE_CORRUPT)) &&
              r.ranged(0, INT32_MAX, &folder_length) && r.bytes(static_cast<size_t>(folder_length), &folder_text) &&
              read_screen(r, &made) && read_common(r, &values) && r.u32(&end) &&
              (end == 0 || r.fail(CHAIN_STATE_CORRUPT)) && (r.left() == 0 || r.fail(CHAIN_STATE_CORRUPT));
  if (!good) {
    // A clean start: whatever the file had changed goes, then its error is raised.
    int32_t number = r.error != 0 ? r.error : CHAIN_STATE_CORRUPT;
    // Cleared before the reset and again after it, so the error raised is the file's own number.
    error_state.error_number.store(0, std::memory_order_relaxed);
    chain_reset_screen();
    // A made image is freed when its handle is below 0; made stays 0 when none was made.
    if (made < 0) free_image(made, true);
    error_state.error_number.store(0, std::memory_order_relaxed);
    raise_error(number);
    return false;
  }
  // COMMON values are assigned only now, after every check passed.
  screen_change_count.fetch_add(1, std::memory_order_relaxed);
  apply_common(values);
  folder->assign(reinterpret_cast<const char*>(folder_text), static_cast<size_t>(folder_length));
  return true;
}

}  // namespace basicrt::internal
