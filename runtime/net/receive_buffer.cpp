// Receive buffers: unread bytes after the ones held by the current statement.
#include "runtime/net/receive_buffer.h"

#include <cstring>

namespace basicrt::internal {

namespace {
constexpr size_t GROWTH_STEP = 1024;
}

uint8_t* receive_space(ReceiveBuffer& b, size_t count) {
  size_t keep_from = b.start - b.held;
  size_t kept = b.fill - keep_from;
  if (keep_from >= kept && keep_from > 0 && b.fill + count > b.bytes.size()) {
    // Slide the kept bytes to the front, once at least as many bytes before
    // them are done with: each byte moves at most once per byte read.
    if (kept > 0) std::memmove(b.bytes.data(), b.bytes.data() + keep_from, kept);
    b.start -= keep_from;
    b.fill -= keep_from;
  }
  size_t needed = b.fill + count;
  if (needed > b.bytes.size()) {
    size_t capacity = b.bytes.size() * 2;
    if (capacity < needed) capacity = needed;
    capacity = (capacity + GROWTH_STEP - 1) / GROWTH_STEP * GROWTH_STEP;
    b.bytes.resize(capacity);
  }
  return b.bytes.data() + b.fill;
}

void receive_consume(ReceiveBuffer& b, size_t count, bool hold) {
  b.start += count;
  if (hold) {
    b.held += count;
  } else {
    b.held = 0;
  }
  if (b.held == 0 && b.start == b.fill) b.start = b.fill = 0;
}

void receive_put_back(ReceiveBuffer& b) {
  b.start -= b.held;
  b.held = 0;
}

void receive_clear(ReceiveBuffer& b) {
  std::vector<uint8_t>().swap(b.bytes);
  b.start = b.fill = b.held = 0;
}

}  // namespace basicrt::internal
