// WIDTH: the number of text columns and rows of the screen (a new text
// screen, another built-in font on a graphics screen, or a resized 32-bit or
// 256-colour image), and the printer's line width.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// Most columns or rows WIDTH takes for the screen; more is error 5.
constexpr int32_t WIDTH_MAX_CELLS = 1024;
// Most pixels a 32-bit or 256-colour image resized by WIDTH may have (each
// side also stays within 65,535); more is error 5.
constexpr int64_t WIDTH_MAX_PIXELS = int64_t{1} << 26;

// WIDTH [device,] [columns] [, rows]. Device 0 is the screen, 2 the printer
// (columns alone, 1-255). Bits 0 and 1 of given: columns, rows written.
void set_width(int32_t device, int32_t columns, int32_t rows, uint32_t given);

}  // namespace basicrt::internal
