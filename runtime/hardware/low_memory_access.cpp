// DEF SEG, PEEK and POKE. The main thread writes the key buffer and the tick
// count while the program thread reads them: every byte is reached as an
// atomic.
#include "runtime/hardware/low_memory_access.h"

#include <atomic>

#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"

namespace basicrt::internal {

namespace {
constexpr int32_t ERR_ILLEGAL_CALL = 5;
constexpr int32_t ERR_OVERFLOW = 6;

int64_t current_segment = DEFAULT_SEGMENT;

// An INTEGER's bits or an unsigned 16-bit value; -1 when neither.
int64_t word_of(int64_t x) {
  if (x >= -32768 && x < 0) return x + 65536;
  if (x >= 0 && x <= 65535) return x;
  return -1;
}

std::atomic_ref<uint8_t> byte_at(int64_t offset) {
  uint32_t address = static_cast<uint32_t>(current_segment * 16 + offset) & (LOW_MEMORY_SIZE - 1);
  return std::atomic_ref<uint8_t>(low_memory[address]);
}
}  // namespace

void def_seg(int64_t segment, bool segment_given) {
  if (error_pending()) return;
  if (!segment_given) {
    current_segment = DEFAULT_SEGMENT;
    return;
  }
  int64_t word = word_of(segment);
  if (word < 0) {
    raise_error(ERR_OVERFLOW);
    return;
  }
  current_segment = word;
}

int32_t peek_byte(int64_t offset) {
  if (error_pending()) return 0;
  int64_t word = word_of(offset);
  if (word < 0 || low_memory == nullptr) {
    raise_error(ERR_ILLEGAL_CALL);
    return 0;
  }
  return byte_at(word).load(std::memory_order_acquire);
}

void poke_byte(int64_t offset, int64_t value) {
  if (error_pending()) return;
  int64_t word = word_of(offset);
  if (word < 0 || value < 0 || value > 255 || low_memory == nullptr) {
    raise_error(ERR_ILLEGAL_CALL);
    return;
  }
  byte_at(word).store(static_cast<uint8_t>(value), std::memory_order_release);
}

}  // namespace basicrt::internal
