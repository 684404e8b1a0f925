// The video status and keyboard data ports.
#include "runtime/hardware/port_emulation.h"

#include <atomic>

#include "platform/sleep.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/core/key_buffer.h"

namespace basicrt::internal {

namespace {
constexpr int32_t ERR_ILLEGAL_CALL = 5;
constexpr int64_t VIDEO_STATUS_PORT = 0x3DA;
constexpr int64_t KEYBOARD_DATA_PORT = 0x60;
constexpr int32_t RETRACE_BITS = 0x09;

// The scan code of the key just before the buffer's tail.
int32_t last_scan_code() {
  // Without emulated memory, port 0x60 reads 0.
  if (low_memory == nullptr) return 0;
  uint8_t tail = std::atomic_ref<uint8_t>(low_memory[KEY_BUFFER_TAIL]).load(std::memory_order_acquire);
  // A tail outside the buffer or at an odd offset is no entry position, so 0 is returned rather
  // than a stray byte.
  if (tail < KEY_BUFFER_FIRST || tail > KEY_BUFFER_LAST || (tail & 1) != 0) return 0;
  // The entry before the tail wraps: a tail at the first slot means the latest key sits in the
  // last slot.
  uint8_t last = tail == KEY_BUFFER_FIRST ? KEY_BUFFER_LAST : static_cast<uint8_t>(tail - 2);
  // Entries are two bytes at 0x400 plus the offset; the second byte is returned.
  return std::atomic_ref<uint8_t>(low_memory[0x400 + last + 1]).load(std::memory_order_relaxed);
}

// The port's value, or -1 for a port that does not exist.
int32_t read_port(int64_t port) {
  if (port == VIDEO_STATUS_PORT) return in_retrace.load(std::memory_order_relaxed) != 0 ? RETRACE_BITS : 0;
  if (port == KEYBOARD_DATA_PORT) return last_scan_code();
  return -1;
}
}  // namespace

int32_t port_in(int64_t port) {
  if (error_pending()) return 0;
  int32_t value = read_port(port);
  if (value < 0) {
    raise_error(ERR_ILLEGAL_CALL);
    return 0;
  }
  return value;
}

void port_out(int64_t, int64_t) {
  if (error_pending()) return;
  raise_error(ERR_ILLEGAL_CALL);
}

void port_wait(int64_t port, int64_t and_mask, int64_t xor_mask, bool xor_given) {
  if (error_pending()) return;
  if (read_port(port) < 0) {
    raise_error(ERR_ILLEGAL_CALL);
    return;
  }
  if (!xor_given) xor_mask = 0;
  while (((read_port(port) ^ xor_mask) & and_mask) == 0) {
    // read_port gives at most 255 here, so an and_mask with no low bits could never change the
    // test and the loop would not end; it returns instead, as it does on a stop request.
    if (stop_requested.load(std::memory_order_relaxed) != 0 || (and_mask & 0xFF) == 0) return;
    platform_sleep_ms(1);
  }
}

}  // namespace basicrt::internal
