/*
 * Reads DRAW command text one byte at a time, from the string's own bytes or from the data
 * segment, and parses one number at the text's position, leaving the position just past what it
 * consumed. The malformed flag is set by a sign or by a '.' after digits and cleared by every
 * later digit, so only a dangling one survives.
 */
#include "runtime/graphics/draw_number.h"

#include <cmath>

#include "runtime/core/basic_string.h"
#include "runtime/text/variable_reference.h"

namespace basicrt::internal {

uint8_t draw_text_char(const DrawText& t, uint32_t at) {
  // Offset plus index is masked to 16 bits, so a text running past offset 0xFFFF continues from
  // the start of the segment.
  if (t.in_segment) return data_segment[(t.segment_offset + at) & 0xFFFF];
  return t.data[at];
}

DrawNumber draw_number(DrawText& t) {
  DrawNumber r{0, false, false};
  auto blank = [](uint8_t c) { return c == ' ' || c == '\t'; };
  while (t.position < t.length && blank(draw_text_char(t, t.position))) ++t.position;
  if (t.position < t.length && draw_text_char(t, t.position) == '=') {
    ++t.position;
    r.present = true;
    // Fewer than three bytes left: they are all consumed and the number is malformed.
    if (t.length - t.position < 3) {
      t.position = t.length;
      r.malformed = true;
      return r;
    }
    uint8_t ref[3];
    for (uint8_t& b : ref) b = draw_text_char(t, t.position++);
    long double v = 0;
    if (!read_variable_reference(ref, draw_reference_codes, &v) || !std::isfinite(static_cast<double>(v)))
      r.malformed = true;
    else
      r.value = static_cast<double>(v);
    return r;
  }
  bool negative = false, digits = false, point = false;
  double fraction = 0.1;
  while (t.position < t.length) {
    const uint8_t c = draw_text_char(t, t.position);
    if (blank(c)) {
    } else if (c >= '0' && c <= '9') {
      if (point) {
        r.value += (c - '0') * fraction;
        fraction *= 0.1;
      } else {
        r.value = r.value * 10 + (c - '0');
      }
      digits = true;
      r.present = true;
      r.malformed = false;
    } else if ((c == '+' || c == '-') && !digits && !point) {
      // Each '-' flips the sign, so "--5" reads 5 and "+-5" reads -5.
      if (c == '-') negative = !negative;
      r.present = true;
      r.malformed = true;
    } else if (c == '.' && !point) {
      point = true;
      r.present = true;
      // For "12.5" the '.' marks malformed and the '5' clears it again, giving 12.5.
      if (digits) r.malformed = true;
    } else {
      break;
    }
    ++t.position;
  }
  if (negative) r.value = -r.value;
  // A digit run too long for a double must not reach a scale, angle or pen.
  if (!std::isfinite(r.value)) r.malformed = true;
  return r;
}

}  // namespace basicrt::internal
