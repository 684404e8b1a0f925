// OPEN and CLOSE, the queries on open files, SEEK, LOCK and UNLOCK.
#include "runtime/files/file_statements.h"

#include <cstdlib>
#include <thread>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/files/device_layer.h"
#include "runtime/files/net_streams.h"
#include "runtime/files/stream_table.h"
#include "runtime/files/write_out.h"

namespace basicrt::internal {

// When null, a negative number given to CLOSE or EOF raises error 52.
const NetStreamCalls* net_stream_calls = nullptr;

namespace {
constexpr int32_t ERR_ILLEGAL_CALL = 5;
constexpr int32_t ERR_OUT_OF_MEMORY = 7;
constexpr int32_t ERR_BAD_FILE_NUMBER = 52;
constexpr int32_t ERR_FILE_NOT_FOUND = 53;
constexpr int32_t ERR_BAD_FILE_MODE = 54;
constexpr int32_t ERR_ALREADY_OPEN = 55;
constexpr int32_t ERR_BAD_RECORD_NUMBER = 63;
constexpr int32_t ERR_BAD_FILE_NAME = 64;
constexpr int32_t ERR_DEVICE_UNAVAILABLE = 68;
constexpr int32_t ERR_PERMISSION_DENIED = 70;
constexpr int32_t ERR_ACCESS = 75;
constexpr int32_t ERR_PATH_NOT_FOUND = 76;
// Raised when the device layer reports that a stream is not open.
constexpr int32_t ERR_INVALID_HANDLE = 258;

// The byte count of the last file_read_bytes. It is reset first, so a call that fails early
// reports 0.
int64_t bytes_read_last = 0;
// The thread that opened files; only it may close them while it may still run.
std::thread::id files_thread;

StreamRecord& record(int32_t stream) { return stream_table[static_cast<size_t>(stream)]; }

// Every other code, DEVICE_NOT_FOUND included, becomes error 53.
void raise_open_error(int32_t code) {
  switch (code) {
    case DEVICE_PATH_NOT_FOUND: raise_error(ERR_PATH_NOT_FOUND); break;
    case DEVICE_DENIED: raise_error(ERR_PERMISSION_DENIED); break;
    case DEVICE_UNAVAILABLE: raise_error(ERR_DEVICE_UNAVAILABLE); break;
    case DEVICE_BAD_NAME: raise_error(ERR_BAD_FILE_NAME); break;
    default: raise_error(ERR_FILE_NOT_FOUND); break;
  }
}

// Byte offset of a 1-based record or byte number; false (error 63 raised)
// when the record would lie beyond any file.
bool record_offset(const StreamRecord& s, int64_t position, int64_t* offset) {
  if (s.mode != MODE_RANDOM) {
    *offset = position - 1;
    return true;
  }
  if (position - 1 > (INT64_MAX - s.record_length) / s.record_length) {
    raise_error(ERR_BAD_RECORD_NUMBER);
    return false;
  }
  *offset = (position - 1) * s.record_length;
  return true;
}

void close_stream(int32_t stream) {
  StreamRecord& s = record(stream);
  // The number is released before the device closes, so it is free even when the close fails.
  if (s.file_number > 0) file_numbers[static_cast<size_t>(s.file_number)] = -1;
  int32_t result = device_close(stream);
  if (result != 0) raise_transfer_error(result);
}

// Bit 0 of which: a range was given; bit 1: its upper end was given. For RANDOM files with
// 128-byte records, records 2 to 3 give offset 128 and last_byte 383. Without a range, and in the
// sequential modes, both stay -1.
void lock_or_unlock(int32_t number, int64_t first, int64_t last, int32_t which, bool lock) {
  if (error_pending()) return;
  int32_t stream = open_stream_of(number);
  if (stream < 0) return;
  const StreamRecord& s = record(stream);
  int64_t offset = -1;
  int64_t last_byte = -1;
  if ((s.mode == MODE_RANDOM || s.mode == MODE_BINARY) && (which & 1) != 0) {
    if (first < 1 || ((which & 2) != 0 && last < 1)) {
      raise_error(ERR_ILLEGAL_CALL);
      return;
    }
    int64_t end_position = (which & 2) != 0 ? last : first;
    int64_t end_offset = 0;
    if (!record_offset(s, first, &offset) || !record_offset(s, end_position, &end_offset)) return;
    int64_t unit = s.mode == MODE_RANDOM ? s.record_length : 1;
    last_byte = end_offset + unit - 1;
  }
  int32_t result = lock ? device_lock(stream, offset, last_byte) : device_unlock(stream, offset, last_byte);
  if (result == 0) return;
  switch (result) {
    case DEVICE_DENIED: raise_error(ERR_PERMISSION_DENIED); break;
    case DEVICE_NEGATIVE: raise_error(ERR_ILLEGAL_CALL); break;
    case DEVICE_NOT_OPEN: raise_error(ERR_INVALID_HANDLE); break;
    default: raise_error(ERR_ACCESS); break;
  }
}
}  // namespace

int32_t open_stream_of(int32_t number) {
  int32_t stream = stream_of_number(number);
  if (stream < 0) raise_error(ERR_BAD_FILE_NUMBER);
  return stream;
}

void raise_transfer_error(int32_t code) {
  switch (code) {
    case DEVICE_NOT_OPEN: raise_error(ERR_INVALID_HANDLE); break;
    case DEVICE_BAD_ACCESS: raise_error(ERR_BAD_FILE_MODE); break;
    case DEVICE_NEGATIVE: raise_error(ERR_ILLEGAL_CALL); break;
    case DEVICE_DENIED: raise_error(ERR_PERMISSION_DENIED); break;
    default: raise_error(ERR_ACCESS); break;
  }
}

void file_open(BasicString* name, int32_t mode, int32_t access_clause, int32_t lock_clause, int32_t number,
               int64_t record_length, bool record_length_given) {
  if (error_pending()) return;
  // A given length must lie between 1 and the limit, or be -1, which takes the default of 128.
  if (record_length_given && (record_length == 0 || record_length < -1 || record_length > RECORD_LENGTH_LIMIT)) {
    raise_error(ERR_ILLEGAL_CALL);
    return;
  }
  if (!record_length_given || record_length == -1) record_length = 128;
  if (number < 1) {
    raise_error(ERR_BAD_FILE_NUMBER);
    return;
  }
  if (number > FILE_NUMBER_LIMIT) {
    raise_error(ERR_ILLEGAL_CALL);
    return;
  }
  if (stream_of_number(number) >= 0) {
    raise_error(ERR_ALREADY_OPEN);
    return;
  }
  if (mode == 0) mode = MODE_RANDOM;
  // By default the file is read and written, and created if missing, with fallback to one-way
  // access. INPUT reads an existing file, OUTPUT creates and empties, and APPEND writes, creating
  // if missing.
  uint32_t access = 3, disposition = 3;
  switch (mode) {
    case MODE_INPUT: access = 1; disposition = 0; break;
    case MODE_OUTPUT: access = 2; disposition = 2; break;
    case OPEN_APPEND: access = 2; disposition = 1; break;
    default: break;
  }
  if (access_clause >= 1 && access_clause <= 3) {
    // Access clause 1 means both directions, 2 read and 3 write. An explicit clause drops the
    // one-way fallback.
    access = access_clause == 1 ? 3 : access_clause == 2 ? 1 : 2;
    if (disposition == 3) disposition = 1;
  }
  // Lock clause 2 locks against both, 3 against reading and 4 against writing; anything else locks
  // nothing.
  uint32_t lock = lock_clause == 2 ? 3 : lock_clause == 3 ? 1 : lock_clause == 4 ? 2 : 0;
  int32_t stream = device_open(name->data, static_cast<size_t>(name->length), access, lock, disposition);
  if (stream < 0) {
    raise_open_error(stream);
    return;
  }
  // Remembered for close_files_at_abort.
  files_thread = std::this_thread::get_id();
  StreamRecord& s = record(stream);
  bind_file_number(number, stream);
  s.file_number = number;
  // APPEND is kept as OUTPUT, positioned at the end below.
  s.mode = static_cast<uint8_t>(mode == OPEN_APPEND ? MODE_OUTPUT : mode);
  s.record_counter = 1;
  s.record_length = record_length;
  if (s.mode == MODE_RANDOM) {
    // A RANDOM file gets a zeroed buffer of one record. If allocation fails, the stream is closed
    // again and error 7 is raised.
    s.record_buffer = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(record_length), 1));
    if (s.record_buffer == nullptr) {
      close_stream(stream);
      raise_error(ERR_OUT_OF_MEMORY);
      return;
    }
  }
  // Serial ports skip the end-of-file seek and the first-byte probe.
  if (stream_is_serial(s)) return;
  if (mode == OPEN_APPEND) {
    int64_t size = device_size(stream);
    if (size > 0) device_seek(stream, size);
  }
  // Reads and puts back the first byte, so a file that opens but cannot be read fails at OPEN. The
  // stream is then closed and error 70 or 75 raised.
  if (s.mode == MODE_INPUT) {
    int32_t code = 0;
    int32_t first = device_next_byte(stream, &code);
    if (first >= 0) device_put_back(stream);
    if (first == -2) {
      close_stream(stream);
      raise_error(code == DEVICE_DENIED ? ERR_PERMISSION_DENIED : ERR_ACCESS);
    }
  }
}

