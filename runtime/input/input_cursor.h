// The line editor's own cursor on graphics images: the foreground colour
// XOR-ed into the pixels at the text cursor of dest_image, so that drawing
// it twice leaves the image as it was. Text images show their own cursor.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct InputCursor {
  bool drawn;
  int32_t x, y, width, height;  // the pixels it covers while drawn
};

// Whether input_cursor_update(cursor, true) would change pixels now.
bool input_cursor_due(const InputCursor* cursor);
// How long a wait may last before the cursor is due to blink: the time to
// the next change of bit 9 of the tick count for a bar, else `longest`.
uint32_t input_cursor_wait_ms(uint32_t longest);

// Draws the cursor at the text cursor, or erases it, when the state wanted
// at this moment differs from the drawn one. A block one cell in size
// stays; a bar one pixel wide (TrueType fonts, 8-bit and 32-bit images)
// blinks with bit 9 of the millisecond tick count.
void input_cursor_update(InputCursor* cursor, bool shown);

}  // namespace basicrt::internal
