// Clipping of a line to a rectangle before it is stepped.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct LineClip {
  bool accepted;
  int32_t x1, y1, x2, y2;  // the clipped end points, inside the rectangle
  int32_t skip;            // pixels cut from the start of the line, modulo 16
};

// Clips (x1, y1)-(x2, y2), whole pixel coordinates of any size, to the
// inclusive rectangle (left, top)-(right, bottom). The ends are never
// converted to integers before the clip, so a line with an end billions of
// pixels away keeps its direction. An end outside is moved onto the first edge, in the order right,
// left, top, bottom, that it lies beyond, that the line heads in from and
// whose crossing lies within the rectangle; the crossing is computed in
// double precision from the whole line and rounded to single precision, then
// to the nearest integer (halves to even).
LineClip clip_line(double x1, double y1, double x2, double y2, int32_t left, int32_t top, int32_t right,
                   int32_t bottom);

}  // namespace basicrt::internal
