// The two raw key queues that the main thread fills for programs: the wide
// key queue (codes of presses, negated codes of releases, with a keypad flag)
// and the scan-code queue of the emulated keyboard port 0x60. When a queue is
// full the oldest entry is dropped.
#pragma once
#include <atomic>
#include <cstdint>

namespace basicrt::internal {

struct WideKey {
  int32_t code;    // press: the code; release: its negation
  int32_t keypad;  // 1 for a key of the numeric keypad
};

constexpr uint32_t WIDE_QUEUE_SIZE = 8192;
extern WideKey wide_key_queue[WIDE_QUEUE_SIZE];
extern std::atomic<uint32_t> wide_write;
extern std::atomic<uint32_t> wide_read;

constexpr uint32_t SCAN_QUEUE_SIZE = 256;
extern uint8_t scan_queue[SCAN_QUEUE_SIZE];
extern std::atomic<uint32_t> scan_write;
extern std::atomic<uint32_t> scan_read;

// Main thread.
void wide_queue_put(int32_t code, int32_t keypad);
// A value equal to the last one queued is not queued again.
void scan_queue_put(uint8_t value);

// Program thread: the oldest entry, false (or -1) when empty.
bool wide_queue_take(WideKey* key);
int32_t scan_queue_take();

// Empties both queues; for start-up and tests.
void key_queues_reset();

}  // namespace basicrt::internal
