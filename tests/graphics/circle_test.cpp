/*
 * Checks circle_statement pixel by pixel against the ref_circle walk, across each image variant,
 * with and without a view, and over radii, aspects and the arcs in kArcs. Further tests carry the
 * centre and radius through a window, check the STEP flag's relative centre, check that tall
 * ellipses stay connected, check errors and what they leave untouched, and check that huge radii
 * draw only their visible part.
 */
#include <deque>

#include "graphics_fixture.h"
#include "runtime/graphics/circle_statement.h"
#include "runtime/images/coordinates.h"

using namespace basicrt::internal;

namespace {

// Bits for circle_statement's last argument, ORed together to say which optional arguments are
// given; without START or END the arc defaults to 0 and TAU.
constexpr uint32_t STEP = 1, COLOUR = 2, START = 4, END = 8, ASPECT = 16;
constexpr double TAU = 6.283185307179586;

struct Arc {
  double start, end;
  uint32_t flags;
};

// The arcs cover a full circle, start above end (inverted), negative angles (radius lines), and
// only a start or only an end.
const Arc kArcs[] = {{0, 0, 0},       {0, TAU, START | END}, {1, 2, START | END}, {-1, -2, START | END},
                     {2, 1, START | END}, {-2, -1, START | END}, {-0.5, 0, START}, {0, -TAU, END}};

// The radii after the aspect, from the horizontal radius in pixels.
void apply_aspect(double a, double* rx, double* ry) {
  // Aspect in [0, 1) flattens the vertical radius, above 1 narrows the horizontal one, and in (-1,
  // 0) scales the vertical radius by 1 + a; for example a = 2 and r = 50 gives rx = 25, ry = 50,
  // while -3 leaves both radii unchanged.
  if (a >= 0 && a < 1) *ry *= a;
  if (a > 1) *rx /= a;
  if (a < 0 && a > -1) *ry *= 1 + a;
}

}  // namespace

TEST_F(GraphicsTest, CirclesMatchTheReferenceWalk) {
  for (int v = 0; v < VARIANTS; ++v) {
    ImageRecord* im = variant(v);
    for (bool clipped : {false, true}) {
      RefRect clip{0, 0, im->width - 1, im->height - 1};
      if (clipped) {
        set_view(30, 20, 200, 150, 0, 0, 3);
        clip = {30, 20, 200, 150};
      }
      for (double radius : {0.0, 1.0, 2.0, 50.0, 250.0}) {
        // 0 passes no ASPECT flag, so the reference uses mode_default_aspect for the mode.
        for (double aspect : {0.0 /* the mode's own */, 0.5, 5.0 / 6.0, 2.0, -0.5, -3.0}) {
          for (const Arc& arc : kArcs) {
            // Half-pixel centres check that the reference rounds the unrounded centre; the clipped
            // centre lies inside the 30..200 by 20..150 view.
            const double x = clipped ? 40.5 : 160, y = clipped ? 140 : 100.5;
            const uint32_t colour = v == 2 ? 0x80FF8040u : 0x1F3u;
            double rx = radius, ry = radius;
            apply_aspect(aspect != 0 ? aspect : mode_default_aspect(im->mode), &rx, &ry);
            auto draw = [&] {
              circle_statement(x, y, radius, colour, arc.start, arc.end, aspect,
                               COLOUR | arc.flags | (aspect != 0 ? ASPECT : 0));
            };
            // Mirrors the defaults for an omitted start (0) or end (TAU).
            const double start = (arc.flags & START) ? arc.start : 0, end = (arc.flags & END) ? arc.end : TAU;
            EXPECT_TRUE(same_as_reference(draw, ref_circle(x, y, rx, ry, start, end, clip), colour))
                << variant_name(v) << " r " << radius << " aspect " << aspect << " arc " << arc.start << ".."
                << arc.end << " clipped " << clipped;
          }
        }
      }
    }
  }
}

// Through a window and a view origin: centre and radius in double precision, unrounded.
TEST_F(GraphicsTest, CircleCentreAndRadiusGoThroughTheWindow) {
  ImageRecord* im = variant(0);
  set_view(10, 10, 400, 300, 0, 0, 1);
  set_window(-3, -2, 5, 4, 1);
  const double x = 1.25, y = 0.5, r = 1.5;
  // The centre is mapped through scale, offset and view; the radius is the mapped distance to x +
  // r, so it follows the horizontal scale only.
  const double px = x * im->scale_x + im->offset_x + im->view_x, py = y * im->scale_y + im->offset_y + im->view_y;
  const double rx = std::fabs((x + r) * im->scale_x + im->offset_x + im->view_x - px);
  auto draw = [&] { circle_statement(x, y, r, 14, -0.3, 2.5, 0, COLOUR | START | END); };
  EXPECT_TRUE(same_as_reference(draw, ref_circle(px, py, rx, rx, -0.3, 2.5, {10, 10, 400, 300}), 14));
  // The cursor ends at the window-coordinate centre, stored as a float.
  EXPECT_EQ(im->cursor_x, 1.25f);
  // STEP makes (1, 1) relative to the cursor (1.25, 0.5), giving 2.25 and 1.5.
  circle_statement(1, 1, 1, 14, 0, 0, 0, COLOUR | STEP);
  EXPECT_EQ(im->cursor_x, 2.25f);
  EXPECT_EQ(im->cursor_y, 1.5f);
}

