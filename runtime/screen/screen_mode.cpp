/*
 * Carries out SCREEN: a mode rebuilds the page table, and an active or visual page switches the
 * draw, source and display slots. screen_select first checks the arguments and works out a change
 * mask (1 for a new mode, 2 for a page switch) while leaving the pages and slots alone. Only then
 * does it take the display lock for a mode change, free the old pages, make the new first page (a
 * given image, the fixed mode-13 buffer, a graphics image or eight text pages) and point all three
 * slots at it. screen_init builds the tables once and starts in mode 0.
 */
#include "runtime/screen/screen_mode.h"

#include <cstdlib>
#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/images/display_lock.h"
#include "runtime/images/font_table.h"
#include "runtime/images/image_table.h"
#include "runtime/images/palettes.h"
#include "runtime/screen/key_line.h"

namespace basicrt::internal {

namespace {

struct TextSize {
  int32_t columns, rows;
};

// The text size of the current screen, used to carry a layout into the new mode. For a graphics
// image it comes from the font: 640 by 480 with an 8 by 8 font gives 80 by 60. A zero-width font
// counts as one pixel wide, and a zero font height gives no rows.
TextSize old_text_size(uint32_t slot) {
  if (slot == 0) return {0, 0};
  const ImageRecord* im = image_record(slot);
  if (im->text_mode) return {im->width, im->height};
  const FontRecord& f = font_table[im->font];
  int32_t fw = f.width != 0 ? f.width : 1;
  return {im->width / fw, f.height > 0 ? im->height / f.height : 0};
}

// Pages 1 and up are always discarded. Page 0, when it is a program image (screen_is_image), only
// loses its SCREEN_PAGE flag and stays the program's.
void free_screen_pages() {
  for (uint32_t p = 1; p < page_count; ++p) {
    uint32_t slot = page_table[p];
    if (slot != 0) discard_image(slot);
  }
  uint32_t first = page_table[0];
  if (first != 0) {
    if (screen_is_image)
      image_record(first)->flags &= ~SCREEN_PAGE;
    else
      discard_image(first);
  }
  screen_is_image = 0;
  page_count = 1;
  page_table[0] = 0;
}

bool grow_page_table(uint32_t count) {
  if (count <= page_count) return true;
  // realloc keeps the existing entries and only the new ones are zeroed; on failure page_table and
  // page_count are left as they were.
  auto* grown = static_cast<uint32_t*>(realloc(page_table, count * sizeof(uint32_t)));
  if (!grown) return false;
  for (uint32_t i = page_count; i < count; ++i) grown[i] = 0;
  page_table = grown;
  page_count = count;
  return true;
}

uint32_t make_graphics_page(int32_t width, int32_t height, uint32_t mode, int32_t font) {
  uint32_t slot = create_image(width, height, mode);
  if (slot == 0) return 0;
  ImageRecord* im = image_record(slot);
  im->flags |= SCREEN_PAGE;
  if (font != 0) set_image_font(font, im);
  return slot;
}

// Mode 0: columns, rows and font from the requests of WIDTH and the old size.
void choose_text_size(TextSize old, int32_t* columns, int32_t* rows, int32_t* font) {
  // When WIDTH set all three values they are used as they stand.
  if (requested_columns != -1 && requested_rows != -1 && requested_font != -1) {
    *columns = requested_columns;
    *rows = requested_rows;
    *font = requested_font;
  } else if (requested_columns != -1) {
    *columns = requested_columns;
    *rows = 25;
    *font = 16;
    // With only columns requested, a 43- or 50-row layout is kept, and 40 columns take the next
    // font: for example, 40 columns from 50 rows give font 9.
    if (old.rows == 43) { *rows = 43; *font = 14; }
    if (old.rows == 50) { *rows = 50; *font = 8; }
    if (*columns == 40) *font += 1;
  } else if (requested_rows != -1) {
    *rows = requested_rows;
    *font = *rows == 43 ? 14 : *rows == 50 ? 8 : 16;
    *columns = 80;
    // With only rows requested, a 40-column screen stays at 40: rows 43 from 40 columns give 40 by
    // 43 with font 15.
    if (old.columns == 40) { *columns = 40; *font += 1; }
  } else {
    *columns = 80; *rows = 25; *font = 16;
    // With no request, the old layout is kept where it matches one of these sizes; anything else
    // becomes 80 by 25.
    if (old.columns == 80 && old.rows == 50) { *rows = 50; *font = 8; }
    else if (old.columns == 40 && old.rows == 50) { *columns = 40; *rows = 50; *font = 9; }
    else if (old.columns == 80 && old.rows == 43) { *rows = 43; *font = 8; }
    else if (old.columns == 40 && old.rows == 43) { *columns = 40; *rows = 43; *font = 9; }
    else if (old.columns == 40 && old.rows == 25) { *columns = 40; *font = 17; }
  }
  // The requests are used once and cleared, so a later SCREEN 0 goes back to the old-size rules.
  requested_columns = requested_rows = requested_font = -1;
}

uint32_t make_text_screen(TextSize old) {
  int32_t columns, rows, font;
  choose_text_size(old, &columns, &rows, &font);
  // Sizes out of range fall back to 80 by 25 with font 16.
  if (columns < 1 || rows < 1 || columns > 65535 || rows > 65535) { columns = 80; rows = 25; font = 16; }
  size_t page_size = static_cast<size_t>(columns) * rows * 2;
  // These two layouts use fixed page strides of 2048 and 4096 bytes instead of cells times 2 (2000
  // and 4000).
  if (columns == 40 && rows == 25 && font == 17) page_size = 2048;
  if (columns == 80 && rows == 25 && font == 16) page_size = 4096;
  // As many pages as fit in text_memory are placed there, and the rest become separate images;
  // there are eight pages either way.
  size_t in_memory = sizeof(text_memory) / page_size;
  if (in_memory > 8) in_memory = 8;
  if (!grow_page_table(8)) return 0;
  for (uint32_t p = 0; p < 8; ++p) {
    uint32_t slot;
    if (p < in_memory) {
      slot = init_image_record(text_memory + p * page_size, columns, rows, 0);
    } else {
      slot = create_image(columns, rows, 0);
    }
    // A failed page returns 0 with the pages made so far already in page_table; the caller raises
    // error 7.
    if (slot == 0) return 0;
    ImageRecord* im = image_record(slot);
    im->flags |= SCREEN_PAGE;
    set_image_font(font, im);
    page_table[p] = slot;
  }
  uint16_t* cells = reinterpret_cast<uint16_t*>(text_memory);
  // The whole of text_memory is filled with 0x0720, not only the pages placed in it.
  for (size_t i = 0; i < sizeof(text_memory) / 2; ++i) cells[i] = 0x0720;
  return page_table[0];
}

}  // namespace

void screen_select(int32_t value, int32_t /*colour_switch*/, int32_t active_page,
                   int32_t visual_page, int32_t /*ignored*/, uint32_t written) {
  if (error_pending()) return;
  uint32_t old = page_count > 0 ? page_table[0] : 0;
  // Bit 0 of written marks the mode, bit 2 the active page and bit 3 the visual page; an active
  // page given alone also sets the visual page.
  bool mode_given = written & 1;
  bool active_given = written & 4;
  bool visual_given = (written & 8) || active_given;
  // Any SCREEN other than a plain mode 0 clears initial_screen; screen_init sets it again after
  // its own call.
  if (!(written == 1 && value == 0)) initial_screen = 0;
  uint32_t change = 0;
  uint32_t handle_slot = 0;
  if (mode_given) {
    if (value < 0) {
      // A negative value is an image handle with slot -value; the negation is done in 64 bits so
      // the most negative int32 does not overflow. A bad handle raises error 258.
      int64_t slot = -static_cast<int64_t>(value);
      if (slot >= image_count || !image_record(static_cast<uint32_t>(slot))->valid) {
        raise_error(258);
        return;
      }
      handle_slot = static_cast<uint32_t>(slot);
      if (handle_slot != old) change |= 1;
    } else {
      // Modes 32 and 256 are refused here even when image_mode_valid accepts them.
      if (!image_mode_valid(value) || value == 32 || value == 256) {
        raise_error(5);
        return;
      }
      // The same mode still counts as a change while WIDTH has a request waiting, so the text size
      // is rebuilt.
      if (old == 0 || image_record(old)->mode != value || requested_columns != -1 ||
          requested_rows != -1 || requested_font != -1)
        change |= 1;
    }
  }
  // Without a visual page, the display follows the active page.
  if (!(written & 8)) visual_page = active_page;
  if (active_given) {
    if (active_page < 0) {
      raise_error(5);
      return;
    }
    if (!(change & 1)) {
      uint32_t slot = page_image(active_page);
      // A page that does not exist ends the statement with no error and no change.
      if (slot == 0) return;
      if (slot != source_index || slot != dest_index) change |= 2;
    }
  }
  if (visual_given) {
    if (visual_page < 0) {
      raise_error(5);
      return;
    }
    if (!(change & 1)) {
      uint32_t slot = page_image(visual_page);
      if (slot == 0) return;
      if (slot != display_index.load(std::memory_order_relaxed)) change |= 2;
    }
  }
  if (change == 0) return;
  bool taken = false;
  // The display lock is taken only for a mode change; page switches go without it.
  if (change & 1) taken = display_lock_take();
  screen_change_count.fetch_add(1, std::memory_order_relaxed);
  if (mode_given && (change & 1)) {
    // The old text size must be read before free_screen_pages discards the page it comes from.
    TextSize size = old_text_size(old);
    free_screen_pages();
    uint32_t first = 0;
    if (value < 0) {
      first = handle_slot;
      image_record(first)->flags |= SCREEN_PAGE;
      screen_is_image = 1;
    } else if (value == 13) {
      // Mode 13 reuses a fixed buffer, zeroed on every entry to the mode.
      memset(mode13_memory, 0, sizeof(mode13_memory));
      first = init_image_record(mode13_memory, 320, 200, 13);
      if (first) image_record(first)->flags |= SCREEN_PAGE;
    } else if (value == 12 || value == 11) {
      // Font 8 is set only when the old screen was 80 by 60 text, so that layout survives the mode
      // change; 819 does the same for 80 by 43.
      first = make_graphics_page(640, 480, value, (size.columns == 80 && size.rows == 60) ? 8 : 0);
    } else if (value == 10 || value == 9) {
      first = make_graphics_page(640, 350, value, (size.columns == 80 && size.rows == 43) ? 8 : 0);
    } else if (value == 8 || value == 2) {
      first = make_graphics_page(640, 200, value, 0);
    } else if (value == 7 || value == 1) {
      first = make_graphics_page(320, 200, value, 0);
    } else {
      first = make_text_screen(size);
    }
    // The lock is released before the error, as this path returns early with the old pages already
    // freed.
    if (first == 0) {
      display_lock_release(taken);
      raise_error(7);
      return;
    }
    page_table[0] = first;
    select_display_slot(first);
    select_dest_slot(first);
    select_source_slot(first);
    dest_image->draw_angle = 0;
    dest_image->draw_scale = 1.0;
    last_active_page = 0;
    key_line_dirty = 1;
    key_line_refresh();
  }
  if (active_given) {
    uint32_t slot = page_image(active_page);
    if (slot != 0 && (slot != dest_index || slot != source_index)) {
      select_dest_slot(slot);
      select_source_slot(slot);
      ImageRecord* im = dest_image;
      reset_colours();
      im->print_top = 1;
      int32_t rows = image_text_rows(im);
      if (im->print_row > rows) im->print_row = 1;
      // The text window runs from row 1 to one row above the bottom, never below row 1: 25 rows
      // give a bottom of 24.
      im->print_bottom = static_cast<int16_t>(rows - 1 < 1 ? 1 : rows - 1);
      // Moving to another graphics page copies the previous active page's clip, view, window,
      // scaling, cursor and DRAW state, so drawing goes on in the same coordinates.
      if (active_page != last_active_page && !im->text_mode &&
          static_cast<uint32_t>(last_active_page) < page_count &&
          page_table[last_active_page] != 0) {
        const ImageRecord* from = image_record(page_table[last_active_page]);
        im->clip_x1 = from->clip_x1; im->clip_y1 = from->clip_y1;
        im->clip_x2 = from->clip_x2; im->clip_y2 = from->clip_y2;
        im->view_x = from->view_x; im->view_y = from->view_y;
        im->cursor_x = from->cursor_x; im->cursor_y = from->cursor_y;
        im->coord_mode = from->coord_mode;
        im->scale_x = from->scale_x; im->scale_y = from->scale_y;
        im->offset_x = from->offset_x; im->offset_y = from->offset_y;
        im->window_x1 = from->window_x1; im->window_y1 = from->window_y1;
        im->window_x2 = from->window_x2; im->window_y2 = from->window_y2;
        im->draw_angle = from->draw_angle; im->draw_scale = from->draw_scale;
      }
      last_active_page = active_page;
    }
  }
  if (visual_given) {
    uint32_t slot = page_image(visual_page);
    if (slot != 0 && slot != display_index.load(std::memory_order_relaxed))
      select_display_slot(slot);
  }
  display_lock_release(taken);
}

void screen_init() {
  // A nonzero image_capacity means the tables already exist, so a second call does nothing.
  if (image_capacity != 0) return;
  palettes_init();
  font_table_init();
  image_table_init();
  screen_select(0, 0, 0, 0, 0, 1);
  initial_screen = 1;
}

}  // namespace basicrt::internal
