/*
 * Manages image records: fixed blocks of ImageRecords indexed by slot, a stack of freed slots to
 * reuse, and a page table mapping screen page numbers to slots. Handles below zero name a slot
 * directly (-5 is slot 5); handles of zero or more are page numbers. page_image creates a missing
 * page from page 0's size, mode, palette and font. image_table_init must run first; it uses slots
 * 0 and 1 and leaves them invalid, so 0 can signal failure. The destination, source and displayed
 * images are each kept as a slot plus a record pointer, and the first two are moved to the
 * displayed image before their record is discarded.
 */
#include "runtime/images/image_table.h"

#include <cstdlib>
#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/images/blend_tables.h"
#include "runtime/images/font_table.h"
#include "runtime/images/palettes.h"
#include "runtime/images/text_shadow.h"

namespace basicrt::internal {

ImageRecord* image_table[IMAGE_TABLE_BLOCKS];
uint32_t image_capacity = 0;
uint32_t image_count = 0;
uint32_t* free_slots = nullptr;
uint32_t free_slot_count = 0;
uint32_t free_slot_capacity = 0;
uint32_t* page_table = nullptr;
uint32_t page_count = 0;
uint32_t dest_index = 0;
ImageRecord* dest_image = nullptr;
uint32_t source_index = 0;
ImageRecord* source_image = nullptr;
std::atomic<uint32_t> display_index{0};
std::atomic<ImageRecord*> display_image{nullptr};
uint8_t screen_is_image = 0;
uint8_t text_memory[65536];
uint8_t mode13_memory[64000];
int32_t requested_columns = -1;
int32_t requested_rows = -1;
int32_t requested_font = -1;
int32_t last_active_page = 0;
uint8_t initial_screen = 0;
uint8_t key_line_dirty = 0;
uint32_t console_index = 0;

namespace {
// Default for image_free_notice, which discard_image calls with the slot before anything is freed.
void no_notice(uint32_t) {}
}  // namespace
void (*image_free_notice)(uint32_t slot) = no_notice;

namespace {

constexpr int32_t ERR_ILLEGAL = 5;
constexpr int32_t ERR_OUT_OF_MEMORY = 7;
constexpr int32_t ERR_BAD_HANDLE = 258;
constexpr int32_t ERR_TABLE_MEMORY = 502;
constexpr int32_t ERR_FREE_SLOT_MEMORY = 503;

// One mode's bits per pixel, bytes per pixel, default foreground and default font.
struct ModeRow {
  uint8_t bits;
  uint8_t bytes;
  uint32_t foreground;
  int32_t font;
};

ModeRow mode_row(uint32_t mode) {
  switch (mode) {
    case 0: return {16, 2, 7, 16};
    case 1: return {2, 1, 3, 8};
    case 2: return {1, 1, 1, 8};
    case 7: case 8: return {4, 1, 15, 8};
    case 9: return {4, 1, 15, 14};
    case 10: return {2, 1, 3, 14};
    case 11: return {1, 1, 1, 16};
    case 12: return {4, 1, 15, 16};
    case 13: return {8, 1, 15, 8};
    case 256: return {8, 1, 15, 16};
    case 32: return {32, 4, 0xFFFFFFFFu, 16};
    default: return {8, 1, 15, 16};
  }
}

uint32_t mode_background(uint32_t mode) { return mode == 32 ? 0xFF000000u : 0; }

// Every 16-bit cell gets the same value, the blank cell that both creation and reset use.
void fill_text_cells(uint8_t* cells, size_t count) {
  uint16_t* p = reinterpret_cast<uint16_t*>(cells);
  for (size_t i = 0; i < count; ++i) p[i] = 0x0720;
}

// Last print row, never below 1. A 480-pixel-high image with font 16 (height 16) has 30 rows,
// giving 29; an 80x25 text image gives 24.
int32_t print_bottom_for(const ImageRecord* im) {
  int32_t rows = image_text_rows(im) - 1;
  return rows < 1 ? 1 : rows;
}

// Steps shared by a fresh record and a reset one: everything but the slot,
// size, storage and palette storage.
void apply_mode_settings(ImageRecord* im, uint32_t mode) {
  // Width and height must already be set, because the print area, clip and window are derived from
  // them.
  ModeRow row = mode_row(mode);
  im->bytes_per_pixel = row.bytes;
  im->bits_per_pixel = row.bits;
  im->font = row.font;
  im->foreground = row.foreground;
  im->background = mode_background(mode);
  im->mode = static_cast<uint16_t>(mode);
  im->print_mode = 3;
  im->draw_angle = 0;
  im->draw_scale = 1.0;
  // Only mode 0 is text mode; its cursor shape is set here, and the graphics fields below stay
  // zero for it.
  im->text_mode = mode == 0;
  if (mode == 0) {
    im->cursor_visible = 0;
    im->cursor_start = 4;
    im->cursor_end = 4;
  }
  im->draw_colour = im->foreground;
  // 4 bits gives 15; 32 bits is handled apart because 1u << 32 is undefined.
  im->colour_mask = im->bits_per_pixel > 31 ? 0xFFFFFFFFu : (1u << im->bits_per_pixel) - 1;
  im->print_column = im->print_row = im->print_top = 1;
  im->print_bottom = static_cast<int16_t>(print_bottom_for(im));
  im->wrap_pending = 0;
  im->clip_x1 = im->clip_y1 = im->clip_x2 = im->clip_y2 = 0;
  im->view_x = im->view_y = 0;
  im->cursor_x = im->cursor_y = 0;
  im->coord_mode = 0;
  im->scale_x = im->scale_y = im->offset_x = im->offset_y = 0;
  im->window_x1 = im->window_y1 = im->window_x2 = im->window_y2 = 0;
  if (mode != 0) {
    im->cursor_x = static_cast<float>(im->width) / 2;
    im->cursor_y = static_cast<float>(im->height) / 2;
    im->clip_x2 = im->width - 1;
    im->clip_y2 = im->height - 1;
    im->scale_x = im->scale_y = 1;
    im->window_x2 = static_cast<float>(im->clip_x2);
    im->window_y2 = static_cast<float>(im->clip_y2);
  }
}

// Each block is allocated once and never moved, so record pointers stay valid while the table
// grows. Returns false once all IMAGE_TABLE_BLOCKS are in use.
bool grow_image_table() {
  uint32_t block = image_capacity / IMAGE_TABLE_STEP;
  if (block >= IMAGE_TABLE_BLOCKS) return false;
  auto* records = static_cast<ImageRecord*>(calloc(IMAGE_TABLE_STEP, sizeof(ImageRecord)));
  if (!records) return false;
  image_table[block] = records;
  image_capacity += IMAGE_TABLE_STEP;
  return true;
}

bool grow_free_slots() {
  uint32_t capacity = free_slot_capacity + IMAGE_TABLE_STEP;
  auto* grown = static_cast<uint32_t*>(realloc(free_slots, capacity * sizeof(uint32_t)));
  if (!grown) return false;
  free_slots = grown;
  free_slot_capacity = capacity;
  return true;
}

// Checks both range and validity, so a handle to a freed or reserved slot is refused.
bool slot_is_image(int64_t slot) {
  return slot > 0 && slot < image_count && image_record(static_cast<uint32_t>(slot))->valid;
}

}  // namespace

bool image_mode_valid(int32_t mode) {
  return mode == 0 || mode == 1 || mode == 2 || (mode >= 7 && mode <= 13) || mode == 256 ||
         mode == 32;
}

uint32_t mode_default_foreground(uint32_t mode) { return mode_row(mode).foreground; }
int32_t mode_default_font(uint32_t mode) { return mode_row(mode).font; }

// A text-mode image's height is already in cells. A graphics image divides its height by its
// font's height and gets 0 when that font has no height.
int32_t image_text_rows(const ImageRecord* image) {
  if (image->text_mode) return image->height;
  int32_t font = image->font;
  int32_t h = (font >= 0 && font < FONT_TABLE_SIZE) ? font_table[font].height : 0;
  return h > 0 ? image->height / h : 0;
}

// Runs only once; page_table starts with a single zero entry, so page 0 has no image until one is
// assigned.
void image_table_init() {
  if (image_capacity != 0) return;
  if (!grow_image_table() || !grow_free_slots()) {
    raise_error(ERR_TABLE_MEMORY);
    return;
  }
  page_table = static_cast<uint32_t*>(calloc(1, sizeof(uint32_t)));
  page_count = 1;
  image_count = 0;
  uint32_t first = alloc_image_slot();
  uint32_t second = alloc_image_slot();
  image_record(first)->valid = 0;
  image_record(second)->valid = 0;
}

// Freed slots are reused last-freed first. A new index grows the table as soon as the count
// reaches capacity, so the next index always has a block. On failure the count is undone and 0 is
// returned.
uint32_t alloc_image_slot() {
  uint32_t slot;
  if (free_slot_count > 0) {
    slot = free_slots[--free_slot_count];
  } else {
    slot = image_count++;
    if (image_count >= image_capacity && !grow_image_table()) {
      --image_count;
      raise_error(ERR_TABLE_MEMORY);
      return 0;
    }
  }
  image_record(slot)->valid = 1;
  return slot;
}

// Returns 0 without raising an error for out-of-range or already invalid slots, so slots 0 and 1
// never reach the free stack. The record is zeroed before its slot is pushed.
int32_t release_image_slot(uint32_t slot) {
  if (slot >= image_capacity || slot >= image_count) return 0;
  ImageRecord* im = image_record(slot);
  if (!im->valid) return 0;
  if (free_slot_count == free_slot_capacity && !grow_free_slots()) {
    raise_error(ERR_FREE_SLOT_MEMORY);
    return 0;
  }
  memset(static_cast<void*>(im), 0, sizeof(ImageRecord));
  free_slots[free_slot_count++] = slot;
  return 1;
}

// Returns 0 for sizes outside 1 to 65535, when no slot is free, or when the palette cannot be
// allocated. Only modes other than 32 get a palette, which is zeroed and then filled for the mode.
uint32_t init_image_record(uint8_t* storage, int32_t width, int32_t height, uint32_t mode) {
  if (width < 1 || height < 1 || width > 65535 || height > 65535) return 0;
  uint32_t slot = alloc_image_slot();
  if (slot == 0) return 0;
  ImageRecord* im = image_record(slot);
  text_shadow_forget(im);
  im->pixels = storage;
  im->width = static_cast<uint16_t>(width);
  im->height = static_cast<uint16_t>(height);
  apply_mode_settings(im, mode);
  if (mode != 32) {
    im->palette = static_cast<uint32_t*>(calloc(256, sizeof(uint32_t)));
    if (!im->palette) {
      release_image_slot(slot);
      return 0;
    }
    im->flags |= OWNS_PALETTE;
    reset_palette(im);
    im->clear_colour = -1;
  }
  return slot;
}

uint32_t create_image(int32_t width, int32_t height, uint32_t mode) {
  uint32_t slot = init_image_record(nullptr, width, height, mode);
  if (slot == 0) return 0;
  ImageRecord* im = image_record(slot);
  size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Mode 32 needs the blend tables; if they cannot be built, the record is discarded.
  if (mode == 32 && !blend_tables_init()) {
    discard_image(slot);
    return 0;
  }
  im->pixels = static_cast<uint8_t*>(calloc(cells, im->bytes_per_pixel));
  if (!im->pixels) {
    discard_image(slot);
    return 0;
  }
  if (mode == 0) fill_text_cells(im->pixels, cells);
  im->flags |= OWNS_PIXELS;
  return slot;
}

void image_release_pixels(ImageRecord* im) {
  // When pixel_block is set, it is the allocation that pixels lies in, so that block is what gets
  // freed.
  if (im->flags & OWNS_PIXELS) free(im->pixel_block != nullptr ? im->pixel_block : im->pixels);
  im->flags &= ~OWNS_PIXELS;
  im->pixels = nullptr;
  im->pixel_block = nullptr;
  im->pixel_block_bytes = 0;
}

void discard_image(uint32_t slot) {
  image_free_notice(slot);
  ImageRecord* im = image_record(slot);
  image_release_pixels(im);
  // Pages share page 0's palette without OWNS_PALETTE, so only the owner frees it.
  if (im->flags & OWNS_PALETTE) free(im->palette);
  im->palette = nullptr;
  if (slot == console_index) console_index = 0;
  release_image_slot(slot);
}

// Keeps size, mode, pixel storage and palette storage. Everything else is reset as for a new
// record, and the pixels are blanked.
void reset_image_record(uint32_t slot) {
  ImageRecord* im = image_record(slot);
  apply_mode_settings(im, im->mode);
  if (im->palette) {
    memset(im->palette, 0, 256 * sizeof(uint32_t));
    reset_palette(im);
    im->clear_colour = -1;
  }
  size_t cells = static_cast<size_t>(im->width) * im->height;
  if (!im->pixels) return;
  if (im->text_mode)
    fill_text_cells(im->pixels, cells);
  else
    memset(im->pixels, 0, cells * im->bytes_per_pixel);
}

void reset_palette(ImageRecord* im) {
  uint32_t* p = im->palette;
  if (im->mode == 32 || !p) return;
  switch (im->mode) {
    case 1:
      p[0] = vga_palette[0]; p[1] = vga_palette[3]; p[2] = vga_palette[5]; p[3] = vga_palette[7];
      break;
    case 2: case 11:
      p[0] = 0x00000000; p[1] = 0x00FFFFFF;
      break;
    // Mode 9 fills 16 entries from the EGA table by a fixed selection.
    case 9: {
      const int entries[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
      for (int i = 0; i < 16; ++i) p[i] = ega_palette[entries[i]];
      break;
    }
    case 10:
      p[0] = p[1] = p[2] = p[3] = 0;
      p[4] = 0; p[5] = 4; p[6] = 6; p[7] = 8;
      break;
    case 13: case 256:
      for (int i = 0; i < 256; ++i) p[i] = vga_palette[i];
      break;
    default:  // 0, 7, 8, 12
      for (int i = 0; i < 16; ++i) p[i] = vga_palette[i];
      break;
  }
}

void reset_colours() {
  ImageRecord* im = dest_image;
  im->foreground = mode_default_foreground(im->mode);
  im->background = mode_background(im->mode);
  im->draw_colour = im->foreground;
}

void set_image_font(int32_t font, ImageRecord* image) {
  image->font = font;
  image->print_column = image->print_row = image->print_top = 1;
  image->print_bottom = static_cast<int16_t>(print_bottom_for(image));
}

// Pages run from 0 to PAGE_LIMIT - 1, and the page table grows zero-filled to cover the page asked
// for. A missing page is created only once page 0 exists.
uint32_t page_image(int32_t page) {
  if (page < 0 || static_cast<uint32_t>(page) >= PAGE_LIMIT) {
    raise_error(ERR_ILLEGAL);
    return 0;
  }
  uint32_t n = static_cast<uint32_t>(page);
  if (n >= page_count) {
    auto* grown = static_cast<uint32_t*>(realloc(page_table, (n + 1) * sizeof(uint32_t)));
    if (!grown) {
      raise_error(ERR_OUT_OF_MEMORY);
      return 0;
    }
    for (uint32_t i = page_count; i <= n; ++i) grown[i] = 0;
    page_table = grown;
    page_count = n + 1;
  }
  if (page_table[n] != 0) return page_table[n];
  if (page_table[0] == 0) {
    raise_error(ERR_ILLEGAL);
    return 0;
  }
  ImageRecord* first = image_record(page_table[0]);
  uint32_t slot = create_image(first->width, first->height, first->mode);
  if (slot == 0) {
    raise_error(ERR_OUT_OF_MEMORY);
    return 0;
  }
  ImageRecord* im = image_record(slot);
  // The new page gives up its own palette and uses page 0's, so a palette change on one page shows
  // on all of them.
  if (im->mode != 32 && first->palette) {
    if (im->flags & OWNS_PALETTE) free(im->palette);
    im->palette = first->palette;
    im->flags &= ~OWNS_PALETTE;
  }
  im->flags |= SCREEN_PAGE;
  set_image_font(first->font, im);
  page_table[n] = slot;
  return slot;
}

uint32_t resolve_handle(ImageHandle handle) {
  if (handle < 0) {
    // Negated in 64 bits so the most negative handle cannot overflow.
    int64_t slot = -static_cast<int64_t>(handle);
    if (!slot_is_image(slot)) {
      raise_error(ERR_BAD_HANDLE);
      return 0;
    }
    return static_cast<uint32_t>(slot);
  }
  return page_image(handle);
}

uint32_t resolve_optional(ImageHandle handle, bool handle_given) {
  return handle_given ? resolve_handle(handle) : dest_index;
}

// With a mode, the image gets that mode's defaults. Without one it takes the destination's mode,
// palette, font, colours and print settings. Returns -1 when creation fails and 0 when an error is
// pending or raised.
ImageHandle new_image(int32_t width, int32_t height, int32_t mode, bool mode_given) {
  if (error_pending()) return 0;
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) {
    raise_error(ERR_ILLEGAL);
    return 0;
  }
  if (mode_given && !image_mode_valid(mode)) {
    raise_error(ERR_ILLEGAL);
    return 0;
  }
  uint32_t m = mode_given ? static_cast<uint32_t>(mode) : dest_image->mode;
  uint32_t slot = create_image(width, height, m);
  if (slot == 0) return -1;
  ImageHandle handle = -static_cast<int32_t>(slot);
  if (mode_given) return handle;
  ImageRecord* from = dest_image;
  ImageRecord* im = image_record(slot);
  if (from->palette && im->palette) memcpy(im->palette, from->palette, 256 * sizeof(uint32_t));
  select_font(from->font, handle, true);
  im->foreground = from->foreground;
  im->background = from->background;
  im->clear_colour = from->clear_colour;
  im->no_blend = from->no_blend;
  im->print_mode = from->print_mode;
  return handle;
}

void free_image(ImageHandle handle, bool handle_given) {
  if (error_pending()) return;
  uint32_t slot = dest_index;
  // An explicit handle must be negative, so page numbers are refused; a screen page reached
  // through the destination is refused below.
  if (handle_given) {
    if (handle >= 0) {
      raise_error(ERR_ILLEGAL);
      return;
    }
    slot = resolve_handle(handle);
    if (slot == 0) return;
  }
  ImageRecord* im = image_record(slot);
  if (im->flags & SCREEN_PAGE) {
    raise_error(ERR_ILLEGAL);
    return;
  }
  // The destination or source is moved to the displayed image before the record is zeroed, so
  // neither is left on a freed slot.
  uint32_t shown = display_index.load(std::memory_order_relaxed);
  if (slot == dest_index) select_dest_slot(shown);
  if (slot == source_index) select_source_slot(shown);
  discard_image(slot);
}

ImageHandle copy_image(ImageHandle handle, bool handle_given) {
  if (error_pending()) return 0;
  uint32_t from_slot = resolve_optional(handle, handle_given);
  if (from_slot == 0) return 0;
  // Allocating may grow the table, but blocks never move, so from stays valid.
  uint32_t slot = alloc_image_slot();
  if (slot == 0) return 0;
  ImageRecord* from = image_record(from_slot);
  ImageRecord* im = image_record(slot);
  *im = *from;
  im->valid = 1;
  im->lock_ref = nullptr;
  im->lock_id = 0;
  im->flags &= ~(SCREEN_PAGE | OWNS_PIXELS | OWNS_PALETTE);
  im->pixels = nullptr;
  im->pixel_block = nullptr;
  im->pixel_block_bytes = 0;
  im->palette = nullptr;
  size_t bytes = static_cast<size_t>(from->width) * from->height * from->bytes_per_pixel;
  im->pixels = static_cast<uint8_t*>(malloc(bytes));
  if (!im->pixels) {
    release_image_slot(slot);
    return -1;
  }
  memcpy(im->pixels, from->pixels, bytes);
  im->flags |= OWNS_PIXELS;
  if (from->palette) {
    im->palette = static_cast<uint32_t*>(malloc(256 * sizeof(uint32_t)));
    if (!im->palette) {
      free(im->pixels);
      release_image_slot(slot);
      return -1;
    }
    memcpy(im->palette, from->palette, 256 * sizeof(uint32_t));
    im->flags |= OWNS_PALETTE;
  }
  return -static_cast<int32_t>(slot);
}

void page_copy(ImageHandle from, ImageHandle to) {
  if (error_pending()) return;
  uint32_t slots[2];
  ImageHandle handles[2] = {from, to};
  for (int i = 0; i < 2; ++i) {
    if (handles[i] < 0) {
      int64_t slot = -static_cast<int64_t>(handles[i]);
      // Slot handles that are not images raise ERR_ILLEGAL here, not ERR_BAD_HANDLE.
      if (!slot_is_image(slot)) {
        raise_error(ERR_ILLEGAL);
        return;
      }
      slots[i] = static_cast<uint32_t>(slot);
    } else {
      slots[i] = page_image(handles[i]);
      if (slots[i] == 0) return;
    }
  }
  if (slots[0] == slots[1]) return;
  ImageRecord* a = image_record(slots[0]);
  ImageRecord* b = image_record(slots[1]);
  // Both images need the same size and bytes per pixel, and an 8-bit destination must hold every
  // source colour. Copying mode 13 (mask 255) into mode 12 (mask 15) is refused.
  if (a->bytes_per_pixel != b->bytes_per_pixel || a->width != b->width ||
      a->height != b->height || (a->bytes_per_pixel == 1 && b->colour_mask < a->colour_mask)) {
    raise_error(ERR_ILLEGAL);
    return;
  }
  memcpy(b->pixels, a->pixels, static_cast<size_t>(a->width) * a->height * a->bytes_per_pixel);
}

void select_dest_slot(uint32_t slot) {
  dest_index = slot;
  dest_image = image_record(slot);
}

void select_source_slot(uint32_t slot) {
  source_index = slot;
  source_image = image_record(slot);
}

void select_display_slot(uint32_t slot) {
  display_index.store(slot, std::memory_order_relaxed);
  // The record pointer is stored with release order after the index, so a reader that loads it
  // with acquire order sees the record's earlier writes.
  display_image.store(image_record(slot), std::memory_order_release);
}

void select_dest(ImageHandle handle) {
  if (error_pending()) return;
  uint32_t slot = resolve_handle(handle);
  if (slot != 0) select_dest_slot(slot);
}

void select_source(ImageHandle handle) {
  if (error_pending()) return;
  uint32_t slot = resolve_handle(handle);
  if (slot != 0) select_source_slot(slot);
}

// Handles are negated slots, so dest_handle for slot 5 is -5.
ImageHandle dest_handle() { return -static_cast<int32_t>(dest_index); }
ImageHandle source_handle() { return -static_cast<int32_t>(source_index); }
ImageHandle display_handle() {
  return -static_cast<int32_t>(display_index.load(std::memory_order_relaxed));
}

void free_user_images() {
  if (error_pending()) return;
  uint32_t shown = display_index.load(std::memory_order_relaxed);
  // Starts at slot 2, past the reserved slots, and keeps screen pages and the console image.
  for (uint32_t slot = 2; slot < image_count; ++slot) {
    ImageRecord* im = image_record(slot);
    if (!im->valid || (im->flags & SCREEN_PAGE) || slot == console_index) continue;
    if (slot == dest_index) select_dest_slot(shown);
    if (slot == source_index) select_source_slot(shown);
    discard_image(slot);
  }
}

// Creates the 80 by 25 text console once; later calls keep the existing one.
void make_console_image() {
  if (console_index != 0) return;
  uint32_t slot = create_image(80, 25, 0);
  if (slot == 0) return;
  image_record(slot)->console = 1;
  console_index = slot;
}

}  // namespace basicrt::internal
