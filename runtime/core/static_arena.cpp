// The translated program's variable storage.
#include "runtime/core/static_arena.h"

#include <cstdlib>

#include "runtime/core/errors.h"

namespace basicrt::internal {

uint8_t* static_block = nullptr;
uint8_t* static_next = nullptr;
uint8_t* static_end = nullptr;

namespace {
constexpr size_t STATIC_ALIGNMENT = 16;

// Earlier blocks still hold variables; they stay listed here. Sizes at least
// double, so the list never fills before memory does.
uint8_t* earlier_blocks[64];
int earlier_count = 0;

bool allocate_block(size_t size) {
  auto* block = static_cast<uint8_t*>(std::malloc(size));
  if (block == nullptr || earlier_count == 64) {
    std::free(block);
    raise_error(504);
    return false;
  }
  if (static_block != nullptr) earlier_blocks[earlier_count++] = static_block;
  static_block = block;
  static_next = block;
  static_end = block + size;
  return true;
}
}  // namespace

void static_arena_init() {
  if (static_block == nullptr) allocate_block(1048576);
}

void* alloc_static(size_t n) {
  static_arena_init();
  // Every allocation starts on a 16-byte boundary, so that records holding
  // pointers and wide numbers are aligned whatever came before them.
  auto misalignment = reinterpret_cast<uintptr_t>(static_next) % STATIC_ALIGNMENT;
  if (misalignment != 0 && STATIC_ALIGNMENT - misalignment < static_cast<size_t>(static_end - static_next))
    static_next += STATIC_ALIGNMENT - misalignment;
  if (n < static_cast<size_t>(static_end - static_next)) {
    uint8_t* old = static_next;
    static_next += n;
    return old;
  }
  size_t previous = static_cast<size_t>(static_end - static_block);
  if (!allocate_block(2 * previous + n)) return nullptr;
  static_next = static_block + n;
  return static_block;
}

void release_static(uint8_t* mark) {
  static_next = (mark >= static_block && mark <= static_end) ? mark : static_block;
}

}  // namespace basicrt::internal
