// Frame headers written and messages found in received bytes.
#include "runtime/net/frame_format.h"

#include <cstring>

namespace basicrt::internal {

namespace {
constexpr uint8_t MORE_BIT = 0x80;
constexpr uint8_t RESERVED_BITS = 0x78;
constexpr uint8_t CLASS_BITS = 0x07;

// Number of length bytes after a header of this class.
size_t length_bytes(uint8_t length_class) {
  switch (length_class) {
    case 5: return 1;
    case 6: return 2;
    case 7: return 4;
    default: return 0;
  }
}

// The payload length of the frame whose header is at bytes[0]; its length
// bytes must be present.
uint64_t payload_length(const uint8_t* bytes) {
  uint8_t length_class = bytes[0] & CLASS_BITS;
  size_t n = length_bytes(length_class);
  // Classes 0 to 4 carry the length in the header itself.
  if (n == 0) return length_class;
  uint64_t length = 0;
  // The length bytes are little-endian: class 6 with bytes 0x34 0x12 gives 0x1234.
  for (size_t i = 0; i < n; ++i) length |= static_cast<uint64_t>(bytes[1 + i]) << (8 * i);
  return length;
}
}  // namespace

int32_t frame_header(uint32_t length, bool more, uint8_t out[FRAME_HEADER_MAX]) {
  uint8_t flag = more ? MORE_BIT : 0;
  // Lengths 0 to 4 fit in the header. A length of 300 needs two bytes: class 6, then 0x2C and
  // 0x01.
  if (length < 5) {
    out[0] = static_cast<uint8_t>(length) | flag;
    return 1;
  }
  int32_t n = length < 256 ? 1 : length < 65536 ? 2 : 4;
  out[0] = static_cast<uint8_t>(n == 1 ? 5 : n == 2 ? 6 : 7) | flag;
  for (int32_t i = 0; i < n; ++i) out[1 + i] = static_cast<uint8_t>(length >> (8 * i));
  return 1 + n;
}

FrameScan frame_scan_message(const uint8_t* bytes, size_t count, size_t bound, size_t* end, size_t* payload,
                             size_t* frames) {
  uint64_t at = 0;
  uint64_t total = 0;
  size_t n = 0;
  for (;;) {
    // Running out of bytes counts as too long only once the bound is reached, so a buffer filled
    // without a whole message is given up.
    if (at >= count) return at >= bound ? FRAME_TOO_LONG : FRAME_INCOMPLETE;
    uint8_t header = bytes[at];
    if ((header & RESERVED_BITS) != 0) return FRAME_BAD;
    uint64_t head = 1 + length_bytes(header & CLASS_BITS);
    if (at + head > count) return at + head > bound ? FRAME_TOO_LONG : FRAME_INCOMPLETE;
    uint64_t length = payload_length(bytes + at);
    uint64_t frame_end = at + head + length;  // at most 2^33: no overflow
    if (frame_end > bound) return FRAME_TOO_LONG;
    if (frame_end > count) return FRAME_INCOMPLETE;
    at = frame_end;
    total += length;
    ++n;
    // A header without bit 7 ends the message.
    if ((header & MORE_BIT) == 0) break;
  }
  *end = static_cast<size_t>(at);
  *payload = static_cast<size_t>(total);
  *frames = n;
  return FRAME_COMPLETE;
}

size_t frame_payload_offset(const uint8_t* bytes) { return 1 + length_bytes(bytes[0] & CLASS_BITS); }

// end must come from a FRAME_COMPLETE scan, because the headers are not checked again here.
void frame_copy_payload(const uint8_t* bytes, size_t end, uint8_t* out) {
  size_t at = 0;
  while (at < end) {
    size_t head = frame_payload_offset(bytes + at);
    auto length = static_cast<size_t>(payload_length(bytes + at));
    if (length > 0) std::memcpy(out, bytes + at + head, length);
    out += length;
    at += head + length;
  }
}

}  // namespace basicrt::internal
