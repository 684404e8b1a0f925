/*
 * Draws the displayed image into the SDL window, once per call, on the main thread. display_frame
 * first checks that there is something it can show. It clears frame_valid when the screen change
 * count moved, and chooses windowed or full-screen size through update_fullscreen and
 * best_video_modes. It sets the video mode again only when the size or the mode changed. Drawing
 * goes through a Target, which is either the surface's pixels or a conversion buffer that
 * present_converted later copies out. Palette images and text pages keep caches of the last shown
 * pixels, cells, palette and cursor, so unchanged frames skip the upload. Every exit path ends in
 * end_frame, which calls display_lock_grant and turns a one-shot display (-1) back to 0.
 */
#include "runtime/screen/display_frame.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/window_placement.h"
#include "runtime/core/frame_state.h"
#include "runtime/core/key_buffer.h"
#include "runtime/devices/window_events_mouse.h"
#include "runtime/images/display_lock.h"
#include "runtime/images/font_table.h"
#include "runtime/images/image_table.h"
#include "runtime/images/palettes.h"
#include "runtime/images/truetype_lock.h"
#include "runtime/screen/display_window.h"
#include "runtime/screen/row_slide.h"
#include "runtime/screen/shared_copy.h"
#include "runtime/text/code_page.h"

namespace basicrt::internal {

SDL_Surface* window_surface = nullptr;
int32_t window_width = 0;
int32_t window_height = 0;
// Raised once per display_frame call, skipped frames included, so the cursor phase flips every 4
// frames and the blink phase every 8.
std::atomic<uint32_t> frame_count{0};
// Cleared by a new video mode, a full-screen change, a screen change count change or a shown
// composition line; zero makes the next frame clear the target and redraw everything.
int32_t frame_valid = 0;
SDL_Surface* composition_surface = nullptr;
int32_t composition_width = 0;
std::atomic<int32_t> fullscreen_mode{0};
// update_fullscreen stores -1 with release after acting on a request, and display_window.cpp waits
// for that value.
std::atomic<int32_t> fullscreen_request{-1};
int32_t origin_x = 0, origin_y = 0;
int32_t zoom_x = 1, zoom_y = 1;
std::atomic<int32_t> window_hidden{0};
VideoMode video_modes[VIDEO_MODES_MAX];
int32_t video_mode_count = 0;
bool video_modes_any = false;
uint32_t* convert_buffer = nullptr;

namespace {
constexpr auto RELAXED = std::memory_order_relaxed;

// SDL is asked for the modes only on the first frame that gets that far.
bool video_modes_listed = false;
bool fullscreen_changed = false;
// The last screen_change_count seen; a different value invalidates the frame.
uint32_t changes_seen = 0;
// Pixel count of convert_buffer, or 0 when the surface is drawn directly.
size_t convert_size = 0;

// Change detection of palette images: the last shown pixels, and the
// pixels of this frame as read from the image.
uint8_t* pixel_cache = nullptr;
size_t pixel_cache_count = 0;
uint8_t* pixel_snapshot = nullptr;
size_t pixel_snapshot_count = 0;
// Only as many entries as the image's bit depth uses are compared and stored.
uint32_t palette_cache[256];

// Change detection of text pages, and the cells of this frame.
uint16_t* cell_cache = nullptr;
size_t cell_cache_count = 0;
uint16_t* cell_snapshot = nullptr;
size_t cell_snapshot_count = 0;
uint32_t text_palette_cache[256];
// At -1, the first text frame counts as a move and as a phase change.
int32_t last_cursor_x = -1, last_cursor_y = -1;
int32_t last_cursor_phase = -1, last_blink_phase = -1;

// The program's wait word (see key_buffer.h) when the last true-colour frame
// was copied.
uint32_t drawn_wait_word = 0;

// Where drawing goes: the surface's pixels or the conversion buffer.
struct Target {
  uint32_t* pixels;
  // For the surface this is its byte pitch over 4, so it can exceed width.
  int32_t pitch;  // in pixels
  int32_t width, height;
};

// The text cursor and the mode-10 palette's rewrite are shared the same way
// as the pixels (runtime/screen/shared_copy.h).
struct TextCursor {
  int32_t column, row, wrap_pending;
  bool visible;
  int32_t start, end;
};

// Reads the cursor fields through a volatile pointer while the program thread may be writing them,
// and leaves the read out of thread sanitizing, as shared_copy does for pixels.
__attribute__((no_sanitize("thread"))) TextCursor shared_text_cursor(const ImageRecord* im) {
  const volatile ImageRecord* r = im;
  return TextCursor{r->print_column, r->print_row, r->wrap_pending, r->cursor_visible != 0, r->cursor_start,
                    r->cursor_end};
}

// Writes one word of a shared buffer through a volatile pointer; used to put the mode-10 palette's
// rewritten entries back into the image's palette.
__attribute__((no_sanitize("thread"))) void shared_store(uint32_t* word, uint32_t value) {
  *static_cast<volatile uint32_t*>(word) = value;
}

// A buffer of this thread's that holds at least count items.
template <class Item>
Item* sized_buffer(Item*& buffer, size_t& held, size_t count) {
  // Contents are not kept when the buffer grows. count + 1 items are allocated, so a count of 0
  // still gets a real block. On failure held becomes 0 and null is returned.
  if (buffer != nullptr && held >= count) return buffer;
  std::free(buffer);
  buffer = static_cast<Item*>(std::malloc((count + 1) * sizeof(Item)));
  held = buffer != nullptr ? count : 0;
  return buffer;
}

void list_video_modes() {
  if (video_modes_listed) return;
  video_modes_listed = true;
  platform_note_desktop_size();
  SDL_Rect** modes = SDL_ListModes(nullptr, SDL_FULLSCREEN | SDL_HWSURFACE);
  // SDL answers -1 when any size is allowed; the list then stays empty and only video_modes_any is
  // set.
  if (modes == reinterpret_cast<SDL_Rect**>(-1)) {
    video_modes_any = true;
    return;
  }
  if (modes == nullptr) return;
  // At most VIDEO_MODES_MAX modes are kept, in SDL's order.
  for (int i = 0; modes[i] != nullptr && video_mode_count < VIDEO_MODES_MAX; ++i)
    video_modes[video_mode_count++] = VideoMode{modes[i]->w, modes[i]->h};
}

// Full-screen state: acts on a request or on a step of Alt+Enter.
void update_fullscreen(int32_t content_width, int32_t content_height, int32_t* mode_index) {
  int32_t best = -1, best43 = -1;
  best_video_modes(content_width, content_height, &best, &best43);
  int32_t current = fullscreen_mode.load(RELAXED);
  int32_t target = fullscreen_request.load(RELAXED);
  // An out-of-range request counts as none, and the Alt+Enter counter is used instead.
  if (target < 0 || target > 2) {
    target = -1;
    int32_t steps = fullscreen_requests.load(RELAXED);
    if (steps > 0) {
      // Only one step is taken per frame; the rest wait for later frames.
      fullscreen_requests.fetch_sub(1, RELAXED);
      target = (current + 1) % 3;
    }
  }
  if (target >= 0) {
    int32_t next = current;
    if (target == 2) {
      next = best43 >= 0 && best43 != best ? 2 : 0;
    } else if (target == 1) {
      if (best >= 0) next = 1;
    } else {
      next = 0;
    }
    // A change invalidates the frame and sets fullscreen_changed, so display_frame calls
    // set_video_mode even when the size stays the same.
    if (next != current) {
      fullscreen_mode.store(next, RELAXED);
      frame_valid = 0;
      fullscreen_changed = true;
      // The pointer is shown only when windowed, unless the program itself hid it.
      if (!mouse_hidden_by_program.load(RELAXED)) SDL_ShowCursor(next == 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    // The request is cleared even when it changed nothing, so a waiting caller always goes on.
    fullscreen_request.store(-1, std::memory_order_release);
  }
  int32_t mode = fullscreen_mode.load(RELAXED);
  *mode_index = mode == 1 ? best : mode == 2 ? best43 : -1;
}

bool set_video_mode(int32_t width, int32_t height, bool fullscreen) {
  mouse_motion_skip.store(5, RELAXED);
  // Changing the mode flushes the X connection and throws away the events
  // waiting in it: take them into SDL's own queue first, or a close request
  // or a key that arrived since the last event step would be lost.
  if (window_surface != nullptr) SDL_PumpEvents();
  // Always asks for 32 bits per pixel; the format SDL gives back decides whether conversion is
  // needed.
  SDL_Surface* surface = SDL_SetVideoMode(width, height, 32, fullscreen ? SDL_FULLSCREEN : 0);
  if (surface == nullptr) {
    // With no surface, the next frame tries the mode again, because display_frame checks for a
    // null window_surface.
    window_surface = nullptr;
    window_width = window_height = 0;
    return false;
  }
  window_surface = surface;
  window_width = width;
  window_height = height;
  fullscreen_changed = false;
  frame_valid = 0;
  mouse_position_refresh();
  const SDL_PixelFormat* f = surface->format;
  // Direct drawing needs 4-byte pixels laid out as 0xRRGGBB.
  bool direct = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF;
  std::free(convert_buffer);
  convert_buffer = nullptr;
  convert_size = 0;
  if (!direct) {
    convert_size = static_cast<size_t>(surface->w) * surface->h;
    // calloc starts the buffer black; +1 keeps a zero-sized surface from giving a null buffer.
    convert_buffer = static_cast<uint32_t*>(std::calloc(convert_size + 1, sizeof(uint32_t)));
  }
  return true;
}

Target drawing_target() {
  // Rows of the conversion buffer are exactly one surface width long.
  if (convert_buffer != nullptr)
    return Target{convert_buffer, window_surface->w, window_surface->w, window_surface->h};
  return Target{static_cast<uint32_t*>(window_surface->pixels), window_surface->pitch / 4, window_surface->w,
                window_surface->h};
}

void clear_target(const Target& t) {
  // Cleared row by row because the pitch may be wider than the visible width.
  for (int32_t y = 0; y < t.height; ++y) std::memset(t.pixels + static_cast<size_t>(y) * t.pitch, 0, t.width * 4u);
}

// A 32-bit image, row by row; a doubled row is widened in place and copied.
void draw_true_colour(const ImageRecord* im, const Target& t) {
  const auto* source = reinterpret_cast<const uint32_t*>(shown_pixels(im));
  int32_t w = im->width, h = im->height;
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* row = source + static_cast<size_t>(y) * w;
    // Output row y * zoom_y, shifted by the centring origin.
    uint32_t* out = t.pixels + static_cast<size_t>(origin_y + y * zoom_y) * t.pitch + origin_x;
    shared_copy(out, row, w * 4u);
    if (zoom_x == 2)
      for (int32_t x = w - 1; x >= 0; --x) out[2 * x] = out[2 * x + 1] = out[x];
    // The widened row, w * zoom_x pixels, is copied to the zoom_y - 1 rows below it.
    for (int32_t copy = 1; copy < zoom_y; ++copy)
      std::memcpy(out + static_cast<size_t>(copy) * t.pitch, out, w * 4u * zoom_x);
  }
}

// A palette image: false when nothing changed since the last frame.
bool draw_palette_image(ImageRecord* im, const Target& t) {
  uint32_t* shared_palette = im->palette;
  if (shared_palette == nullptr) return false;
  int32_t bits = im->bits_per_pixel;
  // The entries in use: 1 bit gives 2, 4 bits give 16, 8 or more give 256.
  size_t entries = bits >= 8 ? 256 : static_cast<size_t>(1) << bits;
  uint32_t palette[256];  // palettes always hold 256 entries
  shared_copy(palette, shared_palette, sizeof palette);
  if (im->mode == 10) {
    // Toggles every 512 ms of SDL ticks. Entries 4 to 7 hold indices 0 to 8 into one of two rows
    // of nine mode10_colours, and entries 0 to 3 get the resulting colours.
    int32_t phase = (SDL_GetTicks() & 512) ? 1 : 0;
    for (int32_t a = 0; a < 4; ++a) {
      uint32_t pseudo = palette[a + 4];
      if (pseudo >= 9) continue;
      palette[a] = mode10_colours[phase * 9 + pseudo];
      shared_store(&shared_palette[a], palette[a]);
    }
  }
  size_t count = static_cast<size_t>(im->width) * im->height;
  uint8_t* pixels = sized_buffer(pixel_snapshot, pixel_snapshot_count, count);
  if (pixels == nullptr) return false;
  shared_copy(pixels, shown_pixels(im), count);
  // Drawing is skipped only when the window holds a valid frame and both the pixels and the
  // palette entries in use are unchanged.
  if (frame_valid && count == pixel_cache_count && std::memcmp(pixel_cache, pixels, count) == 0 &&
      std::memcmp(palette_cache, palette, entries * 4) == 0)
    return false;
  // This frame's pixels become the cache; the old cache takes the next frame's.
  std::swap(pixel_cache, pixel_snapshot);
  std::swap(pixel_cache_count, pixel_snapshot_count);
  // The cache count is set to this frame's pixel count so the next comparison matches it exactly.
  // The snapshot count left by the swap never exceeds its allocation, so sized_buffer regrows only
  // when needed.
  pixel_cache_count = count;
  std::memcpy(palette_cache, palette, entries * 4);
  int32_t w = im->width, h = im->height;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * w;
    // Each source row is written zoom_y times, and each pixel zoom_x times across.
    for (int32_t copy = 0; copy < zoom_y; ++copy) {
      uint32_t* out = t.pixels + static_cast<size_t>(origin_y + y * zoom_y + copy) * t.pitch + origin_x;
      for (int32_t x = 0; x < w; ++x) {
        uint32_t colour = palette[row[x]];
        for (int32_t z = 0; z < zoom_x; ++z) *out++ = colour;
      }
    }
  }
  return true;
}

// Ink mask of one text cell: width x height bytes, nonzero for glyph pixels.
void cell_glyph(int32_t font, uint8_t character, int32_t width, int32_t height, uint8_t* ink) {
  std::memset(ink, 0, static_cast<size_t>(width) * height);
  if (font >= FIRST_TRUETYPE_FONT) {
    if (font >= FONT_TABLE_SIZE) return;
    // The character goes through code_page_table to a UCS-2 string and is rendered as solid white.
    Uint16 text[2] = {code_page_table[character], 0};
    SDL_Color white = {255, 255, 255, 0};
    // The font table lookup and the render happen under the TrueType lock; copying the rendered
    // glyph does not.
    truetype_lock_take();
    TTF_Font* face = font_table[font].face;
    SDL_Surface* glyph = face != nullptr ? TTF_RenderUNICODE_Solid(face, text, white) : nullptr;
    truetype_lock_release();
    if (glyph == nullptr) return;  // a failed render leaves the cell blank
    if (SDL_LockSurface(glyph) == 0) {
      const auto* base = static_cast<const uint8_t*>(glyph->pixels);
      // Copies from the glyph's second row on, clipped to both the cell and the glyph; any nonzero
      // pixel counts as ink.
      for (int32_t y = 0; y < height && y + 1 < glyph->h; ++y)
        for (int32_t x = 0; x < width && x < glyph->w; ++x)
          ink[y * width + x] = base[(y + 1) * glyph->pitch + x];
      SDL_UnlockSurface(glyph);
    }
    SDL_FreeSurface(glyph);
    return;
  }
  int32_t rows = 0;
  const uint8_t* data = builtin_glyph(font, character, &rows);
  if (data == nullptr) return;
  // Built-in glyphs give one byte per pixel, 8 per row. Cells 16 or more wide use each byte twice:
  // width 16, x = 5 reads column 2.
  int32_t scale = width >= 16 ? 2 : 1;
  for (int32_t y = 0; y < height && y < rows; ++y)
    for (int32_t x = 0; x < width; ++x) ink[y * width + x] = data[y * 8 + (x / scale) % 8];
}

void draw_cell(const ImageRecord* im, const uint32_t* palette, const TextCursor& text_cursor, const Target& t,
               int32_t column, int32_t row, uint16_t cell, bool cursor, int32_t blink_phase, uint8_t* ink) {
  const FontRecord& font = font_table[im->font];
  int32_t fw = font.width, fh = font.height;
  // Low byte is the character. The attribute's bits 0 to 3 give the foreground, bits 4 to 6 the
  // background, and bit 7 blink.
  uint8_t character = static_cast<uint8_t>(cell & 0xFF);
  uint8_t attribute = static_cast<uint8_t>(cell >> 8);
  uint32_t fg_index = attribute & 0x0F;
  uint32_t bg_index = (attribute >> 4) & 7;
  // In blink phase 1 the foreground becomes the background, hiding the character.
  if ((attribute & 0x80) && blink_phase == 1) fg_index = bg_index;
  uint32_t fg = palette[fg_index], bg = palette[bg_index];
  cell_glyph(im->font, character, fw, fh, ink);
  // -1 and -2 match no row, so no cursor is drawn unless text_cursor_rows fills them in.
  int32_t first = -1, last = -2;
  if (cursor) text_cursor_rows(text_cursor.start, text_cursor.end, fh, &first, &last);
  // The cursor uses the unblinked foreground, so it stays visible in blink phase 1.
  uint32_t cursor_colour = palette[attribute & 0x0F];
  int32_t px = origin_x + column * fw, py = origin_y + row * fh;
  for (int32_t y = 0; y < fh; ++y) {
    // Rows and columns beyond the target are clipped.
    if (py + y >= t.height) break;
    uint32_t* out = t.pixels + static_cast<size_t>(py + y) * t.pitch + px;
    bool cursor_row = y >= first && y <= last;
    for (int32_t x = 0; x < fw && px + x < t.width; ++x)
      out[x] = cursor_row ? cursor_colour : ink[y * fw + x] ? fg : bg;
  }
}

// A text page: false when no cell needed drawing.
bool draw_text_page(const ImageRecord* im, const Target& t) {
  // Font 0 and indexes past the table give nothing to draw.
  if (im->palette == nullptr || im->font <= 0 || im->font >= FONT_TABLE_SIZE) return false;
  const FontRecord& font = font_table[im->font];
  if (font.width <= 0 || font.height <= 0) return false;
  int32_t columns = im->width, rows = im->height;
  size_t count = static_cast<size_t>(columns) * rows;
  uint32_t palette[256];
  shared_copy(palette, im->palette, sizeof palette);
  auto* cells = sized_buffer(cell_snapshot, cell_snapshot_count, count);
  if (cells == nullptr) return false;
  shared_copy(cells, im->pixels, count * sizeof(uint16_t));
  TextCursor text_cursor = shared_text_cursor(im);
  bool all = !frame_valid;
  // A change of page size reallocates the cache zeroed and redraws every cell.
  if (count != cell_cache_count) {
    std::free(cell_cache);
    cell_cache = static_cast<uint16_t*>(std::calloc(count + 1, sizeof(uint16_t)));
    cell_cache_count = cell_cache != nullptr ? count : 0;
    all = true;
  }
  // Any change among the 256 palette entries redraws every cell. A full redraw also stores the
  // palette, so later frames compare against it.
  if (std::memcmp(text_palette_cache, palette, sizeof text_palette_cache) != 0) {
    std::memcpy(text_palette_cache, palette, sizeof text_palette_cache);
    all = true;
  } else if (all) {
    std::memcpy(text_palette_cache, palette, sizeof text_palette_cache);
  }
  // The cursor position is 1-based; wrap_pending 2 shows it at the start of the next row, except
  // on the last row.
  int32_t cx = text_cursor.column - 1, cy = text_cursor.row - 1;
  if (text_cursor.wrap_pending == 2 && cy < rows - 1) {
    cy += 1;
    cx = 0;
  }
  uint32_t frames = frame_count.load(RELAXED);
  int32_t cursor_phase = (frames >> 2) & 1;
  int32_t blink_phase = (frames >> 3) & 1;
  bool cursor_moved = cx != last_cursor_x || cy != last_cursor_y;
  bool cursor_phase_changed = cursor_phase != last_cursor_phase;
  bool blink_changed = blink_phase != last_blink_phase;
  bool cursor_shown = text_cursor.visible && cursor_phase == 1;
  auto* ink = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(font.width) * font.height));
  if (ink == nullptr) return false;
  bool drawn = false;
  for (int32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < columns; ++x) {
      size_t i = static_cast<size_t>(y) * columns + x;
      uint16_t cell = cells[i];
      bool at_cursor = x == cx && y == cy;
      bool at_last_cursor = x == last_cursor_x && y == last_cursor_y;
      // A cell is redrawn when it changed, when it blinks and the blink phase flipped, when the
      // cursor is on it and its phase flipped, or when the cursor just left it. Example: the
      // cursor moves from column 3 to 4 of row 5, and both cells are drawn.
      bool skip = !all && cell == cell_cache[i] && (!(cell & 0x8000) || !blink_changed) &&
                  (!at_cursor || !cursor_phase_changed) && (!at_last_cursor || !cursor_moved);
      if (skip) continue;
      draw_cell(im, palette, text_cursor, t, x, y, cell, at_cursor && cursor_shown, blink_phase, ink);
      cell_cache[i] = cell;
      drawn = true;
    }
  }
  std::free(ink);
  last_cursor_x = cx;
  last_cursor_y = cy;
  last_cursor_phase = cursor_phase;
  last_blink_phase = blink_phase;
  frame_valid = 1;
  return drawn;
}