void file_open_classic(BasicString* mode_text, int32_t number, BasicString* name, int64_t record_length,
                       bool record_length_given) {
  if (error_pending()) return;
  int32_t mode = 0;
  if (mode_text->length > 0) {
    // Only the first character counts; OR with 0x20 lowers an ASCII letter, so "R" and "random"
    // are the same.
    switch (mode_text->data[0] | 0x20) {
      case 'r': mode = MODE_RANDOM; break;
      case 'b': mode = MODE_BINARY; break;
      case 'i': mode = MODE_INPUT; break;
      case 'o': mode = MODE_OUTPUT; break;
      case 'a': mode = OPEN_APPEND; break;
      default: break;
    }
  }
  if (mode == 0) {
    raise_error(ERR_BAD_FILE_MODE);
    return;
  }
  file_open(name, mode, 0, 0, number, record_length, record_length_given);
}

// A negative number goes to the TCP/IP streams. A given number that is not open is ignored without
// an error. With no number, every TCP/IP stream and every file is closed.
void file_close(int32_t number, bool number_given) {
  if (error_pending()) return;
  if (number_given && number < 0) {
    if (net_stream_calls == nullptr) {
      raise_error(ERR_BAD_FILE_NUMBER);
      return;
    }
    net_stream_calls->close(number);
    return;
  }
  if (number_given) {
    int32_t stream = stream_of_number(number);
    if (stream >= 0) close_stream(stream);
    return;
  }
  if (net_stream_calls != nullptr) net_stream_calls->close_all();
  for (size_t n = 1; n < file_numbers.size(); ++n) {
    if (file_numbers[n] >= 0) close_stream(file_numbers[n]);
  }
}

