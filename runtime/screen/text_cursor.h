// CLS, LOCATE, VIEW PRINT and the cursor queries CSRLIN and POS, on dest_image.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// CLS. Bits of given: 0 kind written (0, 1 or 2), 1 colour written.
void clear_screen(int32_t kind, uint32_t colour, uint32_t given);
// LOCATE. Bits 0-4 of given: row, column, visible, start, stop written.
void locate_cursor(int32_t row, int32_t column, int32_t visible, int32_t start, int32_t stop,
                   uint32_t given);
// VIEW PRINT [top TO bottom]; bounds_given says whether the bounds were written.
void view_print(int32_t top, int32_t bottom, bool bounds_given);
int32_t cursor_row();
int32_t cursor_column();

}  // namespace basicrt::internal
