/*
 * Carries PRINT on dest_image: control codes, glyphs, wrapping, scrolling, tabs and print zones.
 * print_string reads each character as one byte, or as a 4-byte little-endian code point for a
 * Unicode font. It acts on control codes below 32 unless control_chars_off or key_line_printing is
 * set, and hands other characters to put_character. put_character draws the glyph and advances
 * print_column. At the right edge it either calls new_line or, for the last character of a print
 * without a new line, sets wrap_pending. new_line scrolls the text window, or ejects a printer
 * page, when the row passes print_bottom. With a proportional font print_column counts pixels, so
 * x is print_column - 1.
 */
#include "runtime/screen/text_output.h"

#include <cstdio>
#include <cstring>

#include "platform/sleep.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/images/fill_rect.h"
#include "runtime/images/font_table.h"
#include "runtime/images/text_shadow.h"
#include "runtime/screen/glyph_render.h"
#include "runtime/screen/print_log.h"
#include "runtime/screen/printer_page.h"
#include "runtime/screen/row_slide.h"
#include "runtime/screen/text_cursor.h"
#include "runtime/sound/play_queue.h"

namespace basicrt::internal {

uint8_t control_chars_off = 0;
uint8_t key_line_printing = 0;
void (*bell_hook)() = bell_tone;

namespace {

// Proportional fonts have width 0; returning 1 keeps the callers' arithmetic in pixels.
int32_t font_cell_width(const ImageRecord* im) {
  int32_t w = font_table[im->font].width;
  return w != 0 ? w : 1;
}

bool fixed_cells(const ImageRecord* im) {
  return im->text_mode || font_table[im->font].width != 0;
}

// Fills pixel rows [y1, y2] of dest_image from x1 to x2 with the background.
void fill_row_span(int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
  // Only the right and bottom ends are clamped; a negative start or an empty span does nothing.
  // The text shadow is cleared over the same pixels.
  ImageRecord* im = dest_image;
  if (x2 > im->width - 1) x2 = im->width - 1;
  if (y2 > im->height - 1) y2 = im->height - 1;
  if (x1 < 0 || y1 < 0 || x1 > x2 || y1 > y2) return;
  fill_rect_pixels(x1, y1, x2, y2, im->background);
  text_shadow_clear_pixels(im, x1, y1, x2, y2);
}

// The window is clamped to the image's text rows, so a window left from another size cannot reach
// past the buffer.
void scroll_window() {
  ImageRecord* im = dest_image;
  int32_t rows = image_text_rows(im);
  int32_t top = im->print_top < 1 ? 1 : im->print_top;
  int32_t bottom = im->print_bottom > rows ? rows : im->print_bottom;
  if (bottom < top) return;
  if (im->text_mode) {
    auto* cells = reinterpret_cast<uint16_t*>(im->pixels);
    size_t w = im->width;
    if (bottom > top)
      memmove(cells + (top - 1) * w, cells + top * w, (bottom - top) * w * 2);
    uint16_t blank = blank_cell(im, im->background);
    for (size_t i = 0; i < w; ++i) cells[(bottom - 1) * w + i] = blank;
    return;
  }
  text_shadow_scroll(im, top, bottom);
  size_t h = static_cast<size_t>(font_table[im->font].height);
  size_t row_bytes = static_cast<size_t>(im->width) * im->bytes_per_pixel;
  // A large image slides its rows instead of moving the whole window.
  if (bottom > top && !slide_rows_up(im, (top - 1) * h, bottom * h, h)) {
    uint8_t* base = im->pixels;
    memmove(base + (top - 1) * h * row_bytes, base + top * h * row_bytes,
            (bottom - top) * h * row_bytes);
  }
  // The vacated last text row is filled with the background colour, masked to a byte on 8-bit
  // images.
  uint8_t* last = im->pixels + (bottom - 1) * h * row_bytes;
  if (im->bytes_per_pixel == 1) {
    memset(last, static_cast<int>(im->background & im->colour_mask), h * row_bytes);
  } else {
    auto* p = reinterpret_cast<uint32_t*>(last);
    size_t n = h * im->width;
    for (size_t i = 0; i < n; ++i) p[i] = im->background;
  }
}

// One printed character (not a control code); sets *wrapped.
void put_character(uint32_t c, bool last, bool with_new_line, bool* wrapped) {
  ImageRecord* im = dest_image;
  // A proportional glyph advances by its width in pixels, and it breaks the line before drawing
  // when it would pass the right edge.
  bool proportional = !im->text_mode && font_table[im->font].width == 0;
  int32_t w = 1;
  if (proportional) {
    w = glyph_advance(c);
    if (im->print_column + w > im->width) new_line();
  }
  print_glyph(c);
  // Graphics images record the character in the text shadow so the screen can later be read as
  // text.
  if (!im->text_mode) text_shadow_put(im, im->print_row, im->print_column, c);
  im->print_column = static_cast<int16_t>(im->print_column + w);
  // The printer column is counted apart from the image's. Passing printer_width forces a line
  // break and ends the character.
  if (printer_mode) {
    ++printer_column;
    if (printer_column > printer_width) {
      new_line();
      *wrapped = true;
      printer_column = 1;
      return;
    }
  }
  bool passed;
  if (im->text_mode) {
    passed = im->print_column > im->width;
  } else {
    int32_t t = font_cell_width(im);
    // The edge is passed when the next cell no longer fits. With width 640 and 8-pixel cells,
    // column 81 gives 632 < 640 and passes, while column 80 gives 632 < 632 and does not.
    passed = (im->width - t) < t * (im->print_column - 1);
  }
  if (!passed) return;
  // The last character of a print with no new line leaves the cursor on the last column with the
  // break owed, so the line moves only if more is printed. With 640 pixels and 8-pixel cells, the
  // graphics column becomes 80.
  if (!with_new_line && last) {
    if (im->text_mode)
      im->print_column = static_cast<int16_t>(im->print_column - 1);
    else
      im->print_column = static_cast<int16_t>(im->width / font_cell_width(im));
    im->wrap_pending = 1;
  } else {
    new_line();
    *wrapped = true;
  }
}

// Proportional text: clears the row up to the next multiple of `stop`
// pixels and moves there, or to the next line when the stop lies beyond the
// image's width. True when it moved to the next line.
bool advance_to_pixel_stop(ImageRecord* im, int32_t stop) {
  int32_t x = im->print_column - 1;
  // The next stop strictly after x. With stop 64 and column 100: x is 99, t is 128, pixels 99 to
  // 127 are cleared and print_column becomes 128.
  int32_t t = (x / stop + 1) * stop;
  int32_t h = font_table[im->font].height;
  int32_t y = (im->print_row - 1) * h;
  if (t < im->width) {
    fill_row_span(x, t - 1, y, y + h - 1);
    im->print_column = static_cast<int16_t>(t);
    return false;
  }
  fill_row_span(x, im->width - 1, y, y + h - 1);
  new_line();
  return true;
}

void tab_character(bool last, bool with_new_line, bool* wrapped) {
  ImageRecord* im = dest_image;
  if (fixed_cells(im)) {
    // Spaces up to the next column 8k + 1. Where the line ends first (a
    // width that is no multiple of 8), the tab ends there too: the text goes
    // on at the next line, or the new line stays pending after the last column.
    int32_t before;
    do {
      before = dest_image->print_column;
      put_character(' ', last, with_new_line, wrapped);
      if (*wrapped || dest_image->wrap_pending) break;
    } while ((before & 7) != 0 && !error_pending());
    return;
  }
  // Proportional text tabs to 64-pixel stops.
  if (advance_to_pixel_stop(im, 64)) *wrapped = true;
}

}  // namespace

int32_t text_columns(const ImageRecord* im) {
  if (im->text_mode) return im->width;
  int32_t w = font_table[im->font].width;
  // A 640-pixel image with an 8-pixel font has 80 columns; a proportional font counts pixels.
  return w != 0 ? im->width / w : im->width;
}

uint16_t blank_cell(const ImageRecord* im, uint32_t background) {
  uint32_t fg = im->foreground;
  // Bits 0-3 hold the foreground's low four bits, bits 4-6 the background's low three, and bit 7
  // the foreground's bit 4. Foreground 7 on background 1 gives 0x17, so the cell is 0x1720, a
  // space.
  uint32_t attribute = (((background & 7) * 2 + (fg & 0x10)) * 8 + (fg & 0x0F)) & 0xFF;
  return static_cast<uint16_t>(attribute * 256 + 32);
}

void new_line() {
  ImageRecord* im = dest_image;
  im->print_row = static_cast<int16_t>(im->print_row + 1);
  im->print_column = 1;
  if (im->print_row <= im->print_bottom) return;
  if (printer_mode)
    printer_page_eject();
  else
    scroll_window();
  // dest_image is read again because the scroll or page eject ran in between.
  dest_image->print_row = dest_image->print_bottom;
}

void print_string(BasicString* text, bool with_new_line) {
  if (error_pending()) return;
  ImageRecord* im = dest_image;
  int32_t length = text ? text->length : 0;
  if (im->console) {
    // A console image receives the raw bytes on stdout, flushed, with no cursor, wrapping or
    // control codes.
    if (length > 0) fwrite(text->data, 1, static_cast<size_t>(length), stdout);
    if (with_new_line) fputc('\n', stdout);
    fflush(stdout);
    return;
  }
  if (im->wrap_pending) {
    // An owed break is taken only when something is printed. An empty print with a new line
    // cancels it, since the wrapped line already stands for that new line.
    if (length > 0) {
      im->wrap_pending = 0;
      new_line();
    } else if (with_new_line) {
      im->wrap_pending = 0;
    }
  }
  bool unicode = !im->text_mode && (font_table[im->font].options & FONT_UNICODE);
  // Only text meant for the screen is logged: on a screen page or on the displayed image, and
  // neither for the printer nor for the key line.
  if (print_log_active() && !printer_mode && !key_line_printing &&
      ((im->flags & SCREEN_PAGE) || dest_index == display_index.load(std::memory_order_relaxed)))
    print_log_write(length > 0 ? text->data : nullptr, length, unicode, with_new_line);
  int32_t step = unicode ? 4 : 1;
  bool wrapped = false;
  // With 4-byte characters, a trailing group shorter than 4 bytes is skipped.
  for (int32_t i = 0; i + step <= length && !error_pending(); i += step) {
    im = dest_image;
    const uint8_t* p = text->data + i;
    uint32_t c = unicode ? (p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24))
                         : p[0];
    // True when no full character follows; with length 5 and step 1 only i = 4 gives 4 + 2 > 5.
    bool last = i + 2 * step > length;
    wrapped = false;
    int32_t cols = text_columns(im);
    if (!control_chars_off && !key_line_printing && c < 32) {
      switch (c) {
        // Cursor right. It moves to column 1 of the next row at the line's end, but does nothing
        // at the window's bottom-right and never scrolls.
        case 28:
          if (printer_mode && printer_column < printer_width) ++printer_column;
          if (im->print_row < im->print_bottom || im->print_column < cols) {
            im->print_column = static_cast<int16_t>(im->print_column + 1);
            if (im->print_column > cols) {
              im->print_column = 1;
              im->print_row = static_cast<int16_t>(im->print_row + 1);
            }
          }
          continue;
        // Cursor left. It goes back to the previous row's last column, except from column 1 of the
        // top row.
        case 29:
          if (printer_mode && printer_column > 1) --printer_column;
          if (im->print_column != 1 ||
              (im->print_row != im->print_top && im->print_row <= im->print_bottom)) {
            im->print_column = static_cast<int16_t>(im->print_column - 1);
            if (im->print_column < 1) {
              im->print_column = static_cast<int16_t>(cols);
              im->print_row = static_cast<int16_t>(im->print_row - 1);
            }
          }
          continue;
        // Cursor up and down stay inside the window and never scroll.
        case 30:
          if (im->print_top < im->print_row && im->print_row <= im->print_bottom)
            im->print_row = static_cast<int16_t>(im->print_row - 1);
          continue;
        case 31:
          if (im->print_top <= im->print_row && im->print_row < im->print_bottom)
            im->print_row = static_cast<int16_t>(im->print_row + 1);
          continue;
        case 12:
          if (printer_mode) printer_page_eject();
          // Clears as CLS with no arguments does: the background colour and no kind.
          clear_screen(0, 0, 0);
          continue;
        case 11:
          // Home: column 1 of the window's top row.
          if (printer_mode) printer_column = 1;
          im->print_column = 1;
          im->print_row = im->print_top;
          continue;
        case 9:
          tab_character(last, with_new_line, &wrapped);
          continue;
        case 7:
          // The bell then pauses the program for 250 ms.
          if (bell_hook) bell_hook();
          platform_sleep_ms(250);
          continue;
        case 10: case 13:
          if (printer_mode) printer_column = 1;
          new_line();
          continue;
        default:
          break;
      }
    }
    put_character(c, last, with_new_line, &wrapped);
  }
  // The closing line break is skipped when the last character already wrapped the line.
  if (with_new_line && !wrapped && !error_pending()) new_line();
  if (with_new_line && printer_mode) printer_column = 1;
}

