#include "runtime/graphics/paint_statement.h"

#include <cstdlib>
#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/images/cell_runs.h"
#include "runtime/images/coordinates.h"
#include "runtime/images/pixel_write.h"

namespace basicrt::internal {

namespace {

// Working storage, kept for the run and grown as fills need: the visited
// map (one byte per pixel) and the stack of seeds still to expand.
uint8_t* visited_map = nullptr;
size_t visited_size = 0;

// A seed: a pixel to grow a run from, and the run of the row it was found
// from (row y - dir, pixels from_left..from_right), which is filled already.
struct Seed {
  int32_t x, y, dir, from_left, from_right;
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

bool push_seed(const Seed& seed) {
  if (seed_count == seed_capacity) {
    size_t capacity = seed_capacity ? seed_capacity * 2 : 4096;
    void* grown = std::realloc(seeds, capacity * sizeof(Seed));
    if (grown == nullptr) return false;
    seeds = static_cast<Seed*>(grown);
    seed_capacity = capacity;
  }
  seeds[seed_count++] = seed;
  return true;
}

// The pixels of one row: fillable means not yet visited and not of the
// border colour. Runs are tested eight pixels at a time where they can be.
template <typename Cell>
struct FillRow {
  const uint8_t* visited;
  const Cell* pixels;
  Cell border;

  bool fillable(int32_t x) const { return visited[x] == 0 && pixels[x] != border; }
  // Whether all of x..x+7 are fillable / none of them is.
  bool all_fillable(int32_t x) const { return closed_cells8(visited + x, pixels + x, border) == 0; }
  bool none_fillable(int32_t x) const { return closed_cells8(visited + x, pixels + x, border) == 0xFF; }
};

// Pushes a seed for every run of fillable pixels of row y within a..b.
template <typename Cell>
bool seed_runs(const FillRow<Cell>& row, int32_t a, int32_t b, int32_t y, int32_t dir, int32_t l, int32_t r) {
  int32_t x = a;
  while (x <= b) {
    while (x + 7 <= b && row.none_fillable(x)) x += 8;
    while (x <= b && !row.fillable(x)) ++x;
    if (x > b) return true;
    if (!push_seed({x, y, dir, l, r})) return false;
    while (x + 7 <= b && row.all_fillable(x)) x += 8;
    while (x <= b && row.fillable(x)) ++x;
  }
  return true;
}

// The fill over pixels of one cell type. Each seed grows into the widest
// run of fillable pixels on its row, which is painted and marked visited;
// the runs of fillable pixels next to it above and below become seeds (on
// the row it was found from, only beyond the run it was found from). A
// border pixel is never painted or passed, and every pixel of the
// 4-connected region is painted exactly once.
template <typename Cell, typename Paint>
bool fill_region(Cell* pixels, int32_t x0, int32_t y0, Cell border, Paint paint, int32_t* low, int32_t* high) {
  const ImageRecord* im = dest_image;
  const size_t stride = im->width;
  const int32_t left = im->clip_x1, right = im->clip_x2, top = im->clip_y1, bottom = im->clip_y2;
  auto row_at = [&](int32_t y) {
    const size_t at = static_cast<size_t>(y) * stride;
    return FillRow<Cell>{visited_map + at, pixels + at, border};
  };
  seed_count = 0;
  if (!push_seed({x0, y0, 0, 1, 0})) return false;
  *low = *high = y0;
  while (seed_count > 0) {
    const Seed s = seeds[--seed_count];
    const FillRow<Cell> row = row_at(s.y);
    if (!row.fillable(s.x)) continue;
    int32_t l = s.x, r = s.x;
    while (l - 8 >= left && row.all_fillable(l - 8)) l -= 8;
    while (l > left && row.fillable(l - 1)) --l;
    while (r + 8 <= right && row.all_fillable(r + 1)) r += 8;
    while (r < right && row.fillable(r + 1)) ++r;
    const size_t at = static_cast<size_t>(s.y) * stride;
    std::memset(visited_map + at + l, 1, static_cast<size_t>(r - l) + 1);
    paint(pixels + at + l, static_cast<size_t>(r - l) + 1);
    if (s.y < *low) *low = s.y;
    if (s.y > *high) *high = s.y;
    for (int32_t dir : {-1, 1}) {
      const int32_t y = s.y + dir;
      if (y < top || y > bottom) continue;
      const FillRow<Cell> next = row_at(y);
      if (dir == -s.dir) {
        // The row the seed came from: its run from_left..from_right is filled.
        if (!seed_runs(next, l, s.from_left - 1 < r ? s.from_left - 1 : r, y, dir, l, r)) return false;
        if (!seed_runs(next, s.from_right + 1 > l ? s.from_right + 1 : l, r, y, dir, l, r)) return false;
      } else if (!seed_runs(next, l, r, y, dir, l, r)) {
        return false;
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
  int32_t low = py, high = py;  // the rows the fill reached
  if (im->bytes_per_pixel == 1) {
    const auto value = static_cast<uint8_t>(paint_colour);
    done = fill_region(
        im->pixels, px, py, static_cast<uint8_t>(border_colour),
        [value](uint8_t* run, size_t n) { std::memset(run, value, n); }, &low, &high);
  } else {
    auto* cells32 = reinterpret_cast<uint32_t*>(im->pixels);
    const uint32_t alpha = paint_colour >> 24;
    if (im->no_blend || alpha == 255)
      done = fill_region(
          cells32, px, py, border_colour,
          [paint_colour](uint32_t* run, size_t n) { fill_cells32(run, n, paint_colour); },
          &low, &high);
    else if (alpha == 0)
      done = fill_region(cells32, px, py, border_colour, [](uint32_t*, size_t) {}, &low, &high);
    else
      done = fill_region(
          cells32, px, py, border_colour,
          [paint_colour](uint32_t* run, size_t n) {
            for (size_t i = 0; i < n; ++i) blend_pixel(run + i, paint_colour);
          },
          &low, &high);
  }
  // Clear the visited map over the rows the fill reached.
  std::memset(visited_map + static_cast<size_t>(low) * im->width, 0,
              static_cast<size_t>(high - low + 1) * im->width);
  if (!done) raise_error(OUT_OF_MEMORY);
}

void paint_tile_statement(float, float, uint32_t) {
  if (error_pending()) return;
  raise_error(5);
}

}  // namespace basicrt::internal
