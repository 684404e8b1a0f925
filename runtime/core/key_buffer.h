// The emulated BIOS keyboard buffer in the low-memory image: head and tail
// bytes at 0x41A and 0x41C (offsets from 0x400, even values 30 to 60) and
// 16 two-byte entries (character, scan code) from 0x41E. It holds at most
// 15 keys. The main thread writes at the tail, the program thread reads at
// the head; each moves only its own byte.
#pragma once
#include <atomic>
#include <cstdint>

namespace basicrt::internal {

constexpr uint32_t KEY_BUFFER_HEAD = 0x41A;
constexpr uint32_t KEY_BUFFER_TAIL = 0x41C;
constexpr uint8_t KEY_BUFFER_FIRST = 30;
constexpr uint8_t KEY_BUFFER_LAST = 60;

// Keyboard status bytes.
constexpr uint32_t KEYBOARD_FLAGS_1 = 0x417;
constexpr uint32_t KEYBOARD_FLAGS_2 = 0x418;
constexpr uint32_t KEYBOARD_FLAGS_3 = 0x496;

// Main thread: appends a key; false (the key is dropped) when the buffer is full.
bool key_buffer_put(uint8_t character, uint8_t scan);
// Program thread: takes the key at the head; false when the buffer is empty.
bool key_buffer_take(uint8_t* character, uint8_t* scan);
// Program thread: returns when a key waits in the buffer or after ms
// milliseconds, whichever comes first. A key put meanwhile wakes it at once,
// so a statement waiting for a key sees it as soon as the main thread has
// translated it, without polling often.
void key_buffer_wait(uint32_t ms);
// Wakes a waiting program thread without a key (the shutdown has begun).
void key_buffer_wake();
// Number of keys waiting.
int32_t key_buffer_count();
// Empties the buffer (head = tail = 30); for start-up and tests.
void key_buffer_reset();

// Statements that wait for a key or for time (INPUT$, SLEEP, the closing
// prompt) mark the stretch in which the program thread draws nothing, so that
// the display can leave an unchanged true-colour screen alone. The word holds
// a generation times 2, plus 1 while such a stretch lasts; the generation
// grows when a stretch ends. Code that draws inside a marked stretch must end
// it first.
extern std::atomic<uint32_t> program_wait_word;
void program_wait_begin();
void program_wait_end();

}  // namespace basicrt::internal
