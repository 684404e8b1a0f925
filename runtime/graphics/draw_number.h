// The command text of DRAW and the reader of its numbers.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// A command text being read: the DRAW string itself, or a string named by an
// X reference, whose text lies in the data segment (read with wrap-around at
// its end, as a real-mode segment is).
struct DrawText {
  const uint8_t* data;  // the text, when it is not in the data segment
  uint16_t segment_offset;
  bool in_segment;
  uint32_t length;
  uint32_t position;
};

uint8_t draw_text_char(const DrawText& t, uint32_t at);

struct DrawNumber {
  double value;
  bool present;    // anything of a number was read
  bool malformed;  // a sign or '.' without a digit after it, a bad reference, no finite value
};

// Reads a number at the text's position: spaces and tabs are skipped
// anywhere inside it; digits, with a '.' before fractional digits; a leading
// '+' or '-'; or "=" and a variable reference, which is then the whole
// number. Any other character ends the number and stays unread.
DrawNumber draw_number(DrawText& t);

}  // namespace basicrt::internal
