// Images and screen pages: the image table and its slots, handles, the
// destination, source and displayed images, and the operations that make,
// copy and free images.
#pragma once
#include <atomic>
#include <cstdint>

namespace basicrt::internal {

// h >= 0 names screen page h; h < 0 names the image in slot -h.
using ImageHandle = int32_t;

constexpr uint32_t OWNS_PALETTE = 1;
constexpr uint32_t SCREEN_PAGE = 2;
constexpr uint32_t OWNS_PIXELS = 4;

struct ImageRecord {
  void* lock_ref;
  uint64_t lock_id;
  uint8_t valid;
  uint8_t text_mode;
  uint8_t console;
  uint16_t width;
  uint16_t height;
  uint8_t bytes_per_pixel;
  uint8_t bits_per_pixel;
  uint32_t colour_mask;
  uint16_t mode;
  uint32_t foreground;
  uint32_t background;
  uint32_t draw_colour;
  int32_t font;
  int16_t print_top;
  int16_t print_bottom;
  int16_t print_column;
  int16_t print_row;
  uint8_t cursor_visible;
  uint8_t cursor_start;
  uint8_t cursor_end;
  uint8_t* pixels;
  uint32_t flags;
  uint32_t* palette;
  int32_t clear_colour;
  uint8_t no_blend;
  uint8_t wrap_pending;
  uint8_t print_mode;
  // Graphics state.
  int32_t clip_x1, clip_y1, clip_x2, clip_y2;
  int32_t view_x, view_y;
  float cursor_x, cursor_y;
  uint8_t coord_mode;
  float scale_x, scale_y, offset_x, offset_y;
  float window_x1, window_y1, window_x2, window_y2;
  double draw_angle, draw_scale;
  // Text that scrolls a large graphics image slides its rows up inside a
  // block bigger than the image (see row_slide.h): then pixels lies inside
  // pixel_block, which is what is freed. Null while pixels is the allocation.
  uint8_t* pixel_block;
  size_t pixel_block_bytes;
};

// Records live in blocks of IMAGE_TABLE_STEP that never move once made, so a
// record's address stays valid for a reader on another thread while the
// table grows. image_table holds the blocks.
constexpr uint32_t IMAGE_TABLE_STEP = 4096;
constexpr uint32_t IMAGE_TABLE_BLOCKS = 16384;
extern ImageRecord* image_table[IMAGE_TABLE_BLOCKS];
extern uint32_t image_capacity;
extern uint32_t image_count;
extern uint32_t* free_slots;
extern uint32_t free_slot_count;
extern uint32_t free_slot_capacity;

inline ImageRecord* image_record(uint32_t slot) {
  return image_table[slot / IMAGE_TABLE_STEP] + slot % IMAGE_TABLE_STEP;
}

// Screen pages: entry n is the slot of page n, 0 while not made.
// Page numbers at or beyond PAGE_LIMIT are refused (error 5).
constexpr uint32_t PAGE_LIMIT = 1024;
extern uint32_t* page_table;
extern uint32_t page_count;

// The destination of drawing and printing and the source of reads: program
// thread only. The displayed image is also read by the display routine.
extern uint32_t dest_index;
extern ImageRecord* dest_image;
extern uint32_t source_index;
extern ImageRecord* source_image;
extern std::atomic<uint32_t> display_index;
extern std::atomic<ImageRecord*> display_image;

extern uint8_t screen_is_image;
extern uint8_t text_memory[65536];
extern uint8_t mode13_memory[64000];
extern int32_t requested_columns;
extern int32_t requested_rows;
extern int32_t requested_font;
extern int32_t last_active_page;
extern uint8_t initial_screen;
extern uint8_t key_line_dirty;
// The console image (printing to it goes to standard output), 0 when none.
extern uint32_t console_index;

// Whether mode is one that images may have (0, 1, 2, 7-13, 256, 32).
bool image_mode_valid(int32_t mode);
// Default foreground and font of a mode.
uint32_t mode_default_foreground(uint32_t mode);
int32_t mode_default_font(uint32_t mode);
// Text rows of an image: height for a text image, else height div font height.
int32_t image_text_rows(const ImageRecord* image);

// Table start-up: blocks, page table, free-slot stack, slots 0 and 1 taken.
void image_table_init();

uint32_t alloc_image_slot();
int32_t release_image_slot(uint32_t slot);
uint32_t init_image_record(uint8_t* storage, int32_t width, int32_t height, uint32_t mode);
uint32_t create_image(int32_t width, int32_t height, uint32_t mode);
void reset_image_record(uint32_t slot);
void reset_palette(ImageRecord* image);
void reset_colours();
void set_image_font(int32_t font, ImageRecord* image);
// Told of every image that discard_image frees, before it goes: the printer
// page lets go of an image it draws on (connected by the machine at the
// start of the run; nothing before).
extern void (*image_free_notice)(uint32_t slot);
// Frees pixels and palette as the record's flags say, then its slot.
void discard_image(uint32_t slot);

uint32_t page_image(int32_t page);
uint32_t resolve_handle(ImageHandle handle);
// resolve_handle, or dest_index when no handle was written.
uint32_t resolve_optional(ImageHandle handle, bool handle_given);

ImageHandle new_image(int32_t width, int32_t height, int32_t mode, bool mode_given);
void free_image(ImageHandle handle, bool handle_given);
ImageHandle copy_image(ImageHandle handle, bool handle_given);
void page_copy(ImageHandle from, ImageHandle to);
// Frees the image's own pixel storage (the whole block when its rows have
// slid, see row_slide.h) and leaves it without pixels.
void image_release_pixels(ImageRecord* im);
void select_dest(ImageHandle handle);
void select_source(ImageHandle handle);
void select_dest_slot(uint32_t slot);
void select_source_slot(uint32_t slot);
void select_display_slot(uint32_t slot);
ImageHandle dest_handle();
ImageHandle source_handle();
ImageHandle display_handle();
void free_user_images();
// Makes the 80 x 25 console image (printing to it goes to standard output).
void make_console_image();

}  // namespace basicrt::internal