void fit_print_width(BasicString* text) {
  if (error_pending()) return;
  ImageRecord* im = dest_image;
  // At column 1 or with a break owed, the item already starts a line.
  if (im->wrap_pending || im->print_column == 1) return;
  int32_t length = text ? text->length : 0;
  if (im->text_mode) {
    // With width 80 at column 75, a 7-character item needs 80 >= 81, which fails, so the line
    // breaks.
    if (!(im->width >= im->print_column + length - 1)) new_line();
    return;
  }
  int32_t w = text ? text_pixel_width(text->data, length, im) : 0;
  // Graphics test in pixels: x is where the cursor's cell starts, and w is the item's drawn width.
  int32_t x = (im->print_column - 1) * font_cell_width(im);
  if (!(im->width >= x + w)) new_line();
}

void print_zone() {
  if (error_pending()) return;
  ImageRecord* im = dest_image;
  if (im->wrap_pending) {
    new_line();
    im->wrap_pending = 0;
  }
  if (fixed_cells(im)) {
    int32_t cols = text_columns(im);
    // A space that passes the last column leaves the new line pending, as
    // the last character of a print does.
    do {
      bool wrapped = false;
      put_character(' ', true, false, &wrapped);
      im = dest_image;
      if (im->print_column == 1) break;
      // Zones are 14 columns apart (1, 15, 29, ...), and a zone counts only when at least 14
      // columns remain. With 80 columns, column 5 stops at 15. From 70 the spaces run to 80, since
      // 71 > 67.
      if ((im->print_column - 1) % 14 == 0 && im->print_column <= cols - 13) break;
    } while (im->print_column < cols && !error_pending());
    return;
  }
  // Proportional text uses 112-pixel zones.
  advance_to_pixel_stop(im, 112);
}

// Only setting 2 turns control codes off; any other value turns them on.
void set_control_chars(int32_t setting) { control_chars_off = setting == 2 ? 1 : 0; }

}  // namespace basicrt::internal
