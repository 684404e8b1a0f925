/*
 * Applies COLOR to dest_image by first checking each given value against the highest foreground
 * and background its mode takes, then writing them to the image's foreground and background fields
 * or into its palette, as the mode decides. A rejected value raises error 5 before anything is
 * written.
 */
#include "runtime/screen/colour_statement.h"

#include "runtime/core/errors.h"
#include "runtime/images/image_table.h"
#include "runtime/images/palettes.h"

namespace basicrt::internal {

namespace {

constexpr int32_t ERR_ILLEGAL = 5;
// No upper bound: no uint32_t value exceeds it, so the range check always passes.
constexpr uint32_t ANY = 0xFFFFFFFFu;

// Highest foreground and background a mode takes.
struct ColourRange {
  uint32_t fg, bg;
};

ColourRange range_of(uint32_t mode) {
  switch (mode) {
    case 0: return {31, 15};
    case 1: return {15, ANY};
    case 2: return {1, 15};
    case 7: case 8: case 12: return {15, 15};
    case 9: return {15, 63};
    case 10: return {3, 8};
    case 11: return {1, 1};
    case 13: case 256: return {255, 255};
    default: return {ANY, ANY};  // 32-bit
  }
}

}  // namespace

void set_colour(uint32_t fg, uint32_t bg, uint32_t border, uint32_t given) {
  (void)border;
  // With none of the three bits set, the statement does nothing.
  if (error_pending() || (given & 7) == 0) return;
  ImageRecord* im = dest_image;
  uint32_t mode = im->mode;
  bool fg_given = given & 1, bg_given = given & 2;
  ColourRange range = range_of(mode);
  // A border is accepted only in mode 0.
  if (((given & 4) && mode != 0) || (fg_given && fg > range.fg) || (bg_given && bg > range.bg)) {
    raise_error(ERR_ILLEGAL);
    return;
  }
  uint32_t* palette = im->palette;
  if (fg_given) {
    // In mode 1 the foreground is not stored; it recolours palette entry 0.
    if (mode == 1) {
      if (palette) palette[0] = vga_palette[fg];
    } else {
      im->foreground = fg;
    }
  }
  if (!bg_given) return;
  switch (mode) {
    case 0:
      // Only the low three bits are kept: bg 12 gives background 4.
      im->background = bg & 7;
      break;
    case 1:
      if (palette) {
        // The parity of bg picks the set: bg 1 puts VGA colours 3, 5 and 7 into entries 1 to 3,
        // and bg 0 puts 2, 4 and 6.
        const int odd[3] = {3, 5, 7}, even[3] = {2, 4, 6};
        for (int i = 0; i < 3; ++i) palette[i + 1] = vga_palette[(bg & 1) ? odd[i] : even[i]];
      }
      break;
    case 2: case 7: case 8:
      if (palette) palette[0] = vga_palette[bg];
      break;
    case 9:
      if (palette) palette[0] = ega_palette[bg];
      break;
    case 10:
      // Entry 4 takes bg itself, not a colour looked up from a palette.
      if (palette) palette[4] = bg;
      break;
    default:  // 11, 12, 13, 256, 32
      im->background = bg;
      break;
  }
}

}  // namespace basicrt::internal
