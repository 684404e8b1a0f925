/*
 * Carries out CLS, LOCATE, VIEW PRINT and the CSRLIN and POS queries on dest_image. The text
 * cursor is print_row and print_column, both 1-based, kept inside the window
 * print_top..print_bottom. wrap_pending records a line break owed after a print that ended past
 * the last column. Each entry returns at once while an error is pending, and a bad argument raises
 * error 5.
 */
#include "runtime/screen/text_cursor.h"

#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/images/fill_rect.h"
#include "runtime/images/font_table.h"
#include "runtime/images/image_table.h"
#include "runtime/images/text_shadow.h"
#include "runtime/screen/key_line.h"
#include "runtime/screen/screen_mode.h"
#include "runtime/screen/text_output.h"

namespace basicrt::internal {

namespace {

// Rows are 1-based and clamped to 1..height; row r starts at cell (r - 1) * width.
void fill_cell_rows(ImageRecord* im, int32_t first, int32_t last, uint16_t cell) {
  if (first < 1) first = 1;
  if (last > im->height) last = im->height;
  auto* cells = reinterpret_cast<uint16_t*>(im->pixels);
  for (int32_t r = first; r <= last; ++r)
    for (int32_t c = 0; c < im->width; ++c) cells[static_cast<size_t>(r - 1) * im->width + c] = cell;
}

// Pixel rows [y1, y2] of a graphics image, the whole width, without blending.
void fill_pixel_rows(ImageRecord* im, int32_t y1, int32_t y2, uint32_t colour) {
  if (y1 < 0) y1 = 0;
  if (y2 > im->height - 1) y2 = im->height - 1;
  if (y1 > y2) return;
  // no_blend is set for the fill so the colour is written as given, then restored so the caller's
  // setting survives.
  uint8_t saved = im->no_blend;
  im->no_blend = 1;
  fill_rect_pixels(0, y1, im->width - 1, y2, colour);
  im->no_blend = saved;
}

// With a coordinate mode set, the graphics window is filled in window coordinates; otherwise the
// whole image is filled in pixels. Blending is switched off only for 32-bit images.
void clear_graphics(ImageRecord* im, uint32_t colour) {
  uint8_t saved = im->no_blend;
  if (im->bytes_per_pixel == 4) im->no_blend = 1;
  if (im->coord_mode != 0)
    fill_box(im->window_x1, im->window_y1, im->window_x2, im->window_y2, colour);
  else
    fill_rect_pixels(0, 0, im->width - 1, im->height - 1, colour);
  im->no_blend = saved;
}

}  // namespace

void clear_screen(int32_t kind, uint32_t colour, uint32_t given) {
  if (error_pending()) return;
  ImageRecord* im = dest_image;
  bool kind_given = given & 1;
  if (given & 2) {
    // The range check applies only to palette images; with colour_mask 15, colour 16 raises error
    // 5.
    if (im->bytes_per_pixel != 4 && colour > im->colour_mask) {
      raise_error(5);
      return;
    }
  } else {
    colour = im->background;
  }
  if (kind_given && (kind < 0 || kind > 2)) {
    raise_error(5);
    return;
  }
  // The cursor reset runs for every accepted kind, including kind 1 on a text page, which clears
  // nothing.
  im->print_row = im->print_top;
  im->print_column = 1;
  im->wrap_pending = 0;
  im->draw_angle = 0;
  im->draw_scale = 1.0;
  if (kind_given && kind == 2) {
    if (im->text_mode) {
      fill_cell_rows(im, im->print_top, im->print_bottom, blank_cell(im, colour));
    } else {
      // Text row r covers pixel rows (r - 1) * h to r * h - 1; with h 16, rows 3 to 5 clear pixels
      // 32 to 79.
      int32_t h = font_table[im->font].height;
      fill_pixel_rows(im, (im->print_top - 1) * h, im->print_bottom * h - 1, colour);
      text_shadow_clear_rows(im, im->print_top, im->print_bottom);
    }
    return;
  }
  if (im->text_mode) {
    if (kind_given && kind == 1) return;
    uint16_t cell = blank_cell(im, colour);
    // Kind 0 clears every row. With no kind, the text window and the image's bottom row are
    // cleared.
    if (kind_given) {
      fill_cell_rows(im, 1, im->height, cell);
    } else {
      fill_cell_rows(im, im->print_top, im->print_bottom, cell);
      fill_cell_rows(im, im->height, im->height, cell);
    }
  } else {
    // Kind 0 clears the whole image in pixels. No kind and kind 1 clear the graphics window and
    // the shadow inside the clip rectangle.
    if (kind_given && kind == 0) {
      fill_pixel_rows(im, 0, im->height - 1, colour);
      text_shadow_clear_rows(im, 1, image_text_rows(im));
    } else {
      clear_graphics(im, colour);
      text_shadow_clear_pixels(im, im->clip_x1, im->clip_y1, im->clip_x2, im->clip_y2);
    }
    // The graphics cursor goes to the centre of the clip area. In coordinate mode 2 this is in
    // window units: 640 pixels, scale 2 and offset -100 give x 60.
    float w = static_cast<float>(im->clip_x2 - im->clip_x1 + 1);
    float h = static_cast<float>(im->clip_y2 - im->clip_y1 + 1);
    if (im->coord_mode == 2) {
      im->cursor_x = w / im->scale_x / 2 + im->offset_x;
      im->cursor_y = h / im->scale_y / 2 + im->offset_y;
    } else {
      im->cursor_x = w / 2;
      im->cursor_y = h / 2;
    }
  }
  key_line_dirty = 1;
  key_line_refresh();
}

void locate_cursor(int32_t row, int32_t column, int32_t visible, int32_t start, int32_t stop,
                   uint32_t given) {
  if (error_pending()) return;
  ImageRecord* im = dest_image;
  bool row_given = given & 1, column_given = given & 2;
  if (row_given) {
    int32_t rows = image_text_rows(im);
    // Rows above the window are refused. A row below it is allowed only when it is the image's
    // last row, or when the untouched start-up screen can grow.
    if (row < im->print_top) {
      raise_error(5);
      return;
    }
    if (row > im->print_bottom && row != rows) {
      if (!initial_screen) {
        raise_error(5);
        return;
      }
      // Clearing the flag before the checks makes the growth a one-time chance, even when the row
      // or column then fails.
      initial_screen = 0;
      if (row > 50 || (column_given && (column < 1 || column > text_columns(im)))) {
        raise_error(5);
        return;
      }
      // The untouched start-up screen grows to 80 x 50 and keeps its text.
      uint8_t saved[4000];
      // 4000 bytes are the 80 x 25 cells of the start-up screen at two bytes each. They are
      // restored after the mode change, so the first 25 rows keep their text.
      memcpy(saved, text_memory, sizeof(saved));
      uint32_t fg = im->foreground, bg = im->background;
      requested_columns = 80;
      requested_rows = 50;
      requested_font = 8;
      // screen_select replaces dest_image, so the record is fetched again before the colours are
      // put back.
      screen_select(0, 0, 0, 0, 0, 1);
      if (error_pending()) return;
      memcpy(text_memory, saved, sizeof(saved));
      im = dest_image;
      im->foreground = fg;
      im->background = bg;
    }
  }
  int32_t cols = text_columns(im);
  if ((column_given && (column < 1 || column > cols)) ||
      ((given & 4) && (visible < 0 || visible > 1)) || ((given & 8) && (start < 0 || start > 31)) ||
      ((given & 16) && (stop < 0 || stop > 31))) {
    raise_error(5);
    return;
  }
  if (row_given) {
    im->print_row = static_cast<int16_t>(row);
    im->wrap_pending = 0;
  }
  if (column_given) {
    im->print_column = static_cast<int16_t>(column);
    im->wrap_pending = 0;
  }
  if (!row_given && !column_given && im->wrap_pending) im->wrap_pending = 2;
  // On a screen page, the cursor's visibility and shape are copied to each page in page_table, so
  // every page shows the same cursor.
  bool page = im->flags & SCREEN_PAGE;
  if (given & 4) {
    im->cursor_visible = visible != 0;
    if (page)
      for (uint32_t p = 0; p < page_count; ++p)
        if (page_table[p]) image_record(page_table[p])->cursor_visible = im->cursor_visible;
  }
  // 24 is bits 3 and 4, start and stop.
  if (given & 24) {
    if (given & 8) im->cursor_start = static_cast<uint8_t>(start);
    if (given & 16) im->cursor_end = static_cast<uint8_t>(stop);
    if (page)
      for (uint32_t p = 0; p < page_count; ++p)
        if (page_table[p]) {
          image_record(page_table[p])->cursor_start = im->cursor_start;
          image_record(page_table[p])->cursor_end = im->cursor_end;
        }
  }
}

void view_print(int32_t top, int32_t bottom, bool bounds_given) {
  if (error_pending()) return;
  ImageRecord* im = dest_image;
  int32_t rows = image_text_rows(im);
  if (bounds_given) {
    // With 25 rows, 1 TO 25 is accepted, while 5 TO 3 and 1 TO 26 raise error 5. The cursor then
    // moves to column 1 of the window's top row.
    if (top < 1 || top > bottom || bottom > rows) {
      raise_error(5);
      return;
    }
    im->print_top = static_cast<int16_t>(top);
    im->print_bottom = static_cast<int16_t>(bottom);
    im->print_row = static_cast<int16_t>(top);
  } else {
    im->print_top = 1;
    im->print_bottom = static_cast<int16_t>(rows);
    im->print_row = 1;
  }
  im->print_column = 1;
  im->wrap_pending = 0;
}

int32_t cursor_row() {
  if (error_pending()) return 0;
  const ImageRecord* im = dest_image;
  if (!im->wrap_pending) return im->print_row;
  // A pending wrap reports the row the break will reach, capped at print_bottom because the break
  // would scroll there. With bottom 25, row 10 reports 11 and row 25 reports 25.
  return im->print_row < im->print_bottom ? im->print_row + 1 : im->print_bottom;
}

int32_t cursor_column() {
  if (error_pending()) return 0;
  const ImageRecord* im = dest_image;
  return im->wrap_pending ? 1 : im->print_column;
}

}  // namespace basicrt::internal
