/*
 * Carries out LINE on dest_image. Both end points are first settled through the graphics cursor,
 * then the style and colour are chosen. It then draws a line, four styled box sides, or a filled
 * box. An unknown kind still moves the cursor and sets draw_colour.
 */
#include "runtime/graphics/line_statement.h"

#include "runtime/core/errors.h"
#include "runtime/graphics/line_drawing.h"
#include "runtime/images/coordinates.h"
#include "runtime/images/fill_rect.h"

namespace basicrt::internal {

void line_statement(float x1, float y1, float x2, float y2, uint32_t colour, int32_t kind,
                    uint16_t style, uint32_t flags) {
  if (error_pending()) return;
  ImageRecord* im = dest_image;
  if (im->text_mode) {
    raise_error(5);
    return;
  }
  if (flags & 1) {
    move_graphics_cursor(im, x1, y1, flags & 4);
  }
  // With no first point given, the line starts at the cursor left by the previous drawing.
  x1 = im->cursor_x;
  y1 = im->cursor_y;
  move_graphics_cursor(im, x2, y2, flags & 2);
  x2 = im->cursor_x;
  y2 = im->cursor_y;
  // Without a given style every bit is set, so the line is solid.
  if (!(flags & 16)) style = 0xFFFF;
  const uint32_t c = (flags & 8) ? colour : im->foreground;
  im->draw_colour = c;
  switch (kind) {
    case 0:
      line_styled(x1, y1, x2, y2, c, style);
      break;
    case 1:
      // The sides run x1,y1 to x2,y1 to x2,y2 to x1,y2 and back, each starting where the last
      // ended.
      line_styled(x1, y1, x2, y1, c, style);
      line_styled(x2, y1, x2, y2, c, style);
      line_styled(x2, y2, x1, y2, c, style);
      line_styled(x1, y2, x1, y1, c, style);
      break;
    case 2:
      fill_box(x1, y1, x2, y2, c);
      break;
    default:
      break;
  }
}

}  // namespace basicrt::internal