// Copies the conversion buffer to the surface, each colour byte to the
// position the surface's masks select.
void present_converted() {
  const SDL_PixelFormat* f = window_surface->format;
  int32_t bpp = f->BytesPerPixel;
  for (int32_t y = 0; y < window_surface->h; ++y) {
    auto* out = static_cast<uint8_t*>(window_surface->pixels) + static_cast<size_t>(y) * window_surface->pitch;
    const uint32_t* in = convert_buffer + static_cast<size_t>(y) * window_surface->w;
    for (int32_t x = 0; x < window_surface->w; ++x) {
      uint32_t c = in[x];
      // Each 8-bit channel drops its loss bits and moves to its shift. With a 5-6-5 format, red
      // 0xFF becomes 0x1F << 11, which is 0xF800.
      uint32_t value = (((c >> 16) & 0xFF) >> f->Rloss << f->Rshift) | (((c >> 8) & 0xFF) >> f->Gloss << f->Gshift) |
                       ((c & 0xFF) >> f->Bloss << f->Bshift);
      // Writes the first BytesPerPixel bytes of the value as it sits in memory.
      std::memcpy(out + x * bpp, &value, bpp > 4 ? 4 : bpp);
    }
  }
}

void end_frame() {
  display_lock_grant();
  // Release: the program thread, which waits for the 0 with an acquire,
  // finds every read of this frame done before it changes the screen.
  int32_t expected = -1;
  // Only a one-shot display (-1) becomes 0; automatic display (1) stays as it is.
  display_enabled.compare_exchange_strong(expected, 0, std::memory_order_release, RELAXED);
}

}  // namespace

