// Whole messages taken from the front of a receive buffer: the frame reader
// that INPUT # and LINE INPUT # on a stream use.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/net/frame_format.h"
#include "runtime/net/receive_buffer.h"

namespace basicrt::internal {

// Takes the message at the front of the buffer if it is whole (FRAME_COMPLETE)
// and holds its bytes for a put-back. Its payload is then at *payload,
// *length bytes: inside the buffer for a single frame, else joined into
// `joined`; valid until the buffer or `joined` next changes. Any other result
// takes nothing.
FrameScan take_message(ReceiveBuffer& b, size_t bound, std::string& joined, const uint8_t** payload, size_t* length);

}  // namespace basicrt::internal
