/*
 * Draws and erases the line editor's cursor by XOR-ing dest_image's foreground into a rectangle at
 * its print position. place works out that rectangle, wanted_now adds the blink rule, and
 * input_cursor_update compares the result with the caller's InputCursor. The InputCursor remembers
 * the drawn rectangle, so the same pixels can be XOR-ed back.
 */
#include "runtime/input/input_cursor.h"

#include <SDL/SDL.h>

#include "runtime/images/font_table.h"
#include "runtime/images/image_table.h"

namespace basicrt::internal {

namespace {

void xor_cells(const InputCursor& c) {
  ImageRecord* im = dest_image;
  // On palette images only the bits in colour_mask are flipped, so every pixel stays within the
  // mask.
  uint32_t colour = im->bytes_per_pixel == 1 ? im->foreground & im->colour_mask : im->foreground;
  for (int32_t y = c.y; y < c.y + c.height; ++y) {
    size_t row = static_cast<size_t>(y) * im->width;
    for (int32_t x = c.x; x < c.x + c.width; ++x) {
      if (im->bytes_per_pixel == 1)
        im->pixels[row + x] ^= static_cast<uint8_t>(colour);
      else
        reinterpret_cast<uint32_t*>(im->pixels)[row + x] ^= colour;
    }
  }
}

// Where the cursor goes now; false when it would lie outside the image.
bool place(InputCursor* c, bool* blinks) {
  const ImageRecord* im = dest_image;
  int32_t font = im->font;
  if (font < 0 || font >= FONT_TABLE_SIZE || font_table[font].height <= 0) return false;
  int32_t fw = font_table[font].width, fh = font_table[font].height;
  int32_t column = im->print_column, row = im->print_row;
  // A pending wrap puts the cursor at column 1 of the next row. On the last row the print position
  // is used as it stands.
  if (im->wrap_pending && row < image_text_rows(im)) {
    column = 1;
    ++row;
  }
  *blinks = font >= FIRST_TRUETYPE_FONT || im->mode == 256 || im->mode == 32;
  // A proportional font (width 0) takes the column as a pixel x. For example, an 8 x 16 font at
  // column 3, row 2 gives x 16, y 16 and an 8 x 16 block.
  c->x = fw != 0 ? (column - 1) * fw : column - 1;
  c->y = (row - 1) * fh;
  c->width = *blinks || fw == 0 ? 1 : fw;
  c->height = fh;
  if (c->x < 0 || c->y < 0 || c->x >= im->width || c->y >= im->height) return false;
  if (c->x + c->width > im->width) c->width = im->width - c->x;
  if (c->y + c->height > im->height) c->height = im->height - c->y;
  return true;
}

bool draws_itself() {
  const ImageRecord* im = dest_image;
  return !im->text_mode && im->pixels != nullptr;
}

// Where the cursor belongs now and whether it is to be seen.
bool wanted_now(InputCursor* wanted) {
  bool blinks = false;
  bool visible = place(wanted, &blinks);
  // A bar shows while bit 9 of the tick count is clear, so it is on for 512 ms and off for 512 ms.
  return visible && (!blinks || (SDL_GetTicks() & 512) == 0);
}

}  // namespace

bool input_cursor_due(const InputCursor* cursor) {
  if (!draws_itself()) return false;
  InputCursor wanted = *cursor;
  return wanted_now(&wanted) != cursor->drawn;
}

uint32_t input_cursor_wait_ms(uint32_t longest) {
  if (!draws_itself()) return longest;
  InputCursor wanted{};
  bool blinks = false;
  if (!place(&wanted, &blinks) || !blinks) return longest;
  // This is the time to the next multiple of 512 ms. For example, at tick 1300, 1300 & 511 = 276,
  // so the wait is 236 ms.
  uint32_t until_change = 512 - (SDL_GetTicks() & 511);
  return until_change < longest ? until_change : longest;
}

void input_cursor_update(InputCursor* cursor, bool shown) {
  if (!draws_itself()) return;
  if (!shown) {
    if (cursor->drawn) xor_cells(*cursor);
    cursor->drawn = false;
    return;
  }
  InputCursor wanted = *cursor;
  bool visible = wanted_now(&wanted);
  if (cursor->drawn && !visible) {
    xor_cells(*cursor);
    cursor->drawn = false;
  } else if (!cursor->drawn && visible) {
    wanted.drawn = true;
    xor_cells(wanted);
    *cursor = wanted;
  }
}

}  // namespace basicrt::internal
