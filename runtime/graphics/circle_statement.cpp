#include "runtime/graphics/circle_statement.h"

#include <cmath>
#include <cstdlib>

#include "runtime/core/errors.h"
#include "runtime/graphics/line_drawing.h"
#include "runtime/images/coordinates.h"
#include "runtime/images/pixel_write.h"

namespace basicrt::internal {

namespace {

// Radii (in pixels) from this size on are refused with error 6 (Overflow).
constexpr double RADIUS_LIMIT = 2147483647.0;
// Quarters of more steps than this are walked only where they can be seen.
constexpr int64_t LITERAL_STEPS = int64_t{1} << 18;
// Pieces of a large quarter that are walked as a whole.
constexpr int64_t PIECE_STEPS = 4096;

struct Outline {
  int64_t cx, cy;
  double rx, ry;
  double start, end;
  bool full, inverted;
  uint32_t colour;
  double step, cos_step, sin_step;
};

bool on_arc(const Outline& o, double angle) {
  if (o.full) return true;
  if (o.inverted) return angle <= o.start || angle >= o.end;
  return angle >= o.start && angle <= o.end;
}

void plot_point(int64_t x, int64_t y, uint32_t colour) {
  const ImageRecord* im = dest_image;
  if (x < im->clip_x1 || x > im->clip_x2 || y < im->clip_y1 || y > im->clip_y2) return;
  plot_pixel(static_cast<int32_t>(x), static_cast<int32_t>(y), colour);
}

// The pending offset (ox, oy) mirrored into the four quarters, each drawn
// when its mirror angle lies on the arc.
void draw_mirrors(const Outline& o, int64_t ox, int64_t oy, const double angle[4]) {
  if (on_arc(o, angle[0])) plot_point(o.cx + ox, o.cy + oy, o.colour);
  if (on_arc(o, angle[1])) plot_point(o.cx - ox, o.cy + oy, o.colour);
  if (on_arc(o, angle[2])) plot_point(o.cx - ox, o.cy - oy, o.colour);
  if (on_arc(o, angle[3])) plot_point(o.cx + ox, o.cy - oy, o.colour);
}

// Walks passes first..last of the quarter, the unit vector (c, s) and the
// mirror angles belonging to pass first. A point is drawn only when the
// next one lies more than a pixel away from the last drawn point; the
// mirror angles of a drawn point are those of the newest offset.
void walk_quarter(const Outline& o, int64_t first, int64_t last, double c, double s, double angle[4]) {
  int64_t pend_x = 0, pend_y = 0, last_x = 0, last_y = 0;
  for (int64_t k = first;; ++k) {
    const auto dx = static_cast<int64_t>(c * o.rx + 0.5);
    const auto dy = static_cast<int64_t>(s * o.ry - 0.5);
    if (k == first) {
      pend_x = dx;
      pend_y = dy;
      draw_mirrors(o, pend_x, pend_y, angle);
      last_x = pend_x;
      last_y = pend_y;
    } else if (std::llabs(dx - last_x) > 1 || std::llabs(dy - last_y) > 1) {
      draw_mirrors(o, pend_x, pend_y, angle);
      last_x = pend_x;
      last_y = pend_y;
    }
    pend_x = dx;
    pend_y = dy;
    if (k + 1 > last) {
      draw_mirrors(o, pend_x, pend_y, angle);
      return;
    }
    const double nc = c * o.cos_step + s * o.sin_step;
    s = s * o.cos_step - c * o.sin_step;
    c = nc;
    angle[0] += o.step;
    angle[2] += o.step;
    angle[1] -= o.step;
    angle[3] -= o.step;
  }
}

bool overlaps(double x1, double x2, double y1, double y2) {
  const ImageRecord* im = dest_image;
  return x2 >= im->clip_x1 && x1 <= im->clip_x2 && y2 >= im->clip_y1 && y1 <= im->clip_y2;
}

// Whether any mirror of the passes first..last can reach the viewport.
bool piece_visible(const Outline& o, int64_t first, int64_t last) {
  const double a = static_cast<double>(first) * o.step;
  const double b = static_cast<double>(last) * o.step;
  const double x_low = o.rx * std::cos(b) - 2, x_high = o.rx * std::cos(a) + 2;
  const double y_low = o.ry * std::sin(a) - 2, y_high = o.ry * std::sin(b) + 2;
  const double cx = static_cast<double>(o.cx), cy = static_cast<double>(o.cy);
  return overlaps(cx + x_low, cx + x_high, cy - y_high, cy - y_low) ||
         overlaps(cx - x_high, cx - x_low, cy - y_high, cy - y_low) ||
         overlaps(cx - x_high, cx - x_low, cy + y_low, cy + y_high) ||
         overlaps(cx + x_low, cx + x_high, cy + y_low, cy + y_high);
}

// A quarter too long to walk whole: pieces that cannot be seen are skipped
// by halving, so the work follows the visible part of the outline. Each
// piece starts its walk afresh from the exact angle of its first pass.
void walk_visible(const Outline& o, int64_t first, int64_t last) {
  if (!piece_visible(o, first, last)) return;
  if (last - first > PIECE_STEPS) {
    const int64_t middle = first + (last - first) / 2;
    walk_visible(o, first, middle);
    walk_visible(o, middle + 1, last);
    return;
  }
  const double a = static_cast<double>(first) * o.step;
  double angle[4] = {a, PI - a, PI + a, TWO_PI - a};
  walk_quarter(o, first, last, std::cos(a), -std::sin(a), angle);
}

void radius_line(const Outline& o, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  line_pixels(o.cx, o.cy, o.cx + static_cast<int64_t>(c * o.rx + 0.5),
              o.cy - static_cast<int64_t>(s * o.ry - 0.5), o.colour);
}

}  // namespace

double mode_default_aspect(uint32_t mode) {
  switch (mode) {
    case 1: case 7: case 13: return 5.0 / 6.0;
    case 2: case 8: return 5.0 / 12.0;
    case 9: case 10: return 35.0 / 48.0;
    default: return 1.0;
  }
}

void circle_statement(double x, double y, double radius, uint32_t colour, double start, double end,
                      double aspect, uint32_t flags) {
  if (error_pending()) return;
  ImageRecord* im = dest_image;
  if (im->text_mode) {
    raise_error(5);
    return;
  }
  if (!(flags & 4)) start = 0;
  if (!(flags & 8)) end = TWO_PI;
  bool start_line = start < 0, end_line = end < 0;
  start = std::fabs(start);
  end = std::fabs(end);
  if (!(start <= TWO_PI) || !(end <= TWO_PI)) {
    raise_error(5);
    return;
  }
  bool inverted = false;
  if (start > end) {
    double t = start;
    start = end;
    end = t;
    bool tl = start_line;
    start_line = end_line;
    end_line = tl;
    inverted = true;
  }
  if (flags & 1) {
    x += im->cursor_x;
    y += im->cursor_y;
  }
  im->cursor_x = static_cast<float>(x);
  im->cursor_y = static_cast<float>(y);

  double px = x, py = y, qx = x + radius;
  if (im->coord_mode == 2) {
    px = x * im->scale_x + im->offset_x + im->view_x;
    py = y * im->scale_y + im->offset_y + im->view_y;
    qx = (x + radius) * im->scale_x + im->offset_x + im->view_x;
  } else if (im->coord_mode == 1) {
    px += im->view_x;
    py += im->view_y;
    qx += im->view_x;
  }
  double rx = std::fabs(qx - px), ry = rx;
  const double a = (flags & 16) ? aspect : mode_default_aspect(im->mode);
  if (a >= 0) {
    if (a < 1)
      ry = a * ry;
    else if (a > 1)
      rx = rx / a;
  } else if (a > -1) {
    ry = (1 + a) * ry;
  }
  if (std::isnan(px) || std::isnan(py) || std::isnan(rx) || std::isnan(ry)) {
    raise_error(6);
    return;
  }
  if (im->clip_x1 > px + rx + 0.5 || im->clip_y1 > py + ry + 0.5 || px - rx - 0.5 > im->clip_x2 ||
      py - ry - 0.5 > im->clip_y2)
    return;
  // The centre lies within a radius of the viewport, so both fit 64 bits.
  if (rx >= RADIUS_LIMIT || ry >= RADIUS_LIMIT) {
    raise_error(6);
    return;
  }
  const uint32_t c = (flags & 2) ? colour : im->foreground;
  im->draw_colour = c;

  Outline o{};
  o.cx = static_cast<int64_t>(std::round(px));
  o.cy = static_cast<int64_t>(std::round(py));
  o.rx = rx;
  o.ry = ry;
  o.start = start;
  o.end = end;
  o.inverted = inverted;
  o.full = !inverted && start == 0 && end == TWO_PI;
  o.colour = c;
  // One step per pixel of arc along the longer radius: a tall ellipse stays connected.
  const int64_t n = static_cast<int64_t>(TWO_PI * (rx > ry ? rx : ry) / 4 + 0.5);
  if (n > 0) {
    o.step = (PI / 2) / static_cast<double>(n);
    o.cos_step = std::cos(o.step);
    o.sin_step = std::sin(o.step);
  }

  if (start_line) radius_line(o, start);
  if (n <= LITERAL_STEPS) {
    double angle[4] = {0, PI, PI, TWO_PI};
    walk_quarter(o, 0, n, 1, 0, angle);
  } else {
    walk_visible(o, 0, n);
  }
  if (end_line) radius_line(o, end);
}

}  // namespace basicrt::internal
