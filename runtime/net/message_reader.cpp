// The frame reader over a receive buffer.
#include "runtime/net/message_reader.h"

namespace basicrt::internal {

// A single-frame payload is returned in place with no copy; several frames are joined because
// headers split their payloads. The message is consumed with hold set, so a failed statement can
// restore it with receive_put_back.
FrameScan take_message(ReceiveBuffer& b, size_t bound, std::string& joined, const uint8_t** payload, size_t* length) {
  size_t waiting = receive_waiting(b);
  if (waiting == 0) return FRAME_INCOMPLETE;
  const uint8_t* front = receive_front(b);
  size_t end = 0;
  size_t frames = 0;
  FrameScan scan = frame_scan_message(front, waiting, bound, &end, length, &frames);
  if (scan != FRAME_COMPLETE) return scan;
  if (frames == 1) {
    *payload = front + frame_payload_offset(front);
  } else {
    joined.resize(*length);
    frame_copy_payload(front, end, reinterpret_cast<uint8_t*>(joined.data()));
    *payload = reinterpret_cast<const uint8_t*>(joined.data());
  }
  receive_consume(b, end, true);
  return FRAME_COMPLETE;
}

}  // namespace basicrt::internal
