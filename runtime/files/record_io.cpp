// Record and byte transfers between variables and RANDOM or BINARY files.
#include "runtime/files/record_io.h"

#include <cstring>
#include <vector>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/files/device_layer.h"
#include "runtime/files/field_buffer.h"
#include "runtime/files/file_statements.h"
#include "runtime/files/net_streams.h"
#include "runtime/files/stream_table.h"

namespace basicrt::internal {

namespace {
// BASIC error numbers raised by the GET and PUT statements here.
constexpr int32_t ERR_BAD_FILE_NUMBER = 52;
constexpr int32_t ERR_BAD_FILE_MODE = 54;
constexpr int32_t ERR_BAD_RECORD_LENGTH = 59;
constexpr int32_t ERR_BAD_RECORD_NUMBER = 63;
constexpr int32_t ERR_ACCESS = 75;
// Strings of up to 32767 bytes get a 2-byte length prefix; longer ones get 8 bytes, flagged by the
// top bit of the first two.
constexpr int64_t SHORT_PREFIX_LIMIT = 32767;

// One record of a string transfer; it grows to the longest record used and
// is kept, so transfers take no memory of their own.
std::vector<uint8_t> scratch;

StreamRecord& record(int32_t stream) { return stream_table[static_cast<size_t>(stream)]; }

// Negative numbers with no net layer installed raise 52. A true result tells the caller to do
// nothing more.
bool net_missing() {
  if (net_stream_calls != nullptr) return false;
  raise_error(ERR_BAD_FILE_NUMBER);
  return true;
}

// The stream for a transfer, checked for its mode and access; -1 after an error.
int32_t transfer_stream(int32_t number, bool writing, bool random_only) {
  int32_t stream = open_stream_of(number);
  if (stream < 0) return -1;
  const StreamRecord& s = record(stream);
  // The mode is checked before the access, so a file in the wrong mode gives 54 even if it also
  // lacks the access.
  bool mode_ok = s.mode == MODE_RANDOM || (!random_only && s.mode == MODE_BINARY);
  if (!mode_ok) {
    raise_error(ERR_BAD_FILE_MODE);
    return -1;
  }
  if (writing ? !s.can_write : !s.can_read) {
    raise_error(ERR_ACCESS);
    return -1;
  }
  return stream;
}

// The first byte of a transfer: the record or byte asked for, or the current
// position; false (error 63 raised) for a position below 1 or one whose
// record would end beyond the largest offset.
bool transfer_start(const StreamRecord& s, int64_t position, bool given, int64_t* start) {
  if (!given) {
    *start = static_cast<int64_t>(s.position);
    return true;
  }
  // Example: RANDOM with LEN=128 and position 3 starts at byte 256, while BINARY position 3 starts
  // at byte 2.
  if (position < 1) {
    raise_error(ERR_BAD_RECORD_NUMBER);
    return false;
  }
  if (s.mode != MODE_RANDOM) {
    *start = position - 1;
    return true;
  }
  // If position-1 ≤ (INT64_MAX-L)/L, then the start plus one record length L stays within
  // INT64_MAX.
  if (position - 1 > (INT64_MAX - s.record_length) / s.record_length) {
    raise_error(ERR_BAD_RECORD_NUMBER);
    return false;
  }
  *start = (position - 1) * s.record_length;
  return true;
}

// The start of a transfer: the stream checked (transfer_stream), a RANDOM
// record at least `length` bytes long (error 59; a negative length checks
// nothing), and the first byte (transfer_start). False after an error.
bool begin_transfer(int32_t number, bool writing, bool random_only, int64_t length, int64_t position, bool given,
                    int32_t* stream, int64_t* start) {
  *stream = transfer_stream(number, writing, random_only);
  if (*stream < 0) return false;
  const StreamRecord& s = record(*stream);
  // For example, an 8-byte variable in a record of LEN=4 gives 59. Whole-record transfers pass -1
  // and skip this check.
  if (s.mode == MODE_RANDOM && length > s.record_length) {
    raise_error(ERR_BAD_RECORD_LENGTH);
    return false;
  }
  return transfer_start(s, position, given, start);
}

// After a complete transfer shorter than its RANDOM record: on to the record's end.
void to_record_end(int32_t stream, int64_t start) {
  const StreamRecord& s = record(stream);
  // Moving to start + record length lets the next GET or PUT without a position take the next
  // record. A serial port has no position to move, and a failed seek raises 54.
  if (s.mode != MODE_RANDOM || stream_is_serial(s)) return;
  if (device_seek(stream, start + s.record_length) != 0) raise_error(ERR_BAD_FILE_MODE);
}

// The bytes of a transfer at its start (-1 for a serial port, which has no positions).
inline int64_t device_offset(int32_t stream, int64_t start) { return stream_is_serial(record(stream)) ? -1 : start; }

void put_bytes(int32_t stream, int64_t start, const uint8_t* data, int64_t count) {
  int32_t result = device_write(stream, device_offset(stream, start), data, count);
  if (result != 0) {
    raise_transfer_error(result);
    return;
  }
  // This runs only after a successful write. For BINARY files to_record_end returns at once, so
  // the comparison matters only for RANDOM.
  if (count < record(stream).record_length) to_record_end(stream, start);
}

// Reads into the buffer; true when every byte came.
bool get_bytes(int32_t stream, int64_t start, uint8_t* buffer, int64_t count) {
  int32_t result = device_read(stream, device_offset(stream, start), buffer, count);
  // Reaching the end of the file raises nothing here; the caller only skips the move to the
  // record's end.
  if (result == DEVICE_END_OF_FILE) return false;
  if (result != 0) {
    raise_transfer_error(result);
    return false;
  }
  return true;
}
}  // namespace

void file_get_bytes(int32_t number, int64_t position, ByteSpan bytes, bool position_given) {
  if (error_pending()) return;
  // A negative length is treated as 0 before any check, so it moves no bytes.
  if (bytes.length < 0) bytes.length = 0;
  if (number < 0) {
    if (!net_missing()) net_stream_calls->get_bytes(number, bytes);
    return;
  }
  int32_t stream = -1;
  int64_t start = 0;
  if (!begin_transfer(number, false, false, bytes.length, position, position_given, &stream, &start)) return;
  // The move to the record's end happens only when every byte came.
  if (get_bytes(stream, start, static_cast<uint8_t*>(bytes.data), bytes.length) &&
      bytes.length < record(stream).record_length)
    to_record_end(stream, start);
}

void file_put_bytes(int32_t number, int64_t position, ByteSpan bytes, bool position_given) {
  if (error_pending()) return;
  if (bytes.length < 0) bytes.length = 0;
  if (number < 0) {
    if (!net_missing()) net_stream_calls->put_bytes(number, bytes);
    return;
  }
  int32_t stream = -1;
  int64_t start = 0;
  if (!begin_transfer(number, true, false, bytes.length, position, position_given, &stream, &start)) return;
  put_bytes(stream, start, static_cast<const uint8_t*>(bytes.data), bytes.length);
}

void file_put_string(int32_t number, int64_t position, BasicString* text, bool position_given) {
  if (error_pending()) return;
  if (number < 0) {
    if (!net_missing()) net_stream_calls->put_string(number, text);
    return;
  }
  int32_t stream = transfer_stream(number, true, false);
  if (stream < 0) return;
  const StreamRecord& s = record(stream);
  int64_t start = 0;
  auto length = static_cast<int64_t>(text->length);
  // In BINARY the bytes are written at the position with no length prefix.
  if (s.mode == MODE_BINARY) {
    if (transfer_start(s, position, position_given, &start)) put_bytes(stream, start, text->data, length);
    return;
  }
  int64_t prefix = length <= SHORT_PREFIX_LIMIT ? 2 : 8;
  // Prefix and text must fit one record, and this check comes before the position is checked. For
  // example, a 127-byte string needs LEN=129 or more.
  if (prefix + length > s.record_length) {
    raise_error(ERR_BAD_RECORD_LENGTH);
    return;
  }
  if (!transfer_start(s, position, position_given, &start)) return;
  // `scratch` only grows, so it stays the size of the longest record used.
  if (scratch.size() < static_cast<size_t>(prefix + length)) scratch.resize(static_cast<size_t>(prefix + length));
  if (prefix == 2) {
    scratch[0] = static_cast<uint8_t>(length);
    scratch[1] = static_cast<uint8_t>(length >> 8);
  } else {
    // For example, length 40000: the low word is (40000 & 32767) | 32768 = 0x9C40, written as 0x40
    // 0x9C. The six high bytes hold 40000 >> 15 = 1 as 01 00 00 00 00 00, for 15 + 48 bits of
    // length.
    auto low = static_cast<uint16_t>((length & 32767) | 32768);
    scratch[0] = static_cast<uint8_t>(low);
    scratch[1] = static_cast<uint8_t>(low >> 8);
    auto high = static_cast<uint64_t>(length) >> 15;
    for (int i = 0; i < 6; ++i) scratch[static_cast<size_t>(2 + i)] = static_cast<uint8_t>(high >> (8 * i));
  }
  if (length > 0) std::memcpy(scratch.data() + prefix, text->data, static_cast<size_t>(length));
  put_bytes(stream, start, scratch.data(), prefix + length);
}

void file_get_string(int32_t number, int64_t position, BasicString* variable, bool position_given) {
  if (error_pending()) return;
  if (number < 0) {
    if (!net_missing()) net_stream_calls->get_string(number, variable);
    return;
  }
  int32_t stream = transfer_stream(number, false, false);
  if (stream < 0) return;
  const StreamRecord& s = record(stream);
  int64_t start = 0;
  if (s.mode == MODE_BINARY) {
    // In BINARY the variable's current length sets how many bytes are read into its own storage;
    // an empty variable reads nothing.
    if (transfer_start(s, position, position_given, &start) && variable->length > 0)
      get_bytes(stream, start, variable->data, variable->length);
    return;
  }
  int64_t record_length = s.record_length;
  // A RANDOM record shorter than 2 bytes cannot hold even the short prefix.
  if (record_length < 2) {
    raise_error(ERR_BAD_RECORD_LENGTH);
    return;
  }
  if (!transfer_start(s, position, position_given, &start)) return;
  if (scratch.size() < static_cast<size_t>(record_length)) scratch.resize(static_cast<size_t>(record_length));
  // The whole record is read in one transfer, whatever the string's length turns out to be.
  int32_t result = device_read(stream, device_offset(stream, start), scratch.data(), record_length);
  if (result != 0 && result != DEVICE_END_OF_FILE) {
    raise_transfer_error(result);
    return;
  }
  // Nothing read at all (past the end) gives an empty string with no error.
  if (device_bytes_read() == 0) {
    string_assign(variable, empty_string);
    return;
  }
  if (result == DEVICE_END_OF_FILE) to_record_end(stream, start);
  auto refuse = [&]() {
    // Refusing moves the position back to the record's start, except on a serial port, and then
    // raises 59.
    if (!stream_is_serial(record(stream))) device_seek(stream, start);
    raise_error(ERR_BAD_RECORD_LENGTH);
  };
  // The first two bytes are little-endian. Example: 2C 01 is a length of 300 with a 2-byte prefix.
  uint64_t low = scratch[0] | (static_cast<uint64_t>(scratch[1]) << 8);
  uint64_t length = low;
  int64_t prefix = 2;
  if ((low & 32768) != 0) {
    if (record_length < 8) return refuse();
    prefix = 8;
    uint64_t high = 0;
    for (int i = 5; i >= 0; --i) high = (high << 8) | scratch[static_cast<size_t>(2 + i)];
    length = (low & 32767) | (high << 15);
  }
  // Compared against the room after the prefix, so a huge length cannot wrap.
  if (length > static_cast<uint64_t>(record_length - prefix)) return refuse();
  uint32_t mark = temp_count;
  // string_new can raise an error. Only when it did not are the bytes copied and the value
  // assigned; the temporary is freed either way.
  BasicString* value = string_new(static_cast<int64_t>(length), true);
  if (!error_pending()) {
    if (length > 0) std::memcpy(value->data, scratch.data() + prefix, static_cast<size_t>(length));
    string_assign(variable, value);
  }
  free_temporaries(mark, 0);
}

void file_get_record(int32_t number, int64_t record_number, bool record_given) {
  if (error_pending()) return;
  int32_t stream = -1;
  int64_t start = 0;
  // Only RANDOM files are accepted, and the record length check is skipped with -1. The whole
  // record buffer moves.
  if (!begin_transfer(number, false, true, -1, record_number, record_given, &stream, &start)) return;
  const StreamRecord& s = record(stream);
  int32_t result = device_read(stream, device_offset(stream, start), s.record_buffer, s.record_length);
  if (result != 0 && result != DEVICE_END_OF_FILE) {
    raise_transfer_error(result);
    return;
  }
  // Reaching the end of the file is not an error. The FIELD variables are refreshed from the
  // buffer by file number, not by stream index.
  field_refresh(number);
}

void file_put_record(int32_t number, int64_t record_number, bool record_given) {
  if (error_pending()) return;
  int32_t stream = -1;
  int64_t start = 0;
  if (!begin_transfer(number, true, true, -1, record_number, record_given, &stream, &start)) return;
  const StreamRecord& s = record(stream);
  // The whole record buffer is written at the record's start.
  int32_t result = device_write(stream, device_offset(stream, start), s.record_buffer, s.record_length);
  if (result != 0) raise_transfer_error(result);
}

}  // namespace basicrt::internal
