/*
 * Carries out WIDTH. The printer branch stores a line width, and the screen branch takes one of
 * three paths according to the destination image. Text screens are rebuilt through SCREEN 0, with
 * a font chosen from the row count. 32-bit and 256-colour images get new zeroed pixel storage.
 * Other graphics modes either switch to a built-in font whose cells divide the image exactly or
 * fall back to a new text screen. Whenever a screen page is rebuilt, the display lock is held
 * while pages 1 and up are freed and the destination record is reset, and the colours and font are
 * carried over.
 */
#include "runtime/screen/width_statement.h"

#include <cstdlib>

#include "runtime/core/errors.h"
#include "runtime/images/coordinates.h"
#include "runtime/images/display_lock.h"
#include "runtime/images/font_table.h"
#include "runtime/images/image_table.h"
#include "runtime/screen/printer_page.h"
#include "runtime/screen/screen_mode.h"

namespace basicrt::internal {

namespace {

constexpr int32_t ERR_ILLEGAL = 5;
constexpr int32_t ERR_OUT_OF_MEMORY = 7;

// Frees screen pages 1 and up, so that they are made again on their next
// use; the display, source and destination move off them first.
void free_upper_pages() {
  for (uint32_t p = 1; p < page_count; ++p) {
    uint32_t slot = page_table[p];
    if (slot == 0) continue;
    // The display moves to page 0 before the slot is discarded, and source and destination then
    // follow whatever is shown, so none of the three is left on a freed slot.
    if (display_index.load(std::memory_order_relaxed) == slot) select_display_slot(page_table[0]);
    uint32_t shown = display_index.load(std::memory_order_relaxed);
    if (source_index == slot) select_source_slot(shown);
    if (dest_index == slot) select_dest_slot(shown);
    discard_image(slot);
    page_table[p] = 0;
  }
}

// SCREEN 0 with the sizes WIDTH asks for (-1: not asked).
void new_text_screen(int32_t columns, int32_t rows, int32_t font) {
  requested_columns = columns;
  requested_rows = rows;
  requested_font = font;
  screen_select(0, 0, 0, 0, 0, 1);
}

void text_width(const ImageRecord* im, int32_t columns, int32_t rows, uint32_t given) {
  int32_t c = (given & 1) ? columns : im->width;
  int32_t r = (given & 2) ? rows : im->height;
  // The row count picks the font: up to 42 rows gives 16, 43 to 49 gives 14, and 50 or more gives
  // 8. With 40 columns or fewer the font number goes up by 1, so 40x25 gives 17 and 80x43 gives
  // 14.
  int32_t font = r <= 42 ? 16 : r <= 49 ? 14 : 8;
  if (c <= 40) ++font;
  // When the font and both sizes already match, no new screen is made and the screen is left as it
  // is.
  if (font == im->font && c == im->width && r == im->height) return;
  new_text_screen(c, r, font);
}

// Modes 32 and 256: new zeroed storage of columns x rows cells.
void resize_image(int32_t columns, int32_t rows, uint32_t given) {
  ImageRecord* im = dest_image;
  // Columns and rows count cells of the current font, so 80 columns of an 8-pixel-wide font give
  // 640 pixels.
  int64_t fw = font_table[im->font].width != 0 ? font_table[im->font].width : 1;
  int64_t fh = font_table[im->font].height;
  int64_t width = (given & 1) ? columns * fw : im->width;
  int64_t height = (given & 2) ? rows * fh : im->height;
  // The sides are checked in 64 bits before they are narrowed to uint16_t at the store; any area
  // above WIDTH_MAX_PIXELS is error 5.
  if (width < 1 || height < 1 || width > 65535 || height > 65535 || width * height > WIDTH_MAX_PIXELS) {
    raise_error(ERR_ILLEGAL);
    return;
  }
  if (width == im->width && height == im->height) return;
  // The storage is allocated before anything is torn down, so an out-of-memory error leaves the
  // image unchanged.
  auto* storage = static_cast<uint8_t*>(calloc(static_cast<size_t>(width * height), im->bytes_per_pixel));
  if (storage == nullptr) {
    raise_error(ERR_OUT_OF_MEMORY);
    return;
  }
  bool page = im->flags & SCREEN_PAGE;
  bool taken = page && display_lock_take();
  if (page) free_upper_pages();
  // Read again because free_upper_pages may have moved the destination to the shown slot.
  im = dest_image;
  uint32_t fg = im->foreground, bg = im->background;
  int32_t font = im->font;
  image_release_pixels(im);
  im->pixels = storage;
  im->flags |= OWNS_PIXELS;
  im->width = static_cast<uint16_t>(width);
  im->height = static_cast<uint16_t>(height);
  // Foreground, background and font are saved before the reset and set again after it.
  reset_image_record(dest_index);
  set_image_font(font, im);
  im->foreground = fg;
  im->background = bg;
  if (page) screen_change_count.fetch_add(1, std::memory_order_relaxed);
  display_lock_release(taken);
}

// The built-in font that gives a graphics image the rows and columns asked
// for, or 0 when none fits.
int32_t fitting_font(const ImageRecord* im, int32_t columns, int32_t rows, uint32_t given) {
  // Graphics cells are 8 pixels wide here, so given columns must match the image width exactly: 80
  // columns fit a 640-wide image, and 40 do not.
  if ((given & 1) && int64_t{columns} * 8 != im->width) return 0;
  int64_t r = rows;
  int32_t h = im->height;
  switch (im->mode) {
    case 9: case 10:
      if (!(given & 2)) return font_table[im->font].height > 8 ? 14 : 8;
      // A 350-line image takes the 8-pixel font at 43 rows, even though 43*8 is 344.
      if (r * 8 == h || (r == 43 && h == 350)) return 8;
      return r * 14 == h ? 14 : 0;
    case 11: case 12:
      if (!(given & 2)) return font_table[im->font].height > 8 ? 16 : 8;
      if (r * 8 == h) return 8;
      return r * 16 == h ? 16 : 0;
    default:  // 1, 2, 7, 8, 13
      if (!(given & 2)) return 8;
      return r * 8 == h ? 8 : 0;
  }
}

void graphics_width(int32_t columns, int32_t rows, uint32_t given) {
  ImageRecord* im = dest_image;
  int32_t font = fitting_font(im, columns, rows, given);
  if (font == 0) {
    // Only the classic text sizes turn a graphics screen into a text screen.
    bool columns_fit = !(given & 1) || columns == 40 || columns == 80;
    bool rows_fit = !(given & 2) || rows == 25 || rows == 43 || rows == 50;
    if (!columns_fit || !rows_fit) {
      raise_error(ERR_ILLEGAL);
      return;
    }
    int32_t text_font = -1;
    // With both sizes given, the font follows text_width's rule, so 80x50 gives 8 and 40x25 gives
    // 17. Otherwise -1 leaves the font to the new screen.
    if ((given & 3) == 3) text_font = (rows == 43 ? 14 : rows == 50 ? 8 : 16) + (columns == 40 ? 1 : 0);
    new_text_screen((given & 1) ? columns : -1, (given & 2) ? rows : -1, text_font);
    return;
  }
  if (font == im->font) return;
  bool page = im->flags & SCREEN_PAGE;
  bool taken = page && display_lock_take();
  if (page) free_upper_pages();
  im = dest_image;
  uint32_t fg = im->foreground, bg = im->background;
  // The window is saved before the reset and, in modes 9 to 12, set again after it with coord_mode
  // 0.
  float x1 = im->window_x1, y1 = im->window_y1, x2 = im->window_x2, y2 = im->window_y2;
  reset_image_record(dest_index);
  if (im->mode >= 9 && im->mode <= 12) {
    set_window(x1, y1, x2, y2, 3);
    im->coord_mode = 0;
  }
  im->foreground = fg;
  im->background = bg;
  set_image_font(font, im);
  display_lock_release(taken);
}

}  // namespace

void set_width(int32_t device, int32_t columns, int32_t rows, uint32_t given) {
  if (error_pending()) return;
  // The printer takes columns alone, from 1 to 255, and any other device but 0 is error 5.
  if (device != 0) {
    if (device == 2 && (given & 3) == 1 && columns >= 1 && columns <= 255)
      printer_width = columns;
    else
      raise_error(ERR_ILLEGAL);
    return;
  }
  initial_screen = 0;
  // At least one size must be given, and each given size must lie between 1 and WIDTH_MAX_CELLS.
  if ((given & 3) == 0 || ((given & 1) && (columns < 1 || columns > WIDTH_MAX_CELLS)) ||
      ((given & 2) && (rows < 1 || rows > WIDTH_MAX_CELLS))) {
    raise_error(ERR_ILLEGAL);
    return;
  }
  const ImageRecord* im = dest_image;
  if (im->text_mode)
    text_width(im, columns, rows, given);
  else if (im->mode == 32 || im->mode == 256)
    resize_image(columns, rows, given);
  else
    graphics_width(columns, rows, given);
}

}  // namespace basicrt::internal
