/*
 * Writes the displayed page to a PNG file as packed 8-bit RGB triples. screen_picture_write reads
 * the display image, rejects a missing or invalid one, and fills an RGB buffer in one of three
 * ways. A text page is drawn with display_frame and then read back from the window surface. A
 * 32-bit graphics page is converted colour by colour. An 8-bit page is looked up through a copy of
 * its 256-entry palette. Pixel and palette reads go through shared_copy, and the converted buffer
 * goes to png_write.
 */
#include "runtime/screen/screen_picture.h"

#include <SDL/SDL.h>

#include <vector>

#include "runtime/images/image_table.h"
#include "runtime/screen/display_frame.h"
#include "runtime/screen/png_writer.h"
#include "runtime/screen/row_slide.h"
#include "runtime/screen/shared_copy.h"

namespace basicrt::internal {

namespace {

void put_rgb(uint8_t* out, uint32_t colour) {
  out[0] = static_cast<uint8_t>(colour >> 16);
  out[1] = static_cast<uint8_t>(colour >> 8);
  out[2] = static_cast<uint8_t>(colour);
}

// A text page has no pixels of its own: the display routine draws it into
// the window surface, and the picture is read from there.
bool text_page_rgb(const ImageRecord* im, std::vector<uint8_t>* rgb, int32_t* width, int32_t* height,
                   std::string* error) {
  // Drawing the frame first makes the window surface show the page's current cells before they are
  // read back.
  display_frame();
  SDL_Surface* surface = window_surface;
  int32_t w = 0, h = 0;
  display_content_size(im, &w, &h);
  // Each row is read as 32-bit words from (origin_x, origin_y), so the surface must be 4 bytes per
  // pixel and hold the whole w x h content rectangle.
  if (surface == nullptr || surface->format->BytesPerPixel != 4 || origin_x + w > surface->w ||
      origin_y + h > surface->h) {
    *error = "the text page has not been drawn";
    return false;
  }
  if (SDL_LockSurface(surface) != 0) {
    *error = SDL_GetError();
    return false;
  }
  rgb->resize(static_cast<size_t>(w) * h * 3);
  for (int32_t y = 0; y < h; ++y) {
    // Rows are found through pitch, which may exceed w * 4, and then offset by origin_x pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                        static_cast<size_t>(origin_y + y) * surface->pitch) +
                      origin_x;
    for (int32_t x = 0; x < w; ++x) {
      uint8_t r, g, b;
      // SDL_GetRGB decodes through the surface's own format, so the channel order of the window
      // surface does not matter.
      SDL_GetRGB(row[x], surface->format, &r, &g, &b);
      uint8_t* out = rgb->data() + (static_cast<size_t>(y) * w + x) * 3;
      out[0] = r;
      out[1] = g;
      out[2] = b;
    }
  }
  // Only this path holds the lock; the earlier failures return before locking.
  SDL_UnlockSurface(surface);
  *width = w;
  *height = h;
  return true;
}

}  // namespace

bool screen_picture_write(const std::string& path, std::string* error) {
  const ImageRecord* im = display_image.load(std::memory_order_acquire);
  if (im == nullptr || !im->valid || im->pixels == nullptr) {
    *error = "there is no screen";
    return false;
  }
  std::vector<uint8_t> rgb;
  // These start as the image's size; a text page replaces them with the pixel size of its drawn
  // content.
  int32_t w = im->width, h = im->height;
  if (im->text_mode) {
    if (!text_page_rgb(im, &rgb, &w, &h, error)) return false;
  } else {
    rgb.resize(static_cast<size_t>(w) * h * 3);
    size_t count = static_cast<size_t>(w) * h;
    if (im->bytes_per_pixel == 4) {
      std::vector<uint32_t> pixels(count);
      // The pixels are first copied to a snapshot, because the program thread may be writing them;
      // the conversion then reads each pixel once from the copy.
      shared_copy(pixels.data(), shown_pixels(im), count * 4);
      for (size_t i = 0; i < count; ++i) put_rgb(rgb.data() + i * 3, pixels[i]);
    } else {
      std::vector<uint8_t> pixels(count);
      shared_copy(pixels.data(), shown_pixels(im), count);
      // The zeroed table turns every index into black when the image has no palette; a byte index
      // always falls within the 256 entries.
      uint32_t palette[256] = {};
      if (im->palette != nullptr) shared_copy(palette, im->palette, sizeof palette);
      for (size_t i = 0; i < count; ++i) put_rgb(rgb.data() + i * 3, palette[pixels[i]]);
    }
  }
  return png_write(path, rgb.data(), w, h, error);
}

}  // namespace basicrt::internal
