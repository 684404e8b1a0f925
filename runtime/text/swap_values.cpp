// SWAP of strings and of byte blocks.
#include "runtime/text/swap_values.h"

#include <cstdint>
#include <cstring>

#include "runtime/core/errors.h"

namespace basicrt::internal {

void swap_strings(BasicString** a, BasicString** b) {
  if (error_pending()) return;
  // Only the pointers change hands; neither string is copied.
  BasicString* t = *a;
  *a = *b;
  *b = t;
}

void swap_bytes(void* a, void* b, size_t size) {
  if (error_pending() || a == b) return;
  auto* p = static_cast<uint8_t*>(a);
  auto* q = static_cast<uint8_t*>(b);
  // The bytes are swapped through a 256-byte stack block, one chunk at a time, so a record of any
  // size needs no allocation.
  uint8_t block[256];
  while (size > 0) {
    size_t n = size < sizeof block ? size : sizeof block;
    std::memcpy(block, p, n);
    std::memmove(p, q, n);
    std::memcpy(q, block, n);
    p += n;
    q += n;
    size -= n;
  }
}

}  // namespace basicrt::internal
