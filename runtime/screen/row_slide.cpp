#include "runtime/screen/row_slide.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "runtime/images/display_lock.h"

namespace basicrt::internal {

namespace {

void publish(ImageRecord* im, uint8_t* pixels) {
  std::atomic_ref<uint8_t*>(im->pixels).store(pixels, std::memory_order_release);
}

// Gives the image a block three times its size, the image at its start.
// The display is kept away while the old storage is freed.
bool make_block(ImageRecord* im, size_t image_bytes) {
  size_t block_bytes = image_bytes * 3;
  auto* block = static_cast<uint8_t*>(std::malloc(block_bytes));
  if (block == nullptr) return false;
  std::memcpy(block, im->pixels, image_bytes);
  bool taken = display_lock_take();
  uint8_t* old = im->pixels;
  publish(im, block);
  im->pixel_block = block;
  im->pixel_block_bytes = block_bytes;
  display_lock_release(taken);
  std::free(old);
  return true;
}

}  // namespace

bool slide_rows_up(ImageRecord* im, size_t first, size_t end, size_t rows) {
  const size_t row_bytes = static_cast<size_t>(im->width) * im->bytes_per_pixel;
  const size_t height = im->height;
  const size_t image_bytes = row_bytes * height;
  if (im->text_mode || !(im->flags & OWNS_PIXELS) || image_bytes < ROW_SLIDE_MIN_BYTES) return false;
  if (rows == 0 || first + rows > end || end > height) return false;
  if (im->pixel_block == nullptr && !make_block(im, image_bytes)) return false;
  const size_t step = rows * row_bytes;
  uint8_t* old = im->pixels;
  uint8_t* block_end = im->pixel_block + im->pixel_block_bytes;
  if (old + step + image_bytes > block_end) {
    // Back to the block's start: one move of the whole image.
    std::memmove(im->pixel_block, old, image_bytes);
    old = im->pixel_block;
    publish(im, old);
  }
  uint8_t* moved = old + step;
  // Rows below the window go down again by the step (before the rows above
  // are written, as their source lies in the old rows just below the window).
  std::memmove(moved + end * row_bytes, old + end * row_bytes, (height - end) * row_bytes);
  // Rows above the window likewise.
  if (first > 0) std::memmove(moved, old, first * row_bytes);
  publish(im, moved);
  return true;
}

const uint8_t* shown_pixels(const ImageRecord* im) {
  return std::atomic_ref<uint8_t*>(const_cast<ImageRecord*>(im)->pixels).load(std::memory_order_acquire);
}

}  // namespace basicrt::internal
