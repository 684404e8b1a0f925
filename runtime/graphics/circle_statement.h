// CIRCLE: circles, ellipses through the aspect ratio, and arcs with radius
// lines; also the default pixel aspect of each screen mode.
#pragma once
#include <cstdint>

namespace basicrt::internal {

constexpr double TWO_PI = 6.283185307179586;
constexpr double PI = 3.141592653589793;

// The aspect ratio that makes a circle round on the screen of a mode.
double mode_default_aspect(uint32_t mode);

// Flags: bit 0 STEP, bit 1 colour given, bit 2 start angle given, bit 3 end
// angle given, bit 4 aspect given. A negative angle draws a radius line.
void circle_statement(double x, double y, double radius, uint32_t colour, double start, double end,
                      double aspect, uint32_t flags);

}  // namespace basicrt::internal
