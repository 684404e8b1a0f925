// The frame reader of the streams with the put-back, over arbitrary bytes
// and an arbitrary order of arrivals, reads and statement ends. Each input is
// a list of operations; the first byte of each says which:
//   0-127     the next (byte % 64) bytes arrive
//   128-191   a read of the current statement takes a message
//   192-223   the statement fails: its messages go back in front
//   224-255   the statement succeeds: its messages are gone
// A model keeps the unread bytes as a plain string. Aborts when a payload
// differs from the model's own decoding, when a put-back does not restore
// the bytes as they were before the statement, or when the buffer holds
// more than the bound allows.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/net/message_reader.h"

using namespace basicrt::internal;

namespace {
constexpr size_t BOUND = 4096;

// The model's decoding: the payload of the whole message at the front of
// `bytes` and the bytes it takes, or false.
bool decode(const std::string& bytes, std::string* payload, size_t* taken) {
  size_t at = 0;
  payload->clear();
  for (;;) {
    if (at >= bytes.size()) return false;
    auto header = static_cast<uint8_t>(bytes[at]);
    if ((header & 0x78) != 0) return false;
    unsigned cls = header & 7;
    size_t n = cls == 5 ? 1 : cls == 6 ? 2 : cls == 7 ? 4 : 0;
    if (at + 1 + n > bytes.size()) return false;
    uint64_t length = cls < 5 ? cls : 0;
    for (size_t i = 0; i < n; ++i) length |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[at + 1 + i])) << (8 * i);
    if (at + 1 + n + length > bytes.size()) return false;
    payload->append(bytes, at + 1 + n, static_cast<size_t>(length));
    at += 1 + n + static_cast<size_t>(length);
    if ((header & 0x80) == 0) break;
  }
  *taken = at;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReceiveBuffer buffer;
  std::string joined;
  std::string unread;            // the model
  std::string statement_start;   // unread bytes before the statement's first read
  bool in_statement = false;
  bool failed = false;
  size_t i = 0;
  while (i < size) {
    uint8_t op = data[i++];
    if (op < 128) {
      size_t n = std::min<size_t>(op % 64, size - i);
      n = std::min(n, BOUND - std::min(BOUND, receive_waiting(buffer)));  // the pump stops at the bound
      uint8_t* at = receive_space(buffer, n);
      for (size_t k = 0; k < n; ++k) at[k] = data[i + k];
      receive_commit(buffer, n);
      if (in_statement) statement_start.append(reinterpret_cast<const char*>(data + i), n);
      unread.append(reinterpret_cast<const char*>(data + i), n);
      i += n;
    } else if (op < 192) {
      if (!in_statement) {
        statement_start = unread;
        in_statement = true;
      }
      if (failed) continue;
      const uint8_t* payload = nullptr;
      size_t length = 0;
      FrameScan scan = take_message(buffer, BOUND, joined, &payload, &length);
      std::string expected;
      size_t taken = 0;
      bool whole = decode(unread, &expected, &taken) && taken <= BOUND;
      check((scan == FRAME_COMPLETE) == whole);
      if (scan != FRAME_COMPLETE) {
        failed = true;
        continue;
      }
      check(std::string(reinterpret_cast<const char*>(payload), length) == expected);
      unread.erase(0, taken);
    } else {
      if (in_statement && (op < 224 || failed)) {
        receive_put_back(buffer);
        unread = statement_start;
      } else {
        receive_release_held(buffer);
      }
      in_statement = false;
      failed = false;
    }
    check(receive_waiting(buffer) == unread.size());
    check(unread.empty() || std::string(reinterpret_cast<const char*>(receive_front(buffer)), unread.size()) == unread);
    check(receive_waiting(buffer) <= BOUND);
  }
  return 0;
}
