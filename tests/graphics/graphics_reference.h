// Reference rasterisers for the graphics tests, written from the drawing
// rules independently of the runtime: each yields the list of pixel writes
// (repeats included), which a test replays through plot_pixel onto a copy of
// the image and compares cell by cell with what the statement drew.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/images/image_table.h"
#include "runtime/images/pixel_write.h"

using namespace basicrt::internal;

struct RefPoint {
  int64_t x, y;
};

struct RefRect {
  int64_t left, top, right, bottom;
  bool contains(int64_t x, int64_t y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Moves (x, y) onto the first edge (right, left, top, bottom) it lies
// beyond, that the line from it towards (fx, fy) enters through, and whose
// crossing (double, then single, then half to even) lies on the rectangle.
inline bool ref_onto_edge(int64_t& x, int64_t& y, int64_t fx, int64_t fy, const RefRect& r) {
  for (int e = 0; e < 4; ++e) {
    const bool vertical = e < 2;
    const int64_t edge = e == 0 ? r.right : e == 1 ? r.left : e == 2 ? r.top : r.bottom;
    const int64_t p = vertical ? x : y, fp = vertical ? fx : fy;
    const int64_t q = vertical ? y : x, fq = vertical ? fy : fx;
    const bool high_side = e == 0 || e == 3;
    if (!(high_side ? p > edge : p < edge)) continue;
    if (!(high_side ? fp < p : fp > p)) continue;
    const double cross = static_cast<double>(q) + static_cast<double>(std::llabs(p - edge)) *
                                                     static_cast<double>(fq - q) /
                                                     static_cast<double>(std::llabs(fp - p));
    const double rounded = std::rint(static_cast<float>(cross));
    const int64_t lo = vertical ? r.top : r.left, hi = vertical ? r.bottom : r.right;
    if (rounded < static_cast<double>(lo) || rounded > static_cast<double>(hi)) continue;
    if (vertical) {
      x = edge;
      y = static_cast<int64_t>(rounded);
    } else {
      y = edge;
      x = static_cast<int64_t>(rounded);
    }
    return true;
  }
  return false;
}

// The writes of a line; style 0xFFFF is solid. Empty when rejected.
inline std::vector<RefPoint> ref_line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const RefRect& r,
                                      uint16_t style = 0xFFFF) {
  std::vector<RefPoint> out;
  int64_t sx = x1, sy = y1, ex = x2, ey = y2, skip = 0;
  if (!r.contains(sx, sy)) {
    if (x1 == x2 && y1 == y2) return out;
    if ((x1 < r.left && x2 < r.left) || (x1 > r.right && x2 > r.right) || (y1 < r.top && y2 < r.top) ||
        (y1 > r.bottom && y2 > r.bottom))
      return out;
    if (!ref_onto_edge(sx, sy, x2, y2, r)) return out;
    skip = std::max(std::llabs(sx - x1), std::llabs(sy - y1));
  }
  if (!r.contains(ex, ey) && !ref_onto_edge(ex, ey, x1, y1, r)) return out;
  const int64_t dx = std::llabs(ex - sx), dy = std::llabs(ey - sy);
  const bool x_major = dx > dy;
  const int64_t steps = x_major ? dx : dy;
  const int64_t dir = x_major ? (ex >= sx ? 1 : -1) : (ey >= sy ? 1 : -1);
  const float slope = steps == 0 ? 0.0f
                                 : static_cast<float>(x_major ? ey - sy : ex - sx) / static_cast<float>(steps);
  float minor = static_cast<float>(x_major ? sy : sx);
  int64_t bit = 15 - (skip % 16);  // the pattern bit of the first visible pixel
  for (int64_t i = 0; i <= steps; ++i) {
    const auto m = static_cast<int64_t>(std::round(minor));  // half away from zero
    const int64_t major = (x_major ? sx : sy) + i * dir;
    if ((style >> bit) & 1) out.push_back(x_major ? RefPoint{major, m} : RefPoint{m, major});
    bit = (bit + 15) % 16;
    minor += slope;
  }
  return out;
}

// Replays writes onto dest_image by the pixel rule, skipping those outside the clip.
inline void ref_replay(const std::vector<RefPoint>& points, uint32_t colour) {
  const ImageRecord* im = dest_image;
  for (const RefPoint& p : points)
    if (p.x >= im->clip_x1 && p.x <= im->clip_x2 && p.y >= im->clip_y1 && p.y <= im->clip_y2)
      plot_pixel(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y), colour);
}