void display_content_size(const ImageRecord* im, int32_t* width, int32_t* height) {
  *width = *height = 0;
  if (im == nullptr) return;
  // With a bad font index the size stays 0 x 0, which display_frame treats as nothing to show.
  if (im->text_mode) {
    int32_t font = im->font;
    if (font <= 0 || font >= FONT_TABLE_SIZE) return;
    *width = im->width * font_table[font].width;
    *height = im->height * font_table[font].height;
    return;
  }
  *width = im->width;
  *height = im->height;
}

void best_video_modes(int32_t content_width, int32_t content_height, int32_t* best, int32_t* best_four_three) {
  *best = *best_four_three = -1;
  // Content of 512 x 384 or less is measured doubled, as full screen may zoom it twice.
  if (content_width <= 512 && content_height <= 384) {
    content_width *= 2;
    content_height *= 2;
  }
  int64_t least = -1, least43 = -1;
  for (int32_t i = 0; i < video_mode_count; ++i) {
    const VideoMode& m = video_modes[i];
    // Modes narrower than 640, or smaller than the content, are skipped.
    if (m.width <= 639 || m.width < content_width || m.height < content_height) continue;
    int64_t waste = static_cast<int64_t>(m.width) + m.height - content_width - content_height;
    // Waste is the extra width plus the extra height. With <=, a later mode wins a tie.
    if (least < 0 || waste <= least) {
      least = waste;
      *best = i;
    }
    // The 4:3 test uses integer division: 800 x 600 gives 200 == 200, and 1280 x 1024 gives 320 !=
    // 341.
    if (m.width / 4 == m.height / 3 && (least43 < 0 || waste <= least43)) {
      least43 = waste;
      *best_four_three = i;
    }
  }
}

