#include "runtime/graphics/paint_statement.h"

#include <cstdlib>
#include <cstring>

#include "runtime/frame/errors.h"
#include "runtime/graphics/coordinates.h"
#include "runtime/graphics/pixel_write.h"

namespace {

// Working storage, kept for the run and grown as fills need: the visited
// map (one byte per pixel) and the stack of seeds still to expand.
uint8_t* visited_map = nullptr;
size_t visited_size = 0;

struct Seed {
  int32_t x, y;
};
Seed* seeds = nullptr;
size_t seed_capacity = 0;
size_t seed_count = 0;

constexpr int32_t OUT_OF_MEMORY = 257;

bool visited_ready(size_t cells) {
  if (cells <= visited_size) return true;
  void* grown = std::calloc(cells, 1);
  if (grown == nullptr) return false;
  std::free(visited_map);
  visited_map = static_cast<uint8_t*>(grown);
  visited_size = cells;
  return true;
}

bool push_seed(int32_t x, int32_t y) {
  if (seed_count == seed_capacity) {
    size_t capacity = seed_capacity ? seed_capacity * 2 : 4096;
    void* grown = std::realloc(seeds, capacity * sizeof(Seed));
    if (grown == nullptr) return false;
    seeds = static_cast<Seed*>(grown);
    seed_capacity = capacity;
  }
  seeds[seed_count++] = {x, y};
  return true;
}

// The fill over pixels of one cell type. Fillable means not yet visited and
// not of the border colour; a border pixel is never painted or passed. Each
// seed grows into the widest run of fillable pixels on its row, which is
// painted and marked; the runs of fillable pixels just above and below it
// become seeds. Every pixel of the region is painted exactly once.
template <typename Cell, typename Paint>
bool fill_region(Cell* pixels, int32_t x0, int32_t y0, Cell border, Paint paint) {
  const ImageRecord* im = dest_image;
  const size_t stride = im->width;
  const int32_t left = im->clip_x1, right = im->clip_x2, top = im->clip_y1, bottom = im->clip_y2;
  auto fillable = [&](size_t at) { return visited_map[at] == 0 && pixels[at] != border; };
  seed_count = 0;
  if (!push_seed(x0, y0)) return false;
  while (seed_count > 0) {
    const Seed s = seeds[--seed_count];
    const size_t row = static_cast<size_t>(s.y) * stride;
    if (!fillable(row + static_cast<size_t>(s.x))) continue;
    int32_t l = s.x, r = s.x;
    while (l > left && fillable(row + static_cast<size_t>(l - 1))) --l;
    while (r < right && fillable(row + static_cast<size_t>(r + 1))) ++r;
    for (int32_t x = l; x <= r; ++x) {
      const size_t at = row + static_cast<size_t>(x);
      visited_map[at] = 1;
      paint(pixels + at);
    }
    for (int32_t y : {s.y - 1, s.y + 1}) {
      if (y < top || y > bottom) continue;
      const size_t next = static_cast<size_t>(y) * stride;
      for (int32_t x = l; x <= r; ++x) {
        if (!fillable(next + static_cast<size_t>(x))) continue;
        if (!push_seed(x, y)) return false;
        while (x < r && fillable(next + static_cast<size_t>(x + 1))) ++x;
      }
    }
  }
  return true;
}

}  // namespace

void paint_statement(float x, float y, uint32_t paint, uint32_t border, uint32_t flags) {
  if (error_pending()) return;
  ImageRecord* im = dest_image;
  if (im->text_mode || (flags & 8)) {
    raise_error(5);
    return;
  }
  uint32_t paint_colour = (flags & 2) ? paint : im->foreground;
  uint32_t border_colour = (flags & 4) ? border : paint_colour;
  if (im->bytes_per_pixel == 1) {
    paint_colour &= im->colour_mask;
    border_colour &= im->colour_mask;
  }
  im->draw_colour = paint_colour;
  move_graphics_cursor(im, x, y, flags & 1);
  int32_t px, py;
  map_to_pixel(im, im->cursor_x, im->cursor_y, &px, &py);
  if (px < im->clip_x1 || px > im->clip_x2 || py < im->clip_y1 || py > im->clip_y2) return;
  const size_t cells = static_cast<size_t>(im->width) * im->height;
  if (!visited_ready(cells)) {
    raise_error(OUT_OF_MEMORY);
    return;
  }
  bool done;
  if (im->bytes_per_pixel == 1) {
    const auto value = static_cast<uint8_t>(paint_colour);
    done = fill_region(im->pixels, px, py, static_cast<uint8_t>(border_colour),
                       [value](uint8_t* cell) { *cell = value; });
  } else {
    auto* cells32 = reinterpret_cast<uint32_t*>(im->pixels);
    const uint32_t alpha = paint_colour >> 24;
    if (im->no_blend || alpha == 255)
      done = fill_region(cells32, px, py, border_colour, [paint_colour](uint32_t* cell) { *cell = paint_colour; });
    else if (alpha == 0)
      done = fill_region(cells32, px, py, border_colour, [](uint32_t*) {});
    else
      done = fill_region(cells32, px, py, border_colour,
                         [paint_colour](uint32_t* cell) { blend_pixel(cell, paint_colour); });
  }
  std::memset(visited_map, 0, cells);
  if (!done) raise_error(OUT_OF_MEMORY);
}

void paint_tile_statement(float, float, uint32_t) {
  if (error_pending()) return;
  raise_error(5);
}
