// Copies of what the program thread writes while the main thread reads it
// without a lock (pixels, text cells, palette entries), as the machine's
// display always has: a frame may show a half-drawn image and the next one
// corrects it. These reads go through this routine alone, which the thread
// sanitizer leaves out; everything else the readers see of an image (its
// size, pages, pixel buffer and palette pointers) is changed only under the
// display lock and stays checked.
#pragma once
#include <cstddef>

namespace basicrt::internal {

void shared_copy(void* out, const void* in, size_t bytes);

}  // namespace basicrt::internal
