// The file statements on TCP/IP streams: PRINT # sends a frame, INPUT # and
// LINE INPUT # read whole messages (put back in front when a later read of
// the same statement finds nothing), PUT # and GET # move raw bytes, EOF
// tells how the last read went, CLOSE releases the stream.
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/files/field_reader.h"
#include "runtime/files/net_streams.h"
#include "runtime/net/frame_format.h"
#include "runtime/net/message_reader.h"
#include "runtime/net/tcp_table.h"

namespace basicrt::internal {

namespace {
// One frame on its way out (a short one, sent in one piece), and a message
// of several frames on its way in; both kept and reused.
constexpr uint32_t OUTGOING_COPY_LIMIT = 65536;
std::vector<uint8_t> outgoing;
std::string joined;

TcpConnection* stream_of(int32_t handle) {
  int32_t slot = tcp_stream_slot(handle);
  return slot < 0 ? nullptr : &tcp_connections[static_cast<size_t>(slot)];
}

// The next whole message of the stream, held for a put-back until the end of
// the statement. False, with the read state 2, when none is there; a header
// that breaks the framing or a message that cannot fit the bound marks the
// stream disconnected. The payload stays valid until the stream is next read.
bool next_message(TcpConnection& c, const uint8_t** payload, size_t* length) {
  if (c.read_state == READ_FAILED) return false;
  // A whole message at hand is read without asking the socket first: the
  // program sees the same, with one poll per batch of messages instead of
  // one per message.
  // Messages the statement holds already take their part of the bound.
  size_t bound = TCP_BUFFER_BOUND - c.buffer.held;
  FrameScan scan = take_message(c.buffer, bound, joined, payload, length);
  if (scan == FRAME_INCOMPLETE) {
    tcp_pump(c);
    scan = take_message(c.buffer, bound, joined, payload, length);
  }
  if (scan == FRAME_BAD || scan == FRAME_TOO_LONG) tcp_mark_disconnected(c, true);
  if (scan != FRAME_COMPLETE) {
    c.read_state = READ_FAILED;
    return false;
  }
  c.read_state = READ_OK;
  return true;
}

// A message with nothing but these characters holds an empty field.
bool blank(const uint8_t* bytes, size_t length, bool tabs) {
  for (size_t i = 0; i < length; ++i) {
    if (bytes[i] != ' ' && !(tabs && bytes[i] == '\t')) return false;
  }
  return true;
}

void tcp_print(int32_t handle, BasicString* text, bool extra_space, bool tab, bool newline) {
  TcpConnection* c = stream_of(handle);
  if (c == nullptr || c->disconnected) return;
  if (text->length == 0 && !newline) return;
  auto length = static_cast<uint32_t>(text->length) + (extra_space ? 1u : 0u);
  uint8_t header[FRAME_HEADER_MAX];
  int32_t head = frame_header(length, !newline && !tab, header);
  if (length > OUTGOING_COPY_LIMIT) {
    // A long text goes out from where it lies: no copy of it is made.
    tcp_send(*c, header, static_cast<size_t>(head));
    tcp_send(*c, text->data, static_cast<size_t>(text->length));
    if (extra_space) tcp_send(*c, reinterpret_cast<const uint8_t*>(" "), 1);
    return;
  }
  outgoing.resize(static_cast<size_t>(head) + length);
  std::memcpy(outgoing.data(), header, static_cast<size_t>(head));
  if (text->length > 0) std::memcpy(outgoing.data() + head, text->data, static_cast<size_t>(text->length));
  if (extra_space) outgoing.back() = ' ';
  tcp_send(*c, outgoing.data(), outgoing.size());
}

// The next message of the stream as the field of an INPUT # item.
enum MessageField {
  MESSAGE_NONE,   // no message: the variable keeps its value
  MESSAGE_BLANK,  // only blanks (spaces, and tabs where `tabs`): an empty field
  MESSAGE_FIELD,  // *memory covers the message
};
MessageField input_message(int32_t handle, bool tabs, MemoryFieldSource* memory) {
  TcpConnection* c = stream_of(handle);
  const uint8_t* payload = nullptr;
  size_t length = 0;
  if (c == nullptr || !next_message(*c, &payload, &length)) return MESSAGE_NONE;
  if (blank(payload, length, tabs)) return MESSAGE_BLANK;
  *memory = MemoryFieldSource{payload, length, 0};
  return MESSAGE_FIELD;
}

long double tcp_input_number(int32_t handle, int32_t type_code, long double keep) {
  MemoryFieldSource memory{};
  MessageField got = input_message(handle, false, &memory);
  if (got != MESSAGE_FIELD) return got == MESSAGE_NONE ? keep : 0;
  long double value = 0;
  field_read_number(memory_field_source(&memory), type_code, &value);
  return value;
}

int64_t tcp_input_int64(int32_t handle, int64_t keep) {
  MemoryFieldSource memory{};
  MessageField got = input_message(handle, false, &memory);
  if (got != MESSAGE_FIELD) return got == MESSAGE_NONE ? keep : 0;
  int64_t value = 0;
  return field_read_int64(memory_field_source(&memory), &value) ? value : 0;
}

uint64_t tcp_input_uint64(int32_t handle, uint64_t keep) {
  MemoryFieldSource memory{};
  MessageField got = input_message(handle, false, &memory);
  if (got != MESSAGE_FIELD) return got == MESSAGE_NONE ? keep : 0;
  uint64_t value = 0;
  return field_read_uint64(memory_field_source(&memory), &value) ? value : 0;
}

void tcp_input_string(int32_t handle, BasicString* variable) {
  MemoryFieldSource memory{};
  MessageField got = input_message(handle, true, &memory);
  if (got == MESSAGE_BLANK) string_assign(variable, empty_string);
  if (got == MESSAGE_FIELD) field_read_string(memory_field_source(&memory), variable);
}

// The variable takes the bytes through a descriptor of its own over them.
void assign_bytes(BasicString* variable, const uint8_t* bytes, size_t length) {
  BasicString source{};
  source.borrowed = 1;
  source.data = const_cast<uint8_t*>(bytes);
  source.length = static_cast<int32_t>(length);
  string_assign(variable, length == 0 ? empty_string : &source);
}

void tcp_line_input(int32_t handle, BasicString* variable) {
  TcpConnection* c = stream_of(handle);
  if (c == nullptr) return;
  const uint8_t* payload = nullptr;
  size_t length = 0;
  if (!next_message(*c, &payload, &length)) {
    string_assign(variable, empty_string);
    return;
  }
  assign_bytes(variable, payload, length);
}

void tcp_input_end(int32_t handle) {
  auto slot = static_cast<size_t>(~handle);
  if (handle >= 0 || slot >= tcp_kinds.size() || tcp_kinds[slot] < TCP_HOST || tcp_kinds[slot] > TCP_CONNECTION) return;
  TcpConnection& c = tcp_connections[slot];
  if (c.read_state == READ_FAILED) {
    c.read_state = READ_MISSED;
    receive_put_back(c.buffer);
  } else {
    receive_release_held(c.buffer);
  }
}

void tcp_get_bytes(int32_t handle, ByteSpan bytes) {
  TcpConnection* c = stream_of(handle);
  if (c == nullptr) return;
  tcp_pump(*c);
  auto size = static_cast<size_t>(bytes.length);
  if (receive_waiting(c->buffer) < size) {
    c->read_state = READ_MISSED;
    return;
  }
  if (size > 0) std::memcpy(bytes.data, receive_front(c->buffer), size);
  receive_consume(c->buffer, size, false);
  c->read_state = READ_OK;
}

void tcp_get_string(int32_t handle, BasicString* variable) {
  TcpConnection* c = stream_of(handle);
  if (c == nullptr) return;
  if (variable->fixed) {
    tcp_get_bytes(handle, ByteSpan{variable->data, variable->length});
    return;
  }
  tcp_pump(*c);
  size_t n = receive_waiting(c->buffer);
  assign_bytes(variable, receive_front(c->buffer), n);
  if (error_pending()) return;
  receive_consume(c->buffer, n, false);
  c->read_state = READ_OK;
}

void tcp_put_bytes(int32_t handle, ByteSpan bytes) {
  TcpConnection* c = stream_of(handle);
  if (c != nullptr && bytes.length > 0) tcp_send(*c, static_cast<const uint8_t*>(bytes.data), static_cast<size_t>(bytes.length));
}

void tcp_put_string(int32_t handle, BasicString* text) {
  TcpConnection* c = stream_of(handle);
  if (c != nullptr && text->length > 0) tcp_send(*c, text->data, static_cast<size_t>(text->length));
}

int32_t tcp_eof(int32_t handle) {
  TcpConnection* c = stream_of(handle);
  return c != nullptr && c->read_state != READ_OK ? -1 : 0;
}

const NetStreamCalls TCP_STATEMENTS = {
    tcp_print,      tcp_input_number, tcp_input_int64, tcp_input_uint64, tcp_input_string,
    tcp_line_input, tcp_input_end,    tcp_get_bytes,   tcp_put_bytes,    tcp_get_string,
    tcp_put_string, tcp_eof,          tcp_close,       tcp_close_all,
};
}  // namespace

void tcp_install_statements() { net_stream_calls = &TCP_STATEMENTS; }

}  // namespace basicrt::internal