// Unlike file_close, a pending error does not stop this and nothing is raised. Numbers whose close
// failed are collected in failed, when it is given.
void close_all_files(std::vector<int32_t>* failed) {
  if (net_stream_calls != nullptr) net_stream_calls->close_all();
  for (size_t n = 1; n < file_numbers.size(); ++n) {
    int32_t stream = file_numbers[n];
    if (stream < 0) continue;
    file_numbers[n] = -1;
    if (device_close(stream) != 0 && failed != nullptr) failed->push_back(static_cast<int32_t>(n));
  }
}

void close_files_at_abort() {
  // Another thread may be in the middle of a file statement: leave it alone.
  if (std::this_thread::get_id() != files_thread) return;
  close_files_at_end(false);
}

// The lowest free number from 1. When all are taken, the table's size is returned, which is one
// past its last number, or 1 when the table is empty.
int32_t free_file_number() {
  if (error_pending()) return 0;
  for (size_t n = 1; n < file_numbers.size(); ++n) {
    if (file_numbers[n] < 0) return static_cast<int32_t>(n);
  }
  return file_numbers.empty() ? 1 : static_cast<int32_t>(file_numbers.size());
}

int64_t file_lof(int32_t number) {
  if (error_pending()) return 0;
  int32_t stream = open_stream_of(number);
  if (stream < 0) return 0;
  int64_t size = device_size(stream);
  if (size >= 0) return size;
  raise_error(size == DEVICE_NOT_OPEN ? ERR_INVALID_HANDLE : size == DEVICE_BAD_ACCESS ? ERR_BAD_FILE_MODE : ERR_ACCESS);
  return 0;
}

