#include "runtime/graphics/line_drawing.h"

#include <bit>
#include <cstdlib>

#include "runtime/graphics/line_clip.h"
#include "runtime/images/coordinates.h"
#include "runtime/images/pixel_write.h"

namespace basicrt::internal {

namespace {

// Rounds half away from zero; v - trunc(v) is exact in single precision.
inline int32_t round_away(float v) {
  int32_t t = static_cast<int32_t>(v);
  float f = v - static_cast<float>(t);
  if (f >= 0.5f) return t + 1;
  if (f <= -0.5f) return t - 1;
  return t;
}

inline int32_t round_away(double v) {
  int32_t t = static_cast<int32_t>(v);
  double f = v - static_cast<double>(t);
  if (f >= 0.5) return t + 1;
  if (f <= -0.5) return t - 1;
  return t;
}

// Whether a single-precision carry over steps pixels, between minor
// coordinates below limit, stays within a quarter pixel of the exact line:
// each addition errs by at most half a unit in the last place, 2^(e-25) for
// values below 2^e. On images up to 2,048 pixels this always holds.
bool single_carry_holds(int32_t steps, int32_t a, int32_t b) {
  uint32_t limit = static_cast<uint32_t>(std::abs(a) > std::abs(b) ? std::abs(a) : std::abs(b)) + 1;
  int e = std::bit_width(limit);
  return e <= 23 && static_cast<int64_t>(steps) <= (int64_t{1} << (23 - e));
}

// Whether the single-precision carry of a longer line still ends on its end
// point and never leaves the span between its two ends (which keeps every
// pixel inside the clip). Such a line keeps its single-precision pixels;
// any other is carried in double precision.
bool single_carry_lands(int32_t minor, int32_t end, int32_t steps, float slope) {
  const int32_t low = minor < end ? minor : end;
  const int32_t high = minor < end ? end : minor;
  float acc = static_cast<float>(minor);
  for (int32_t i = 1; i <= steps; ++i) {
    acc += slope;
    const int32_t m = round_away(acc);
    if (m < low || m > high) return false;
  }
  return round_away(acc) == end;
}

// Visits the (major distance + 1) pixels of the line, the minor coordinate
// carried from the start by the slope and rounded half away from zero.
template <typename Carry, typename Plot>
inline void walk(int32_t major, int32_t step, int32_t minor, int32_t steps, Carry slope,
                 bool x_major, Plot& plot) {
  Carry acc = static_cast<Carry>(minor);
  for (int32_t i = 0; i <= steps; ++i) {
    int32_t m = round_away(acc);
    if (x_major)
      plot(major, m);
    else
      plot(m, major);
    major += step;
    acc += slope;
  }
}

// One line from its major start along steps pixels, its minor coordinate
// going from minor to end.
template <typename Plot>
inline void walk_line(int32_t major, int32_t step, int32_t minor, int32_t end, int32_t steps, bool x_major,
                      Plot& plot) {
  const float slope = steps == 0 ? 0.0f : static_cast<float>(end - minor) / static_cast<float>(steps);
  if (single_carry_holds(steps, minor, end) || single_carry_lands(minor, end, steps, slope))
    walk(major, step, minor, steps, slope, x_major, plot);
  else
    walk(major, step, minor, steps, static_cast<double>(end - minor) / steps, x_major, plot);
}

template <typename Plot>
inline void step_line(const LineClip& c, Plot& plot) {
  int32_t dx = std::abs(c.x2 - c.x1);
  int32_t dy = std::abs(c.y2 - c.y1);
  if (dx > dy)
    walk_line(c.x1, c.x2 >= c.x1 ? 1 : -1, c.y1, c.y2, dx, true, plot);
  else
    walk_line(c.y1, c.y2 >= c.y1 ? 1 : -1, c.x1, c.x2, dy, false, plot);
}

// Runs the stepping with the write of the pixel rule chosen once per line;
// Pass decides per pixel whether it is written (the dash pattern).
template <typename Pass>
void draw_clipped(const LineClip& c, uint32_t colour, Pass pass) {
  ImageRecord* im = dest_image;
  const size_t stride = im->width;
  if (im->bytes_per_pixel == 1) {
    uint8_t* base = im->pixels;
    const auto value = static_cast<uint8_t>(colour & im->colour_mask);
    auto plot = [&](int32_t x, int32_t y) {
      if (pass()) base[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] = value;
    };
    step_line(c, plot);
    return;
  }
  uint32_t* base = reinterpret_cast<uint32_t*>(im->pixels);
  const uint32_t alpha = colour >> 24;
  if (im->no_blend || alpha == 255) {
    auto plot = [&](int32_t x, int32_t y) {
      if (pass()) base[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] = colour;
    };
    step_line(c, plot);
  } else if (alpha != 0) {
    auto plot = [&](int32_t x, int32_t y) {
      if (pass()) blend_pixel(base + static_cast<size_t>(y) * stride + static_cast<size_t>(x), colour);
    };
    step_line(c, plot);
  }
}

}  // namespace

void line_pixels(double x1, double y1, double x2, double y2, uint32_t colour) {
  const ImageRecord* im = dest_image;
  LineClip c = clip_line(x1, y1, x2, y2, im->clip_x1, im->clip_y1, im->clip_x2, im->clip_y2);
  if (!c.accepted) return;
  draw_clipped(c, colour, [] { return true; });
}

void line_styled(float x1, float y1, float x2, float y2, uint32_t colour, uint16_t style) {
  const ImageRecord* im = dest_image;
  double ax, ay, bx, by;
  map_to_pixel_far(im, x1, y1, &ax, &ay);
  map_to_pixel_far(im, x2, y2, &bx, &by);
  LineClip c = clip_line(ax, ay, bx, by, im->clip_x1, im->clip_y1, im->clip_x2, im->clip_y2);
  if (!c.accepted) return;
  if (style == 0xFFFF) {
    draw_clipped(c, colour, [] { return true; });
    return;
  }
  uint32_t word = std::rotl(static_cast<uint32_t>(style) * 65537u, c.skip);
  draw_clipped(c, colour, [&word] {
    word = std::rotl(word, 1);
    return (word & 1) != 0;
  });
}

}  // namespace basicrt::internal
