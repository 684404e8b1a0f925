// The default printer's stand-in: every page becomes a picture file
// (24-bit BMP, named page-<process id>-<number>.bmp) in the folder named by
// BASICRT_PRINT_DIR; without that variable pages are discarded.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// Prints one page of 0xRRGGBB pixels, row by row from the top. False when
// the file could not be written (the page is then lost).
bool platform_print_page(const uint32_t* pixels, int32_t width, int32_t height);

}  // namespace basicrt::internal
