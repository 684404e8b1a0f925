// What PRINT wrote on graphics images, kept as characters so that the screen
// can be read back as text (headless runs, key scripts, screen-text files).
// A graphics image has no character cells: the shadow keeps one per text
// cell (fixed-width fonts) or one per pixel column (proportional fonts),
// written by PRINT, moved by its scrolling and emptied by CLS. Drawing with
// graphics statements, PUT and image copies does not reach it.
// Program thread writes; the main thread reads (a torn read only shows a
// character a frame early or late).
#pragma once
#include <cstdint>
#include <string>

namespace basicrt::internal {

struct ImageRecord;

// Set at start-up when something will read the screen as text.
extern uint8_t text_shadow_enabled;

// A character printed at text row `row`, column `column` (1-based; for a
// proportional font the column is the pixel x + 1).
void text_shadow_put(const ImageRecord* image, int32_t row, int32_t column, uint32_t character);
// Text rows top..bottom (1-based) move up one row; the bottom row empties.
void text_shadow_scroll(const ImageRecord* image, int32_t top, int32_t bottom);
// Empties the cells of text rows top..bottom.
void text_shadow_clear_rows(const ImageRecord* image, int32_t top, int32_t bottom);
// Empties the cells that lie wholly inside the pixel rectangle.
void text_shadow_clear_pixels(const ImageRecord* image, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The image is new or gone: its shadow is dropped.
void text_shadow_forget(const ImageRecord* image);
// The image's text, one line per text row, as UTF-8 with trailing spaces
// trimmed; an image without a shadow reads as empty rows.
std::string text_shadow_read(const ImageRecord* image);

}  // namespace basicrt::internal