// Maps cursor start and end lines onto a cell h pixels high. The bottom row is 14 for 16-high
// fonts, else the last row. Examples with h = 16: s = 6, e = 7 gives rows 13 to 14; s = e = 0
// gives row 0; e = 0 with s != 0 gives no rows.
bool text_cursor_rows(int32_t s, int32_t e, int32_t h, int32_t* first, int32_t* last) {
  int32_t bottom = h == 16 ? 14 : h - 1;
  int32_t a = -1, b = -1;
  if (e == 0) {
    if (s == 0) a = b = 0;
  } else if (e < s) {
    // An end above the start fills from the end line down to the cell's last row.
    a = e;
    b = h - 1;
  } else if (s == e) {
    a = b = s > 3 ? bottom : s;
  } else if (s <= 2) {
    if (s == 2) {
      if (e == 3) {
        a = 2;
        b = 3;
      } else if (e == 4) {
        a = bottom - 2;
        b = bottom;
      } else {
        a = 2;
        b = h - 1;
      }
    } else {
      a = s;
      b = e <= 3 ? e : h - 1;
    }
  } else if (e - s == 1) {
    a = bottom - 1;
    b = bottom;
  } else if (e - s == 2) {
    a = bottom - 2;
    b = bottom;
  } else {
    a = h - h / 2;
    b = h - 1;
  }
  if (a < 0) a = 0;
  if (b > h - 1) b = h - 1;
  // Clamping can leave an empty or negative range, which means no cursor.
  if (a < 0 || a >= h || b < a) return false;
  *first = a;
  *last = b;
  return true;
}

