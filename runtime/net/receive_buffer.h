// The bytes a TCP/IP stream has received and not yet read, with the messages
// that the current input statement has taken held just before them, so that a
// statement that fails can put them back in front, in order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace basicrt::internal {

struct ReceiveBuffer {
  std::vector<uint8_t> bytes;  // storage; its size is the capacity
  size_t start = 0;            // first unread byte
  size_t fill = 0;             // end of the received bytes
  size_t held = 0;             // bytes before `start` taken by the current statement
};

// Unread bytes and where they begin.
inline size_t receive_waiting(const ReceiveBuffer& b) { return b.fill - b.start; }
inline const uint8_t* receive_front(const ReceiveBuffer& b) { return b.bytes.data() + b.start; }
// Room for `count` more bytes after the unread ones (held bytes are kept);
// returns where they go. Commit what was written with receive_commit.
uint8_t* receive_space(ReceiveBuffer& b, size_t count);
inline void receive_commit(ReceiveBuffer& b, size_t count) { b.fill += count; }
// Takes `count` unread bytes: held for a put-back, or dropped.
void receive_consume(ReceiveBuffer& b, size_t count, bool hold);
// Puts the held bytes back in front of the unread ones.
void receive_put_back(ReceiveBuffer& b);
// Forgets the held bytes (the statement succeeded).
inline void receive_release_held(ReceiveBuffer& b) { b.held = 0; }
// Empties the buffer and frees its storage.
void receive_clear(ReceiveBuffer& b);

}  // namespace basicrt::internal
