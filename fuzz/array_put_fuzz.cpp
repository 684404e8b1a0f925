// PUT with arbitrary array bytes onto each kind of image, and GET-PUT round
// trips of arbitrary rectangles. The input's first bytes choose the image
// kind, the action, the flags and the place; the rest is the array, handed
// over in a buffer of exactly its size. Aborts when PUT changes a pixel
// outside the rectangle its header names, changes anything after refusing,
// or a round trip does not give back the pixels.
#include <SDL/SDL_ttf.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/graphics/array_get_put.h"
#include "runtime/images/image_table.h"
#include "runtime/screen/screen_mode.h"

using namespace basicrt::internal;

namespace {

const int32_t kModes[5] = {2, 1, 12, 13, 32};
ImageHandle images[5];

void init() {
  static bool ready = false;
  if (ready) return;
  strings_init();
  if (!TTF_WasInit()) TTF_Init();
  screen_init();
  for (int i = 0; i < 5; ++i) images[i] = new_image(37, 23, kModes[i], true);
  ready = true;
}

size_t image_bytes(const ImageRecord* im) { return static_cast<size_t>(im->width) * im->height * im->bytes_per_pixel; }

uint32_t pixel(const ImageRecord* im, const uint8_t* pixels, int32_t x, int32_t y) {
  size_t at = static_cast<size_t>(y) * im->width + static_cast<size_t>(x);
  if (im->bytes_per_pixel == 1) return pixels[at];
  uint32_t v;
  std::memcpy(&v, pixels + at * 4, 4);
  return v;
}

void fill(ImageRecord* im, uint32_t seed) {
  for (size_t i = 0; i < static_cast<size_t>(im->width) * im->height; ++i) {
    uint32_t v = (seed + static_cast<uint32_t>(i) * 2654435761u) & im->colour_mask;
    if (im->bytes_per_pixel == 1)
      im->pixels[i] = static_cast<uint8_t>(v);
    else
      std::memcpy(im->pixels + i * 4, &v, 4);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  init();
  if (size < 6) return 0;
  clear_error();
  uint8_t choice = data[0];
  ImageRecord* im = image_record(-images[choice % 5]);
  select_dest(images[choice % 5]);
  select_source(images[choice % 5]);
  im->cursor_x = im->cursor_y = 0;
  fill(im, data[1]);
  int32_t action = data[1] % 7;  // 6 is refused
  uint32_t flags = data[2] & 7;
  int32_t x = static_cast<int8_t>(data[3]), y = static_cast<int8_t>(data[4]);
  std::vector<uint8_t> before(im->pixels, im->pixels + image_bytes(im));

  if (choice & 0x80) {
    // Round trip: GET a rectangle (beyond the image allowed), PUT it back elsewhere.
    int32_t w = data[5] % 50, h = size > 6 ? data[6] % 30 : 1;
    std::vector<uint8_t> array(4 + static_cast<size_t>(w + 1) * (h + 1) * 4);
    graphics_get(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w),
                 static_cast<float>(y + h), {array.data(), static_cast<int32_t>(array.size())}, data[2], GET_BEYOND);
    check(pending() == 0);
    std::vector<uint8_t> saved(array);
    std::memset(im->pixels, 0, image_bytes(im));
    graphics_put(static_cast<float>(x), static_cast<float>(y), {saved.data(), static_cast<int32_t>(saved.size())},
                 PUT_PSET, 0, PUT_ARRAY_CLIP);
    check(pending() == 0);
    for (int32_t py = y; py <= y + h; ++py)
      for (int32_t px = x; px <= x + w; ++px)
        if (px >= 0 && py >= 0 && px < im->width && py < im->height)
          check(pixel(im, im->pixels, px, py) == (pixel(im, before.data(), px, py) & im->colour_mask));
    return 0;
  }

  size_t n = size - 5;
  auto* array = static_cast<uint8_t*>(std::malloc(n));
  std::memcpy(array, data + 5, n);
  graphics_put(static_cast<float>(x), static_cast<float>(y), {array, static_cast<int32_t>(n)}, action,
               data[2] >> 3, flags);
  if (pending() != 0) {
    check(std::memcmp(before.data(), im->pixels, before.size()) == 0);
  } else {
    // Every changed pixel lies in the rectangle that the header names.
    int64_t w = array[0] | array[1] << 8, h = array[2] | array[3] << 8;
    if (im->bits_per_pixel == 2) w /= 2;
    if (im->bits_per_pixel == 8) w /= 8;
    if (flags & PUT_ARRAY_STEP) {
      x = static_cast<int32_t>(im->cursor_x);
      y = static_cast<int32_t>(im->cursor_y);
    }
    for (int32_t py = 0; py < im->height; ++py)
      for (int32_t px = 0; px < im->width; ++px)
        if (pixel(im, im->pixels, px, py) != pixel(im, before.data(), px, py))
          check(px >= x && px < x + w && py >= y && py < y + h);
  }
  std::free(array);
  return 0;
}
