/*
 * Ring buffers with one writer, the main thread, which stores at the write index and publishes it
 * with release; the program thread takes entries by compare-exchange on the read index. One slot
 * always stays free, so read == write means empty and a queue holds at most size - 1 entries. When
 * a queue is full, the writer moves the read index on itself, dropping the oldest entry.
 */
#include "runtime/devices/key_queues.h"

namespace basicrt::internal {

WideKey wide_key_queue[WIDE_QUEUE_SIZE];
std::atomic<uint32_t> wide_write{0};
std::atomic<uint32_t> wide_read{0};
uint8_t scan_queue[SCAN_QUEUE_SIZE];
std::atomic<uint32_t> scan_write{0};
std::atomic<uint32_t> scan_read{0};

namespace {

// The writer drops the oldest entry by moving the read index on itself; a
// compare-exchange keeps a reader that takes the same entry at that moment
// from being overtaken twice.
void make_room(std::atomic<uint32_t>& read, uint32_t write, uint32_t size) {
  uint32_t r = read.load(std::memory_order_acquire);
  // Loops only while the queue is still full. If the reader takes the oldest entry first, r
  // changes, the loop ends and nothing is dropped.
  while ((write + 1) % size == r) {
    if (read.compare_exchange_weak(r, (r + 1) % size, std::memory_order_acq_rel)) break;
  }
}

// Starts at -1 so the first value, even 0, is queued; key_queues_reset restores it.
int32_t last_scan_queued = -1;

}  // namespace

void wide_queue_put(int32_t code, int32_t keypad) {
  uint32_t w = wide_write.load(std::memory_order_relaxed);
  make_room(wide_read, w, WIDE_QUEUE_SIZE);
  wide_key_queue[w] = WideKey{code, keypad};
  wide_write.store((w + 1) % WIDE_QUEUE_SIZE, std::memory_order_release);
}

void scan_queue_put(uint8_t value) {
  // Compared with the last value ever queued, not the queue contents, so two presses of one key in
  // a row queue its scan once.
  if (last_scan_queued == value) return;
  last_scan_queued = value;
  uint32_t w = scan_write.load(std::memory_order_relaxed);
  make_room(scan_read, w, SCAN_QUEUE_SIZE);
  scan_queue[w] = value;
  scan_write.store((w + 1) % SCAN_QUEUE_SIZE, std::memory_order_release);
}

bool wide_queue_take(WideKey* key) {
  uint32_t r = wide_read.load(std::memory_order_acquire);
  for (;;) {
    if (r == wide_write.load(std::memory_order_acquire)) return false;
    // The entry is copied before claiming it; if the compare-exchange fails, r is reloaded and the
    // copy is taken again.
    WideKey copy = wide_key_queue[r];
    if (wide_read.compare_exchange_weak(r, (r + 1) % WIDE_QUEUE_SIZE, std::memory_order_acq_rel)) {
      *key = copy;
      return true;
    }
  }
}

int32_t scan_queue_take() {
  uint32_t r = scan_read.load(std::memory_order_acquire);
  for (;;) {
    if (r == scan_write.load(std::memory_order_acquire)) return -1;
    uint8_t value = scan_queue[r];
    if (scan_read.compare_exchange_weak(r, (r + 1) % SCAN_QUEUE_SIZE, std::memory_order_acq_rel))
      return value;
  }
}

void key_queues_reset() {
  wide_write.store(0);
  wide_read.store(0);
  scan_write.store(0);
  scan_read.store(0);
  last_scan_queued = -1;
}

}  // namespace basicrt::internal