inline size_t image_bytes(const ImageRecord* im) {
  return static_cast<size_t>(im->width) * im->height * im->bytes_per_pixel;
}

// The writes of a circle, ellipse or arc around the unrounded centre (px,
// py) with radii (rx, ry); negative angles draw radius lines; start > end
// inverts the arc. The step count follows the longer radius.
inline std::vector<RefPoint> ref_circle(double px, double py, double rx, double ry, double start, double end,
                                        const RefRect& clip) {
  const double two_pi = 6.283185307179586, pi = 3.141592653589793;
  std::vector<RefPoint> out;
  bool start_mark = start < 0, end_mark = end < 0;
  start = std::fabs(start);
  end = std::fabs(end);
  const bool inverted = start > end;
  if (inverted) {
    std::swap(start, end);
    std::swap(start_mark, end_mark);
  }
  const auto cx = static_cast<int64_t>(std::round(px)), cy = static_cast<int64_t>(std::round(py));
  auto on_arc = [&](double a) { return inverted ? (a <= start || a >= end) : (start <= a && a <= end); };
  auto radius_line = [&](double angle) {
    const auto ex = cx + static_cast<int64_t>(std::trunc(std::cos(angle) * rx + 0.5));
    const auto ey = cy - static_cast<int64_t>(std::trunc(std::sin(angle) * ry - 0.5));
    for (const RefPoint& p : ref_line(cx, cy, ex, ey, clip)) out.push_back(p);
  };
  const auto n = static_cast<int64_t>(std::trunc(two_pi * std::max(rx, ry) / 4 + 0.5));
  const double step = n > 0 ? (pi / 2) / static_cast<double>(n) : 0;
  double a1 = 0, a2 = pi, a3 = pi, a4 = two_pi;
  auto mirrors = [&](RefPoint o) {
    if (on_arc(a1)) out.push_back({cx + o.x, cy + o.y});
    if (on_arc(a2)) out.push_back({cx - o.x, cy + o.y});
    if (on_arc(a3)) out.push_back({cx - o.x, cy - o.y});
    if (on_arc(a4)) out.push_back({cx + o.x, cy - o.y});
  };
  if (start_mark) radius_line(start);
  double c = 1, s = 0;
  RefPoint pending{0, 0}, last{0, 0};
  for (int64_t k = 0;;) {
    const RefPoint now{static_cast<int64_t>(std::trunc(c * rx + 0.5)), static_cast<int64_t>(std::trunc(s * ry - 0.5))};
    bool draw = true;
    if (k == 0)
      pending = now;
    else if (std::llabs(now.x - last.x) <= 1 && std::llabs(now.y - last.y) <= 1)
      draw = false;
    if (draw) {
      mirrors(pending);
      last = pending;
    }
    pending = now;
    if (++k > n) {
      mirrors(pending);
      break;
    }
    const double turned_c = c * std::cos(step) + s * std::sin(step);
    s = s * std::cos(step) - c * std::sin(step);
    c = turned_c;
    a1 += step;
    a3 += step;
    a2 -= step;
    a4 -= step;
  }
  if (end_mark) radius_line(end);
  return out;
}

// The pixels of the 4-connected region around (x, y) that are not of the
// border colour (cells compared whole), within the clip rectangle.
inline std::vector<RefPoint> ref_fill(const ImageRecord* im, int64_t x, int64_t y, uint32_t border,
                                      const RefRect& clip) {
  std::vector<RefPoint> out;
  const int bpp = im->bytes_per_pixel;
  auto cell = [&](int64_t px, int64_t py) {
    uint32_t v = 0;
    memcpy(&v, im->pixels + (static_cast<size_t>(py) * im->width + static_cast<size_t>(px)) * bpp, bpp);
    return v;
  };
  if (!clip.contains(x, y) || cell(x, y) == border) return out;
  std::vector<uint8_t> seen(static_cast<size_t>(im->width) * im->height);
  std::vector<RefPoint> todo{{x, y}};
  seen[static_cast<size_t>(y) * im->width + static_cast<size_t>(x)] = 1;
  while (!todo.empty()) {
    const RefPoint p = todo.back();
    todo.pop_back();
    out.push_back(p);
    const RefPoint next[4] = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
    for (const RefPoint& n : next) {
      if (!clip.contains(n.x, n.y)) continue;
      uint8_t& s = seen[static_cast<size_t>(n.y) * im->width + static_cast<size_t>(n.x)];
      if (s || cell(n.x, n.y) == border) continue;
      s = 1;
      todo.push_back(n);
    }
  }
  return out;
}