// Tall ellipses: one step per pixel of the longer radius keeps them connected.
TEST_F(GraphicsTest, TallEllipsesAreConnected) {
  for (double aspect : {2.0, 7.5, 1000.0}) {
    ImageRecord* im = image(500, 500, 32);
    circle_statement(250, 250, 200, 0xFFFFFFFFu, 0, 0, aspect, COLOUR | ASPECT);
    std::vector<bool> seen(500 * 500);
    std::deque<int> queue;
    size_t drawn = 0, reached = 0;
    for (int i = 0; i < 500 * 500; ++i)
      if (reinterpret_cast<uint32_t*>(im->pixels)[i]) {
        if (drawn++ == 0) {
          seen[i] = true;
          queue.push_back(i);
        }
      }
    while (!queue.empty()) {
      const int at = queue.front();
      queue.pop_front();
      ++reached;
      // Eight neighbours, so diagonal steps count as connected.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = at % 500 + dx, ny = at / 500 + dy;
          if (nx < 0 || ny < 0 || nx >= 500 || ny >= 500) continue;
          const int n = ny * 500 + nx;
          if (!seen[n] && reinterpret_cast<uint32_t*>(im->pixels)[n]) {
            seen[n] = true;
            queue.push_back(n);
          }
        }
    }
    // Equal counts mean every lit pixel is reachable from the seed: one unbroken outline.
    EXPECT_EQ(reached, drawn) << aspect;
    // With aspect above 1 only rx shrinks, so ry stays 200 and the outline spans rows 50 to 450.
    EXPECT_GE(drawn, 401u) << aspect;  // at least the full height
    EXPECT_NE(pixel32(im, 250, 50), 0u) << aspect;
    EXPECT_NE(pixel32(im, 250, 450), 0u) << aspect;
  }
}

TEST_F(GraphicsTest, CircleErrorsAndWhatIsLeftUntouched) {
  ImageRecord* im = image(100, 100, 13);
  im->draw_colour = 77;
  // Centre x 500 is outside the 100-wide image, yet the cursor still moves there.
  circle_statement(500, 50, 10, 4, 0, 0, 0, COLOUR);  // wholly outside: nothing, colour kept
  EXPECT_EQ(im->draw_colour, 77u);
  EXPECT_EQ(im->cursor_x, 500);
  EXPECT_EQ(painted(im), 0u);
  circle_statement(50, 50, 10, 4, 0, TAU, 0, COLOUR | END);  // exactly 2 pi is accepted
  EXPECT_EQ(pending_error(), 0u);
  EXPECT_EQ(im->draw_colour, 4u);
  struct Bad {
    double start, end, radius;
    uint32_t error;
  } bad[] = {{6.3, 1, 10, 5}, {1, -6.3, 10, 5}, {NAN, 1, 10, 5}, {0, 1, 1e10, 6}, {0, 1, INFINITY, 6},
             {0, 1, NAN, 6}};
  for (const Bad& b : bad) {
    clear_error();
    circle_statement(50, 50, b.radius, 4, b.start, b.end, 0, COLOUR | START | END);
    EXPECT_EQ(pending_error(), b.error) << b.start << " " << b.end << " " << b.radius;
  }
  clear_error();
  // With destination 0 selected, even a circle given no optional arguments raises error 5.
  select_dest(0);
  circle_statement(1, 1, 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(pending_error(), 5u);
}

// Huge radii walk only the part that can be seen: a circle of radius 1e8
// through the image is a straight column there; one around the image draws nothing.
TEST_F(GraphicsTest, HugeCirclesDrawTheirVisiblePart) {
  ImageRecord* im = image(320, 200, 13);
  // The leftmost point sits on column 160; over 100 rows the curve departs from the column by
  // about 100² / 2e8 pixels, far below one.
  circle_statement(160 + 1e8, 100, 1e8, 9, 0, 0, 0, COLOUR);
  EXPECT_EQ(pending_error(), 0u);
  for (int y = 0; y < 200; ++y) EXPECT_EQ(im->pixels[y * 320 + 160], 9) << y;
  EXPECT_EQ(painted(im), 200u);
  memset(im->pixels, 0, 64000);
  // The circle lies wholly outside the image, so only the radius line from the centre at angle 1
  // is drawn.
  circle_statement(160, 100, 1.9e9, 9, -1, 0, 0, COLOUR | START);
  EXPECT_EQ(pending_error(), 0u);
  EXPECT_EQ(im->pixels[100 * 320 + 160], 9);  // the radius line leaves the centre
  EXPECT_GT(painted(im), 100u);
}
