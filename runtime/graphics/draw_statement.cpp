/*
 * Interprets DRAW command strings on the destination image. draw_statement maps the graphics
 * cursor to a pixel pen held in doubles, then run reads the text: each command either moves the
 * pen through move_to, sets colour, scale or angle in the image record, fills through
 * paint_statement, or enters an X sub-string whose caller is pushed on call_stack. The direction
 * vectors come from the mode's pixel aspect and the current angle. When the text ends cleanly the
 * pen becomes the new cursor in logical coordinates; on an error the cursor is restored, but
 * angle, scale and colour changed before it remain.
 */
#include "runtime/graphics/draw_statement.h"

#include <cfloat>
#include <cmath>

#include "runtime/core/errors.h"
#include "runtime/graphics/circle_statement.h"
#include "runtime/graphics/draw_number.h"
#include "runtime/graphics/line_drawing.h"
#include "runtime/graphics/paint_statement.h"
#include "runtime/images/coordinates.h"

namespace basicrt::internal {

namespace {

// Pen positions beyond the single-precision range, which the graphics
// cursor cannot take back, are error 6. Lines to and from any point within
// it are drawn as LINE draws them.
constexpr double PEN_LIMIT = FLT_MAX;

// Indices into vx and vy; each direction letter uses one of them with a sign.
enum Vector { UP, RIGHT, UP_RIGHT, DOWN_RIGHT };

struct DrawState {
  ImageRecord* im;
  // inverse is 1 / aspect and multiplies every x component of a move.
  double aspect, inverse;
  double vx[4], vy[4];  // U, R, E, F after rotation
  double pen_x, pen_y;
  uint32_t colour;
  // One-shot prefixes set by B and N and cleared by the next successful move.
  bool blank, no_update;
};

// Callers of open X sub-strings.
DrawText call_stack[DRAW_CALL_LIMIT];

// Base vectors in screen pixels, y growing downward: U is (0, -1), R (aspect, 0), E (aspect, -1),
// F (aspect, 1). Unrotated, the aspect in vx is cancelled by the inverse applied in moves, so R1
// at scale 1 is one pixel.
void build_vectors(DrawState& d) {
  const double base_x[4] = {0, d.aspect, d.aspect, d.aspect};
  const double base_y[4] = {-1, 0, -1, 1};
  const double theta = d.im->draw_angle;
  double c = 1, s = 0;
  // With a zero angle no trigonometry is done, so the unrotated vectors stay exact.
  if (theta != 0) {
    const double r = theta * 0.0174532925199433;
    c = std::cos(r);
    s = std::sin(r);
  }
  for (int i = 0; i < 4; ++i) {
    if (theta != 0) {
      d.vx[i] = base_x[i] * c + base_y[i] * s;
      d.vy[i] = base_y[i] * c - base_x[i] * s;
    } else {
      d.vx[i] = base_x[i];
      d.vy[i] = base_y[i];
    }
  }
}

// The pen in logical coordinates, the inverse of the mapping at the start.
void pen_to_logical(const DrawState& d, float* x, float* y) {
  // Undoes the same mapping that draw_statement applies to the cursor; the result is narrowed to
  // float, which is why callers check within_limit first.
  const ImageRecord* im = d.im;
  if (im->coord_mode == 2) {
    *x = static_cast<float>((d.pen_x - im->view_x - im->offset_x) / im->scale_x);
    *y = static_cast<float>((d.pen_y - im->view_y - im->offset_y) / im->scale_y);
  } else if (im->coord_mode == 1) {
    *x = static_cast<float>(d.pen_x - im->view_x);
    *y = static_cast<float>(d.pen_y - im->view_y);
  } else {
    *x = static_cast<float>(d.pen_x);
    *y = static_cast<float>(d.pen_y);
  }
}

bool within_limit(double x, double y) { return std::fabs(x) <= PEN_LIMIT && std::fabs(y) <= PEN_LIMIT; }

// The common tail of every move; 0 or the error number.
int32_t move_to(DrawState& d, double x, double y) {
  // The current pen is checked as well, since the cursor mapped through a window scale can already
  // lie beyond the limit.
  if (!within_limit(x, y) || !within_limit(d.pen_x, d.pen_y)) return 6;
  // B moves without drawing; N draws but leaves the pen where it was. Ends are rounded to the
  // nearest pixel before clipping.
  if (!d.blank)
    line_pixels(std::nearbyint(d.pen_x), std::nearbyint(d.pen_y), std::nearbyint(x), std::nearbyint(y), d.colour);
  if (!d.no_update) {
    d.pen_x = x;
    d.pen_y = y;
  }
  d.blank = d.no_update = false;
  return 0;
}

void skip_blanks(DrawText& t) {
  while (t.position < t.length) {
    const uint8_t c = draw_text_char(t, t.position);
    if (c != ' ' && c != '\t') break;
    ++t.position;
  }
}

// A number that must be present, well formed and whole, within 32 bits.
bool whole_number(DrawText& t, uint32_t* out) {
  const DrawNumber n = draw_number(t);
  // Accepts -2^31 through 2^32-1; a negative value keeps its 32-bit two's complement, so C-1 gives
  // 0xFFFFFFFF.
  if (!n.present || n.malformed || n.value != std::trunc(n.value) || n.value < -2147483648.0 ||
      n.value > 4294967295.0)
    return false;
  *out = n.value < 0 ? static_cast<uint32_t>(static_cast<int32_t>(n.value)) : static_cast<uint32_t>(n.value);
  return true;
}

bool expect_comma(DrawText& t) {
  if (t.position >= t.length || draw_text_char(t, t.position) != ',') return false;
  ++t.position;
  return true;
}

// Direction letters: the vector and its sign.
bool direction(uint8_t letter, int* vector, double* sign) {
  switch (letter) {
    case 'U': *vector = UP; *sign = 1; return true;
    case 'D': *vector = UP; *sign = -1; return true;
    case 'R': *vector = RIGHT; *sign = 1; return true;
    case 'L': *vector = RIGHT; *sign = -1; return true;
    case 'E': *vector = UP_RIGHT; *sign = 1; return true;
    case 'G': *vector = UP_RIGHT; *sign = -1; return true;
    case 'F': *vector = DOWN_RIGHT; *sign = 1; return true;
    case 'H': *vector = DOWN_RIGHT; *sign = -1; return true;
    default: return false;
  }
}

// Interprets the whole text; 0 when it ends well, else the error number.
int32_t run(DrawState& d, DrawText t) {
  ImageRecord* im = d.im;
  uint32_t depth = 0;
  for (;;) {
    // An error raised inside, for example by paint_statement, stops the run quietly;
    // draw_statement still restores the cursor.
    if (error_pending()) return 0;
    if (t.position >= t.length) {
      if (depth == 0) return 0;
      // The end of a sub-string resumes its caller just after the X reference.
      t = call_stack[--depth];
      continue;
    }
    uint8_t c = draw_text_char(t, t.position++);
    if (c == ' ' || c == '\t' || c == ';') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    int vector;
    double sign;
    if (direction(c, &vector, &sign)) {
      DrawNumber n = draw_number(t);
      if (n.malformed) return 5;
      // A bare letter moves one unit. In mode 1 (aspect 5/6) "R10" at scale 1 moves 5/6 * 10 * 6/5
      // = 10 pixels right.
      const double units = n.present ? n.value : 1;
      const double x = d.pen_x + d.vx[vector] * sign * units * d.inverse * im->draw_scale;
      const double y = d.pen_y + d.vy[vector] * sign * units * im->draw_scale;
      if (int32_t e = move_to(d, x, y)) return e;
      continue;
    }
    switch (c) {
      case 'M': {
        skip_blanks(t);
        if (t.position >= t.length) return 5;
        const uint8_t first = draw_text_char(t, t.position);
        // Only a leading sign makes the move relative: "M+10,5" is relative, while "M10,-5" goes
        // to pixel (10, -5).
        const bool relative = first == '+' || first == '-';
        const DrawNumber nx = draw_number(t);
        if (!nx.present || nx.malformed || !expect_comma(t)) return 5;
        const DrawNumber ny = draw_number(t);
        if (!ny.present || ny.malformed) return 5;
        double x = nx.value, y = ny.value;
        if (relative) {
          // Relative offsets turn and scale like direction moves, x along R and y against U, so a
          // positive y goes down when unrotated.
          x = d.pen_x + (nx.value * d.inverse * d.vx[RIGHT] - ny.value * d.inverse * d.vx[UP]) * im->draw_scale;
          y = d.pen_y + (nx.value * d.vy[RIGHT] - ny.value * d.vy[UP]) * im->draw_scale;
        }
        if (int32_t e = move_to(d, x, y)) return e;
        break;
      }
      case 'B': d.blank = true; break;
      case 'N': d.no_update = true; break;
      case 'C': {
        uint32_t colour;
        if (!whole_number(t, &colour)) return 5;
        d.colour = colour;
        im->draw_colour = colour;
        break;
      }
      case 'S': {
        const DrawNumber n = draw_number(t);
        if (!n.present || n.malformed || n.value < 0) return 5;
        // S4 gives scale 1; zero is allowed, negative values are refused.
        im->draw_scale = n.value / 4;
        break;
      }
      case 'A': {
        const DrawNumber n = draw_number(t);
        if (!n.present || n.malformed || (n.value != 0 && n.value != 1 && n.value != 2 && n.value != 3))
          return 5;
        // A takes only quarter turns 0 to 3; TA below takes any finite angle.
        im->draw_angle = n.value * 90;
        build_vectors(d);
        break;
      }
      case 'T': {
        skip_blanks(t);
        if (t.position >= t.length) return 5;
        const uint8_t a = draw_text_char(t, t.position++);
        // TA must follow T directly, after optional blanks.
        if (a != 'A' && a != 'a') return 5;
        const DrawNumber n = draw_number(t);
        if (!n.present || n.malformed) return 5;
        im->draw_angle = n.value;
        build_vectors(d);
        break;
      }
      case 'P': {
        uint32_t paint, border;
        if (!whole_number(t, &paint) || !expect_comma(t) || !whole_number(t, &border)) return 5;
        // Fills at the pen, which must fit single precision for pen_to_logical; later lines then
        // use the paint colour.
        if (!within_limit(d.pen_x, d.pen_y)) return 6;
        float x, y;
        pen_to_logical(d, &x, &y);
        paint_statement(x, y, paint, border, 2 | 4);
        d.colour = paint;
        break;
      }
      case 'X': {
        // X is followed by three raw bytes: a type, which must be 3, and a little-endian 16-bit
        // offset.
        if (t.length - t.position < 3) return 5;
        const uint8_t type = draw_text_char(t, t.position);
        const auto at = static_cast<uint16_t>(draw_text_char(t, t.position + 1) |
                                              (draw_text_char(t, t.position + 2) << 8));
        t.position += 3;
        if (type != 3) return 5;
        if (depth >= DRAW_CALL_LIMIT) return 6;
        // The saved text's position already lies past the reference, so its caller resumes there.
        call_stack[depth++] = t;
        const auto byte = [at](unsigned i) { return data_segment[(at + i) & 0xFFFF]; };
        t.data = nullptr;
        t.in_segment = true;
        // At that offset lie a 16-bit length and a 16-bit offset of the text, both little-endian
        // and read with wrap-around.
        t.length = byte(0) | (byte(1) << 8);
        t.segment_offset = static_cast<uint16_t>(byte(2) | (byte(3) << 8));
        t.position = 0;
        break;
      }
      default:
        return 5;
    }
  }
}

}  // namespace

void draw_statement(BasicString* commands) {
  if (error_pending()) return;
  ImageRecord* im = dest_image;
  if (im->text_mode) {
    raise_error(5);
    return;
  }
  DrawState d{};
  d.im = im;
  // Modes above 13 draw with a square pixel.
  d.aspect = im->mode > 13 ? 1.0 : mode_default_aspect(im->mode);
  d.inverse = 1 / d.aspect;
  build_vectors(d);
  if (im->coord_mode == 2) {
    d.pen_x = static_cast<double>(im->cursor_x) * im->scale_x + im->offset_x + im->view_x;
    d.pen_y = static_cast<double>(im->cursor_y) * im->scale_y + im->offset_y + im->view_y;
  } else if (im->coord_mode == 1) {
    d.pen_x = static_cast<double>(im->cursor_x) + im->view_x;
    d.pen_y = static_cast<double>(im->cursor_y) + im->view_y;
  } else {
    d.pen_x = im->cursor_x;
    d.pen_y = im->cursor_y;
  }
  d.colour = im->draw_colour;
  // Kept so a failed run leaves the cursor where it was.
  const float cursor_x = im->cursor_x, cursor_y = im->cursor_y;
  DrawText t{commands->data, 0, false, static_cast<uint32_t>(commands->length), 0};
  int32_t error = run(d, t);
  if (error != 0 || error_pending()) {
    // The cursor keeps its value from before; angle, scale and colour stay.
    im->cursor_x = cursor_x;
    im->cursor_y = cursor_y;
    if (error != 0) raise_error(error);
    return;
  }
  // After a trailing N the pen was never moved, so the cursor is unchanged.
  pen_to_logical(d, &im->cursor_x, &im->cursor_y);
}

}  // namespace basicrt::internal