// Results use BASIC truth values: -1 true, 0 false. A serial port is at its end when nothing is
// waiting. INPUT asks the device whether the position has reached the size. Otherwise the answer
// is the at_eof flag set by an earlier short read.
int32_t file_eof(int32_t number) {
  if (error_pending()) return 0;
  if (number < 0) {
    if (net_stream_calls != nullptr) return net_stream_calls->eof(number);
    raise_error(ERR_BAD_FILE_NUMBER);
    return 0;
  }
  int32_t stream = open_stream_of(number);
  if (stream < 0) return 0;
  const StreamRecord& s = record(stream);
  if (stream_is_serial(s)) return device_waiting(stream) > 0 ? 0 : -1;
  if (s.mode == MODE_INPUT && !s.at_eof) {
    int32_t at_end = device_at_end(stream);
    if (at_end < 0) {
      raise_transfer_error(at_end);
      return 0;
    }
    return at_end ? -1 : 0;
  }
  return s.at_eof ? -1 : 0;
}

int64_t file_loc(int32_t number) {
  if (error_pending()) return 0;
  int32_t stream = open_stream_of(number);
  if (stream < 0) return 0;
  const StreamRecord& s = record(stream);
  if (stream_is_serial(s)) return device_waiting(stream);
  auto position = static_cast<int64_t>(s.position);
  switch (s.mode) {
    // For example, position 256 with 128-byte records gives record 3.
    case MODE_RANDOM: return position / s.record_length + 1;
    case MODE_BINARY: return position;
    // Sequential files count 128-byte blocks: positions 0 and 128 give 1, and 129 gives 2.
    default: return position == 0 ? 1 : (position - 1) / 128 + 1;
  }
}

int64_t file_seek_position(int32_t number) {
  if (error_pending()) return 0;
  int32_t stream = open_stream_of(number);
  if (stream < 0) return 0;
  const StreamRecord& s = record(stream);
  auto position = static_cast<int64_t>(s.position);
  // 1-based: a record number for RANDOM, a byte number otherwise.
  return s.mode == MODE_RANDOM ? position / s.record_length + 1 : position + 1;
}

void file_seek(int32_t number, int64_t position) {
  if (error_pending()) return;
  int32_t stream = open_stream_of(number);
  if (stream < 0) return;
  // Positions below 1 raise error 63.
  if (position < 1) {
    raise_error(ERR_BAD_RECORD_NUMBER);
    return;
  }
  int64_t offset = 0;
  if (!record_offset(record(stream), position, &offset)) return;
  int32_t result = device_seek(stream, offset);
  if (result == 0) return;
  raise_error(result == DEVICE_NEGATIVE     ? ERR_ILLEGAL_CALL
              : result == DEVICE_BAD_ACCESS ? ERR_BAD_FILE_MODE
              : result == DEVICE_NOT_OPEN   ? ERR_INVALID_HANDLE
                                            : ERR_ACCESS);
}

void file_lock(int32_t number, int64_t first, int64_t last, int32_t which) {
  lock_or_unlock(number, first, last, which, true);
}

void file_unlock(int32_t number, int64_t first, int64_t last, int32_t which) {
  lock_or_unlock(number, first, last, which, false);
}

void file_write_bytes(int32_t number, int64_t offset, const uint8_t* data, int64_t count) {
  if (error_pending()) return;
  int32_t stream = open_stream_of(number);
  if (stream < 0) return;
  if (!record(stream).can_write) {
    raise_error(ERR_ACCESS);
    return;
  }
  int32_t result = device_write(stream, offset, data, count);
  if (result != 0) raise_transfer_error(result);
}

// The stream's can_read flag is checked before the device is asked.
void file_read_bytes(int32_t number, int64_t offset, uint8_t* buffer, int64_t count) {
  bytes_read_last = 0;
  if (error_pending()) return;
  int32_t stream = open_stream_of(number);
  if (stream < 0) return;
  if (!record(stream).can_read) {
    raise_error(ERR_ACCESS);
    return;
  }
  int32_t result = device_read(stream, offset, buffer, count);
  bytes_read_last = device_bytes_read();
  // A short read is not an error here: the device layer zero-fills the rest, and file_bytes_read
  // gives the count.
  if (result != 0 && result != DEVICE_END_OF_FILE) raise_transfer_error(result);
}

int64_t file_bytes_read() { return bytes_read_last; }

}  // namespace basicrt::internal
