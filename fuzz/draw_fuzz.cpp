// DRAW on arbitrary command strings, with arbitrary bytes in a part of the
// data segment that references ("=") and sub-strings (X) can name: never a
// crash, a hang, or a write outside the viewport (and so outside the image).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/graphics/draw_statement.h"
#include "runtime/images/coordinates.h"
#include "runtime/images/image_table.h"
#include "runtime/screen/screen_mode.h"

using namespace basicrt::internal;

namespace {

// Bytes of the input copied into the data segment at SEGMENT_AREA.
constexpr size_t AREA_BYTES = 128;
constexpr uint16_t SEGMENT_AREA = 0x8000;

// Every pixel outside the viewport is still 0.
void check_outside_view(const ImageRecord* im) {
  for (int y = 0; y < im->height; ++y)
    for (int x = 0; x < im->width; ++x) {
      if (x >= im->clip_x1 && x <= im->clip_x2 && y >= im->clip_y1 && y <= im->clip_y2) continue;
      const uint8_t* cell = im->pixels + (static_cast<size_t>(y) * im->width + x) * im->bytes_per_pixel;
      for (int b = 0; b < im->bytes_per_pixel; ++b) check(cell[b] == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ImageHandle images[2];
  static bool ready = false;
  if (!ready) {
    strings_init();
    screen_init();
    images[0] = new_image(64, 48, 13, true);
    images[1] = new_image(64, 48, 32, true);
    check(segment_used < SEGMENT_AREA && segment_top > SEGMENT_AREA + AREA_BYTES);
    ready = true;
  }
  if (size < 1) return 0;
  clear_error();
  const uint8_t config = data[0];
  ++data;
  --size;
  const size_t area = size < AREA_BYTES ? size : AREA_BYTES;
  memset(data_segment + SEGMENT_AREA, 0, AREA_BYTES);
  memcpy(data_segment + SEGMENT_AREA, data, area);
  data += area;
  size -= area;

  select_dest(images[config & 1]);
  ImageRecord* im = dest_image;
  memset(im->pixels, 0, static_cast<size_t>(im->width) * im->height * im->bytes_per_pixel);
  set_view(0, 0, 0, 0, 0, 0, 0);
  set_window(0, 0, 0, 0, 0);
  if (config & 2) set_view(8, 6, 55, 41, 0, 0, 1);
  if (config & 4) set_window(-1, -1, 1, 1, 1);
  im->cursor_x = 5;
  im->cursor_y = 5;
  im->draw_colour = 0xFFFFFFFFu;
  clear_error();

  BasicString* commands = string_new(static_cast<int64_t>(size), true);
  if (size) memcpy(commands->data, data, size);
  draw_statement(commands);
  const uint32_t error = pending();
  check(error == 0 || error == 5 || error == 6);
  check_outside_view(im);
  free_temporaries(0, 0);
  clear_error();
  return 0;
}