void display_frame() {
  // Counted before any check, so cursor and blink timing runs even while nothing is drawn.
  frame_count.fetch_add(1, RELAXED);
  display_lock_grant();
  ImageRecord* im = display_image.load(std::memory_order_acquire);
  if (window_hidden.load(RELAXED) || display_lock.load(std::memory_order_acquire) != 0 || im == nullptr ||
      !im->valid || shown_pixels(im) == nullptr || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    end_frame();
    return;
  }
  uint32_t changes = screen_change_count.load(std::memory_order_acquire);
  // The program changed its screen, so the cached cells and pixels no longer match the window.
  if (changes != changes_seen) {
    changes_seen = changes;
    frame_valid = 0;
  }
  list_video_modes();
  int32_t content_width = 0, content_height = 0;
  display_content_size(im, &content_width, &content_height);
  if (content_width <= 0 || content_height <= 0) {
    end_frame();
    return;
  }
  int32_t mode_index = -1;
  update_fullscreen(content_width, content_height, &mode_index);
  origin_x = origin_y = 0;
  zoom_x = zoom_y = 1;
  int32_t surface_width = content_width, surface_height = content_height;
  bool fullscreen = fullscreen_mode.load(RELAXED) != 0 && mode_index >= 0;
  if (fullscreen) {
    // Only graphics are zoomed. Example: 320 x 200 in a 640 x 480 mode becomes 640 x 400 at origin
    // (0, 40).
    if (!im->text_mode && content_width <= 512 && content_height <= 384) {
      zoom_x = zoom_y = 2;
      content_width *= 2;
      content_height *= 2;
    }
    surface_width = video_modes[mode_index].width;
    surface_height = video_modes[mode_index].height;
    origin_x = (surface_width - content_width) / 2;
    origin_y = (surface_height - content_height) / 2;
  }
  if (surface_width != window_width || surface_height != window_height || fullscreen_changed || window_surface == nullptr) {
    // Captured first, because set_video_mode clears fullscreen_changed.
    bool switched = fullscreen_changed;
    if (!set_video_mode(surface_width, surface_height, fullscreen)) {
      end_frame();
      return;
    }
    if (switched) mouse_update_grab(fullscreen);
  }
  if (SDL_MUSTLOCK(window_surface) && SDL_LockSurface(window_surface) != 0) {
    end_frame();
    return;
  }
  Target target = drawing_target();
  // Clearing blacks out the border around centred content, and any leftovers of the last screen.
  if (!frame_valid) clear_target(target);
  bool present = true;
  if (im->text_mode) {
    present = draw_text_page(im, target);
  } else if (im->bytes_per_pixel == 4) {
    // A program that waits for a key or for time draws nothing: once one
    // frame has shown its screen since the wait began, the next frames need
    // neither the copy nor the upload.
    uint32_t wait_word = program_wait_word.load(std::memory_order_acquire);
    // Bit 0 of the wait word marks a waiting program; an unchanged word means this wait was
    // already shown.
    if (frame_valid && (wait_word & 1) && wait_word == drawn_wait_word) {
      present = false;
    } else {
      draw_true_colour(im, target);
      drawn_wait_word = wait_word;
    }
  } else {
    present = draw_palette_image(im, target);
  }
  if (present && convert_buffer != nullptr) present_converted();
  if (SDL_MUSTLOCK(window_surface)) SDL_UnlockSurface(window_surface);
  // The input method's composition line, at the top right; the next frame
  // draws everything again, so the line goes when the composition ends.
  bool composition_shown = composition_width > 0 && composition_surface != nullptr;
  if (composition_shown) {
    int32_t width = composition_width < window_surface->w ? composition_width : window_surface->w;
    SDL_Rect from = {0, 0, static_cast<Uint16>(width), 32};
    SDL_Rect to = {static_cast<Sint16>(window_surface->w - width), 0, 0, 0};
    SDL_BlitSurface(composition_surface, &from, window_surface, &to);
    present = true;
  }
  if (present) {
    SDL_UpdateRect(window_surface, 0, 0, 0, 0);
    // A shown composition line invalidates the frame, so the next frame redraws underneath it.
    frame_valid = composition_shown ? 0 : 1;
  }
  end_frame();
}

void display_main_step() {
  // Nonzero means automatic display (1) or a one-shot frame asked for (-1).
  if (display_enabled.load(RELAXED) != 0) display_frame();
  window_requests_serve();
}

}  // namespace basicrt::internal
