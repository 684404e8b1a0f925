#include "runtime/graphics/line_clip.h"

#include <cmath>

namespace basicrt::internal {

namespace {

struct Rect {
  int32_t left, top, right, bottom;
};

bool inside(double x, double y, const Rect& r) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// The free coordinate of a crossing, rounded to single precision and then to
// the nearest integer (halves to even); false when it falls outside [low, high].
bool crossing(double exact, int32_t low, int32_t high, int32_t* out) {
  double rounded = std::nearbyint(static_cast<double>(static_cast<float>(exact)));
  if (!(rounded >= low && rounded <= high)) return false;
  *out = static_cast<int32_t>(rounded);
  return true;
}

// Moves the end (x, y) of the line towards its other end (fx, fy) onto the
// first edge that qualifies.
bool onto_edge(double x, double y, double fx, double fy, const Rect& r, int32_t* ox, int32_t* oy) {
  const double dx = fx - x;
  const double dy = fy - y;
  if (x > r.right && fx < x && crossing(y + (x - r.right) * dy / -dx, r.top, r.bottom, oy)) {
    *ox = r.right;
    return true;
  }
  if (x < r.left && fx > x && crossing(y + (r.left - x) * dy / dx, r.top, r.bottom, oy)) {
    *ox = r.left;
    return true;
  }
  if (y < r.top && fy > y && crossing(x + (r.top - y) * dx / dy, r.left, r.right, ox)) {
    *oy = r.top;
    return true;
  }
  if (y > r.bottom && fy < y && crossing(x + (y - r.bottom) * dx / -dy, r.left, r.right, ox)) {
    *oy = r.bottom;
    return true;
  }
  return false;
}

double distance(double a, double b) { return a > b ? a - b : b - a; }

}  // namespace

LineClip clip_line(double x1, double y1, double x2, double y2, int32_t left, int32_t top, int32_t right,
                   int32_t bottom) {
  const Rect r{left, top, right, bottom};
  LineClip c{false, 0, 0, 0, 0, 0};
  if (inside(x1, y1, r)) {
    c.x1 = static_cast<int32_t>(x1);
    c.y1 = static_cast<int32_t>(y1);
  } else {
    if (x1 == x2 && y1 == y2) return c;
    if ((x1 < left && x2 < left) || (x1 > right && x2 > right) || (y1 < top && y2 < top) ||
        (y1 > bottom && y2 > bottom))
      return c;
    if (!onto_edge(x1, y1, x2, y2, r, &c.x1, &c.y1)) return c;
    const double moved_x = distance(c.x1, x1);
    const double moved_y = distance(c.y1, y1);
    c.skip = static_cast<int32_t>(std::fmod(moved_x > moved_y ? moved_x : moved_y, 16.0));
  }
  if (inside(x2, y2, r)) {
    c.x2 = static_cast<int32_t>(x2);
    c.y2 = static_cast<int32_t>(y2);
  } else if (!onto_edge(x2, y2, x1, y1, r, &c.x2, &c.y2)) {
    return c;
  }
  c.accepted = true;
  return c;
}

}  // namespace basicrt::internal
