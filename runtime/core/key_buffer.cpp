#include "runtime/core/key_buffer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "runtime/core/frame_state.h"
#include "runtime/core/upper_services.h"

namespace basicrt::internal {

namespace {

std::atomic_ref<uint8_t> byte_at(uint32_t offset) { return std::atomic_ref<uint8_t>(low_memory[offset]); }

uint8_t next_position(uint8_t position) {
  return position >= KEY_BUFFER_LAST ? KEY_BUFFER_FIRST : static_cast<uint8_t>(position + 2);
}

// A head or tail byte that is not one of the even values 30 to 60 (a program
// may POKE anything there) is read as 30.
uint8_t sane(uint8_t position) {
  return position < KEY_BUFFER_FIRST || position > KEY_BUFFER_LAST || (position & 1) ? KEY_BUFFER_FIRST
                                                                                      : position;
}

// Wakes a program thread waiting for a key.
std::mutex key_wait_mutex;
std::condition_variable key_arrived;

}  // namespace

std::atomic<uint32_t> program_wait_word{0};

void program_wait_begin() {
  write_out_service();
  uint32_t word = program_wait_word.load(std::memory_order_relaxed);
  // Release: what the program drew before the wait is visible to a display
  // routine that reads the word with acquire.
  program_wait_word.store(word | 1, std::memory_order_release);
}

void program_wait_end() {
  uint32_t word = program_wait_word.load(std::memory_order_relaxed);
  if (word & 1) program_wait_word.store((word | 1) + 1, std::memory_order_release);
}

bool key_buffer_put(uint8_t character, uint8_t scan) {
  if (low_memory == nullptr) return false;
  uint8_t tail = sane(byte_at(KEY_BUFFER_TAIL).load(std::memory_order_relaxed));
  uint8_t head = sane(byte_at(KEY_BUFFER_HEAD).load(std::memory_order_acquire));
  uint8_t next = next_position(tail);
  if (next == head) return false;
  low_memory[0x400 + tail] = character;
  low_memory[0x400 + tail + 1] = scan;
  byte_at(KEY_BUFFER_TAIL).store(next, std::memory_order_release);
  // Taking the lock orders the new tail before a waiter's check, so the
  // notification cannot fall between its check and its wait.
  { std::lock_guard<std::mutex> hold(key_wait_mutex); }
  key_arrived.notify_all();
  return true;
}

void key_buffer_wait(uint32_t ms) {
  std::unique_lock<std::mutex> hold(key_wait_mutex);
  key_arrived.wait_for(hold, std::chrono::milliseconds(ms), [] { return key_buffer_count() > 0; });
}

void key_buffer_wake() {
  { std::lock_guard<std::mutex> hold(key_wait_mutex); }
  key_arrived.notify_all();
}

bool key_buffer_take(uint8_t* character, uint8_t* scan) {
  if (low_memory == nullptr) return false;
  uint8_t head = sane(byte_at(KEY_BUFFER_HEAD).load(std::memory_order_relaxed));
  uint8_t tail = sane(byte_at(KEY_BUFFER_TAIL).load(std::memory_order_acquire));
  if (head == tail) return false;
  *character = low_memory[0x400 + head];
  *scan = low_memory[0x400 + head + 1];
  byte_at(KEY_BUFFER_HEAD).store(next_position(head), std::memory_order_release);
  return true;
}

int32_t key_buffer_count() {
  if (low_memory == nullptr) return 0;
  int32_t head = sane(byte_at(KEY_BUFFER_HEAD).load(std::memory_order_acquire));
  int32_t tail = sane(byte_at(KEY_BUFFER_TAIL).load(std::memory_order_acquire));
  return ((tail - head + 32) % 32) / 2;
}

void key_buffer_reset() {
  if (low_memory == nullptr) return;
  byte_at(KEY_BUFFER_HEAD).store(KEY_BUFFER_FIRST, std::memory_order_relaxed);
  byte_at(KEY_BUFFER_TAIL).store(KEY_BUFFER_FIRST, std::memory_order_relaxed);
  low_memory[KEY_BUFFER_HEAD + 1] = 0;
  low_memory[KEY_BUFFER_TAIL + 1] = 0;
}

}  // namespace basicrt::internal
