// Images of the three kinds that drawing distinguishes, and a comparison of
// what a statement drew against reference writes replayed on the same image.
#pragma once
#include <string>
#include <vector>

#include "../screen/screen_fixture.h"
#include "graphics_reference.h"

using namespace basicrt::internal;

class GraphicsTest : public ScreenTest {
 protected:
  // 0: SCREEN 12 (640 x 480, 16 colours); 1: SCREEN 13 (320 x 200, 256
  // colours); 2: a 32-bit image of 320 x 200.
  static constexpr int VARIANTS = 3;
  ImageRecord* variant(int v) {
    if (v == 2) return image(320, 200, 32);
    screen_select(0, 0, 0, 0, 0, 1);  // a fresh screen: no viewport or window left over
    screen_select(v == 0 ? 12 : 13, 0, 0, 0, 0, 1);
    EXPECT_EQ(pending_error(), 0u);
    return dest_image;
  }
  ImageRecord* image(int w, int h, int mode) {
    ImageHandle handle = new_image(w, h, mode, true);
    select_dest(handle);
    select_source(handle);
    return dest_image;
  }
  static const char* variant_name(int v) { return v == 0 ? "SCREEN 12" : v == 1 ? "SCREEN 13" : "32-bit"; }

  // Runs draw on the image, then replays the reference writes on the image
  // as it was before, and compares both results cell by cell.
  template <typename Draw>
  ::testing::AssertionResult same_as_reference(Draw draw, const std::vector<RefPoint>& reference,
                                               uint32_t colour) {
    ImageRecord* im = dest_image;
    const size_t bytes = image_bytes(im);
    std::vector<uint8_t> before(im->pixels, im->pixels + bytes);
    draw();
    if (error_pending()) return ::testing::AssertionFailure() << "error " << pending_error();
    std::vector<uint8_t> drawn(im->pixels, im->pixels + bytes);
    memcpy(im->pixels, before.data(), bytes);
    ref_replay(reference, colour);
    if (memcmp(drawn.data(), im->pixels, bytes) == 0) return ::testing::AssertionSuccess();
    const int bpp = im->bytes_per_pixel;
    for (size_t i = 0; i < bytes; i += bpp) {
      if (memcmp(&drawn[i], im->pixels + i, bpp) != 0) {
        const size_t cell = i / bpp;
        return ::testing::AssertionFailure()
               << "pixel (" << cell % im->width << ", " << cell / im->width << ") drawn " << int(drawn[i])
               << ", reference " << int(im->pixels[i]);
      }
    }
    return ::testing::AssertionSuccess();
  }
  // Cells that differ from 0.
  static size_t painted(const ImageRecord* im) {
    size_t n = 0, cells = static_cast<size_t>(im->width) * im->height;
    for (size_t i = 0; i < cells; ++i) {
      uint32_t v = 0;
      memcpy(&v, im->pixels + i * im->bytes_per_pixel, im->bytes_per_pixel);
      n += v != 0;
    }
    return n;
  }
};
