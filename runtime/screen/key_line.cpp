/*
 * Keeps the function-key labels and draws them on the last text row of page 0. key_define stores a
 * label both in key_labels (a string-heap string) and in a fixed byte copy, which the main thread
 * reaches through key_label_lookup. Changing a label also marks key_line_dirty. key_line_refresh
 * compares key_line_on with key_line_shown to decide whether draw_key_line must run. That function
 * switches dest_image to page 0 and clears the last row, draws the labels, then restores the
 * cursor, colours and destination. Key-trap definitions 15-29 go to key_events instead.
 */
#include "runtime/screen/key_line.h"

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/events.h"
#include "runtime/core/program_thread.h"
#include "runtime/core/thread_handshake.h"
#include "runtime/devices/key_press.h"
#include "runtime/images/fill_rect.h"
#include "runtime/images/font_table.h"
#include "runtime/images/image_table.h"
#include "runtime/screen/glyph_render.h"
#include "runtime/screen/text_output.h"

namespace basicrt::internal {

BasicString* key_labels[32];
uint8_t key_line_on = 0;
uint8_t key_line_shown = 0;

namespace {

constexpr int32_t ERR_ILLEGAL = 5;

// Keys 1-10 use entries 1-10 and keys 11 and 12 use entries 30 and 31 (key + 19).
BasicString* label_of(int32_t key) { return key_labels[key <= 10 ? key : key + 19]; }

bool is_label_entry(int32_t n) { return (n >= 1 && n <= 10) || n == 30 || n == 31; }

// How a control code in a label is shown on the key line.
uint8_t shown_code(uint8_t c) {
  switch (c) {
    case 7: return 14;
    case 8: return 254;
    case 9: return 26;
    case 10: return 60;
    case 11: return 127;
    case 12: return 22;
    case 13: return 27;
    case 28: return 16;
    case 29: return 17;
    case 30: return 24;
    case 31: return 25;
    default: return c;
  }
}

// The soft keys' texts as the main thread reads them when a function key is
// pressed: copies at fixed addresses, since the labels' own text moves with
// the string heap. They change only while the main loop is paused.
uint8_t soft_key_bytes[32][KEY_LABEL_MAX];
BasicString soft_key_texts[32];

const BasicString* soft_key_text(int32_t entry) {
  // Null until set_soft_key has filled the entry, so keys without a definition yield no text.
  if (entry < 0 || entry >= 32 || soft_key_texts[entry].data == nullptr) return nullptr;
  return &soft_key_texts[entry];
}

void set_soft_key(int32_t n, const BasicString* text) {
  // Without a started runtime (tests of single statements) there is no main loop.
  bool running = program_entry != nullptr;
  // The main loop is paused while the bytes are copied, so it never reads a half-written label.
  // The caller has already limited the length to KEY_LABEL_MAX.
  if (running) suspend_main_loop();
  for (int32_t i = 0; i < text->length; ++i) soft_key_bytes[n][i] = text->data[i];
  soft_key_texts[n].data = soft_key_bytes[n];
  soft_key_texts[n].length = text->length;
  // The string points into soft_key_bytes and is marked borrowed, so it does not own its text.
  soft_key_texts[n].borrowed = 1;
  key_label_lookup = soft_key_text;
  if (running) resume_main_loop();
}

// True for text images and fixed-width fonts; their columns are character cells, while
// proportional fonts need glyph_advance checks.
bool fixed_cells(const ImageRecord* im) { return im->text_mode || font_table[im->font].width != 0; }

// Prints one character at the cursor when it ends before column `end` and
// the row has room; false when it did not.
bool put_before(uint8_t c, int32_t end) {
  ImageRecord* im = dest_image;
  if (im->wrap_pending || im->print_column >= end) return false;
  // In a proportional font, a glyph that would cross end is refused even when it starts before
  // end.
  if (!fixed_cells(im) && im->print_column + glyph_advance(c) > end) return false;
  uint32_t mark = temp_count;
  print_string(chr_string(c), false);
  // The temporary made by chr_string is freed back to the mark, so drawing many characters does
  // not pile up temporaries.
  free_temporaries(mark, 0);
  return !error_pending();
}

void clear_last_row(ImageRecord* im, int32_t rows) {
  if (im->text_mode) {
    // In a text image, the row is cleared by printing a full width of spaces from column 1.
    im->print_row = static_cast<int16_t>(rows);
    im->print_column = 1;
    im->wrap_pending = 0;
    uint32_t mark = temp_count;
    print_string(string_space(im->width), false);
    free_temporaries(mark, 0);
    return;
  }
  int32_t h = font_table[im->font].height;
  // Pixel rows of the last text row, clipped to the image height. For example, font height 16 and
  // rows 30 give 464-479.
  int32_t y1 = (rows - 1) * h, y2 = rows * h - 1;
  if (y2 > im->height - 1) y2 = im->height - 1;
  if (y1 > y2) return;
  uint32_t colour = im->bytes_per_pixel == 4 ? im->background | 0xFF000000u : im->background;
  uint8_t blend = im->no_blend;
  // Blending is switched off for the fill, so the background replaces the pixels, then the image's
  // own setting is put back.
  im->no_blend = 1;
  fill_rect_pixels(0, y1, im->width - 1, y2, colour);
  im->no_blend = blend;
}

void draw_labels(ImageRecord* im, int32_t rows) {
  int32_t slot, limit, offset = 0;
  bool proportional = !fixed_cells(im);
  if (!proportional) {
    int32_t cols = text_columns(im);
    // Fixed cells give each key cols/12 columns, but at least 8. For example, 80 columns gives 6,
    // which is raised to 8 with limit 80, so ten keys fit. Fewer than 8 columns gives one slot as
    // wide as the row.
    slot = cols / 12;
    limit = slot * 12;
    if (slot < 8) {
      slot = 8;
      limit = (cols / 8) * 8;
      if (cols < 8) slot = limit = cols;
    }
  } else {
    int32_t width = im->width, height = font_table[im->font].height;
    // Proportional fonts measure in pixels and leave a gap of one font height after each slot. For
    // example, width 640 and height 16 give slot 53, which is raised to 80 with limit 624, so keys
    // 1-8 are drawn.
    offset = height;
    slot = width / 12;
    limit = slot * 12 - offset;
    int32_t half = height / 2;
    if (slot < half * 8 + offset) {
      slot = half * 8 + offset;
      limit = (width / slot) * slot - offset;
      if (width < slot) {
        slot = width;
        limit = width - offset;
      }
    }
  }
  if (slot < 1) return;
  uint32_t fg = im->foreground, bg = im->background;
  for (int32_t key = 1; key <= 12; ++key) {
    int32_t start = (key - 1) * slot + 1;
    // Keys whose slot would start at or past limit are not drawn, and neither are any keys after
    // them.
    if (start >= limit) break;
    int32_t end = key * slot - offset;
    im->foreground = fg;
    im->background = bg;
    im->print_row = static_cast<int16_t>(rows);
    im->print_column = static_cast<int16_t>(start);
    im->wrap_pending = 0;
    char digits[4];
    int32_t n = key < 10 ? 1 : 2;
    digits[0] = static_cast<char>(key < 10 ? '0' + key : '1');
    digits[1] = static_cast<char>('0' + key % 10);
    // Proportional fonts add ")" after the number.
    if (proportional) digits[n++] = ')';
    bool room = true;
    for (int32_t i = 0; i < n && room; ++i) room = put_before(static_cast<uint8_t>(digits[i]), end);
    const BasicString* label = label_of(key);
    // The number is drawn even when the key has no label; only a label with text goes further.
    if (!room || label == nullptr || label->length == 0) continue;
    if (im->text_mode) {
      // In a text image, the label is drawn in inverse colours: black on 7 when the background is
      // 0, otherwise 7 on black.
      im->foreground = bg == 0 ? 0 : 7;
      im->background = bg == 0 ? 7 : 0;
    }
    for (int32_t i = 0; i < label->length && room; ++i) room = put_before(shown_code(label->data[i]), end);
    while (room) room = put_before(' ', end);
  }
  im->foreground = fg;
  im->background = bg;
}

void draw_key_line() {
  // Nothing is drawn when page 0 does not exist.
  if (page_count == 0 || page_table[0] == 0) return;
  uint32_t saved_dest = dest_index;
  select_dest_slot(page_table[0]);
  ImageRecord* im = dest_image;
  int32_t rows = image_text_rows(im);
  if (rows >= 1) {
    int16_t column = im->print_column, row = im->print_row;
    uint8_t wrap = im->wrap_pending;
    uint32_t fg = im->foreground, bg = im->background;
    // key_line_printing is set around the drawing, and the cursor and colours saved above are
    // restored afterwards, so the program's own printing position is untouched.
    key_line_printing = 1;
    clear_last_row(im, rows);
    if (key_line_on) draw_labels(im, rows);
    key_line_printing = 0;
    im->print_column = column;
    im->print_row = row;
    im->wrap_pending = wrap;
    im->foreground = fg;
    im->background = bg;
  }
  select_dest_slot(saved_dest);
}

}  // namespace

void key_line_refresh() {
  if (error_pending()) return;
  bool draw;
  // A changed label forces a redraw only while the line is on. Otherwise the row is drawn only
  // when the state flips, which lets KEY OFF clear the row once.
  if (key_line_dirty) {
    key_line_dirty = 0;
    draw = key_line_on != 0;
  } else {
    draw = key_line_on != key_line_shown;
  }
  key_line_shown = key_line_on;
  if (draw) draw_key_line();
}

void key_line_set(int32_t on) {
  if (error_pending()) return;
  key_line_on = on != 0;
  key_line_refresh();
}

void key_list() {
  if (error_pending()) return;
  const ImageRecord* im = dest_image;
  bool fixed = fixed_cells(im);
  bool wide_gap = !fixed && glyph_advance(' ') == glyph_advance(')');
  for (int32_t key = 1; key <= 12 && !error_pending(); ++key) {
    char head[8];
    int32_t n = 0;
    head[n++] = 'F';
    if (key >= 10) head[n++] = '1';
    head[n++] = static_cast<char>('0' + key % 10);
    if (!fixed) head[n++] = ')';
    head[n++] = ' ';
    // Keys 1-9 get a second space to line up with F10-F12, except in a proportional font whose
    // space is narrower than ")".
    if (key <= 9 && (fixed || wide_gap)) head[n++] = ' ';
    const BasicString* label = label_of(key);
    int32_t length = label != nullptr ? label->length : 0;
    uint32_t mark = temp_count;
    BasicString* line = string_new(n + length, true);
    if (line != nullptr) {
      for (int32_t i = 0; i < n; ++i) line->data[i] = static_cast<uint8_t>(head[i]);
      for (int32_t i = 0; i < length; ++i) {
        uint8_t c = label->data[i];
        // The same control codes that shown_code maps for the key line are listed here as plain
        // spaces.
        line->data[n + i] = (c >= 7 && c <= 13) || (c >= 28 && c <= 31) ? ' ' : c;
      }
      print_string(line, true);
    }
    free_temporaries(mark, 0);
  }
}

void key_define(int32_t n, BasicString* text) {
  if (!error_pending()) {
    int32_t length = text != nullptr ? text->length : 0;
    if (is_label_entry(n)) {
      if (length > KEY_LABEL_MAX) {
        raise_error(ERR_ILLEGAL);
      } else {
        // The label string is created once and then reassigned, so key_labels[n] keeps the same
        // string object across definitions.
        if (key_labels[n] == nullptr) key_labels[n] = string_new(0, false);
        if (key_labels[n] != nullptr) {
          BasicString* copy = string_new(length, true);
          if (copy != nullptr) {
            for (int32_t i = 0; i < length; ++i) copy->data[i] = text->data[i];
            string_assign(key_labels[n], copy);
          }
        }
        set_soft_key(n, text);
        key_line_dirty = 1;
        key_line_refresh();
      }
    } else if (n >= 15 && n <= 29) {
      uint8_t mask = 0, scan = 0;
      if (length > 0) {
        scan = text->data[length - 1];
        for (int32_t i = 0; i + 1 < length; ++i) mask |= text->data[i];
      }
      // The scan code is zeroed before the mask changes and written last, so the entry holds no
      // scan code while the mask is being replaced.
      key_events[n].scan_code = 0;
      key_events[n].shift_mask = mask;
      key_events[n].scan_code = scan;
    } else {
      raise_error(ERR_ILLEGAL);
    }
  }
  // The argument temporary is released on every path, errors included.
  if (text != nullptr) string_release_temporary(text);
}

}  // namespace basicrt::internal
