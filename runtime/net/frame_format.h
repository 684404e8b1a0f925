// The framing of messages on a TCP/IP stream (see docs/tcp-framing.md).
//
// A message is one frame or several. A frame is a header byte, 0, 1, 2 or 4
// length bytes (little-endian) and the payload. Header bits 0-2: the length
// class (0-4: the length itself, no length bytes; 5: one length byte; 6: two;
// 7: four); bits 3-6: zero; bit 7: more frames of this message follow.
#pragma once
#include <cstddef>
#include <cstdint>

namespace basicrt::internal {

// The most bytes one stream keeps received and unread. A message that cannot
// fit in it (its frames announce more, or the buffer is full without a whole
// message) marks the stream disconnected.
constexpr size_t TCP_BUFFER_BOUND = size_t{16} << 20;
constexpr int32_t FRAME_HEADER_MAX = 5;

// Writes the header (and length bytes) of a frame with `length` payload bytes
// into out; returns how many bytes it wrote. Lengths above 2^32-1 are the
// caller's to split.
int32_t frame_header(uint32_t length, bool more, uint8_t out[FRAME_HEADER_MAX]);

enum FrameScan {
  FRAME_COMPLETE,    // a whole message is at the front
  FRAME_INCOMPLETE,  // more bytes are needed
  FRAME_BAD,         // a header with any of bits 3-6 set
  FRAME_TOO_LONG,    // the message would end beyond `bound`
};

// Looks at the message at the front of bytes[0, count). For FRAME_COMPLETE,
// *end is the number of bytes its frames take, *payload the number of payload
// bytes and *frames the number of frames. Lengths are computed in 64 bits.
FrameScan frame_scan_message(const uint8_t* bytes, size_t count, size_t bound, size_t* end, size_t* payload,
                             size_t* frames);
// The payload of a single-frame message: where it starts within its bytes.
size_t frame_payload_offset(const uint8_t* bytes);
// Copies the payloads of the complete message in bytes[0, end) to out.
void frame_copy_payload(const uint8_t* bytes, size_t end, uint8_t* out);

}  // namespace basicrt::internal
