// Fonts: the font table with the six built-in bitmap fonts and the loaded
// TrueType faces, the built-in glyph tables, the code-page table and the
// conversion of text to the 16-bit characters that the renderer takes.
#pragma once
#include <cstdint>

struct _TTF_Font;

namespace basicrt::internal {

struct BasicString;

constexpr uint32_t FONT_BOLD = 1;
constexpr uint32_t FONT_ITALIC = 2;
constexpr uint32_t FONT_UNDERLINE = 4;
constexpr uint32_t FONT_DONTBLEND = 8;
constexpr uint32_t FONT_MONOSPACE = 16;
constexpr uint32_t FONT_UNICODE = 32;

struct FontRecord {
  _TTF_Font* face;  // TrueType face, or null
  int32_t height;   // cell height in pixels
  int32_t width;    // advance of every character (fixed width), 0 when proportional
  uint32_t options;
};

constexpr int32_t FONT_TABLE_SIZE = 1024;
constexpr int32_t FIRST_TRUETYPE_FONT = 32;
extern FontRecord font_table[FONT_TABLE_SIZE];

// Built-in glyphs, one byte per pixel (0 background, 255 ink), 8 pixels a row.
extern uint8_t font8_glyphs[256 * 64];
extern uint8_t font16_glyphs[256 * 128];

// 16-bit characters of the text being rendered, 0-terminated.
extern uint16_t* utf16_buffer;
extern uint32_t utf16_capacity;  // in 16-bit units

// Fills the built-in entries and glyph tables and clears every other entry.
void font_table_init();

bool is_builtin_font(int32_t font);
bool truetype_font_in_use(int32_t font);
// The built-in glyph rows of c in font (8, 9, 14, 15, 16, 17) and their count.
const uint8_t* builtin_glyph(int32_t font, uint32_t c, int32_t* rows);

void to_utf16(int32_t font, const uint8_t* characters, uint32_t count);

int32_t load_font(BasicString* file_name, double height, BasicString* options, bool options_given);
int32_t open_truetype(const char* name, double height, uint32_t options);
void select_font(int32_t font, int32_t handle, bool handle_given);
void free_font(int32_t font);
int32_t font_width_of(int32_t font, bool font_given);
int32_t font_height_of(int32_t font, bool font_given);
int32_t image_font(int32_t handle, bool handle_given);

}  // namespace basicrt::internal
