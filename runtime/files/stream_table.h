// Open streams behind the positive BASIC file numbers: the stream table,
// the table of file numbers, and the per-stream buffer that holds read-ahead
// bytes of a sequential reader or the pending bytes of a sequential writer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace basicrt::internal {

struct BasicString;

// Modes of an open file.
constexpr uint8_t MODE_RANDOM = 1;
constexpr uint8_t MODE_BINARY = 2;
constexpr uint8_t MODE_INPUT = 3;
constexpr uint8_t MODE_OUTPUT = 4;  // APPEND too

// Highest file number a program may OPEN (a 16-bit INTEGER's range); the
// number table grows only to the highest number opened.
constexpr int32_t FILE_NUMBER_LIMIT = 32767;
// Longest record of a RANDOM file, in bytes (16 MB): a longer LEN is error 5.
constexpr int64_t RECORD_LENGTH_LIMIT = 16777216;
// Size of a stream's read-ahead or write buffer.
constexpr uint32_t STREAM_BUFFER_SIZE = 65536;

// What the stream's buffer holds.
constexpr uint8_t BUFFER_EMPTY = 0;
constexpr uint8_t BUFFER_READ = 1;   // bytes from buffer_offset, next at buffer_index
constexpr uint8_t BUFFER_WRITE = 2;  // bytes not yet written, to go at buffer_offset

struct StreamRecord {
  uint64_t serial;
  uint8_t in_use;
  uint8_t can_read;
  uint8_t can_write;
  uint8_t lock_read;
  uint8_t lock_write;
  uint64_t position;
  uint8_t at_eof;
  int32_t file_number;
  uint8_t mode;
  int64_t record_length;
  uint8_t* record_buffer;
  BasicString** field_list;
  int32_t field_count;
  int32_t field_capacity;
  int64_t record_counter;
  // Serial-port settings (0 for files).
  uint8_t com_port;
  uint32_t baud;
  uint8_t parity;
  uint8_t data_bits;
  uint8_t stop_bits;
  uint8_t ascii_mode;
  uint8_t lf_option;
  uint8_t rts_off;
  uint32_t cd_timeout;
  uint32_t cts_timeout;
  uint32_t dsr_timeout;
  uint32_t open_timeout;
  // The stream's buffer (allocated on first use).
  uint8_t* buffer;
  uint8_t buffer_state;
  uint32_t buffer_fill;
  uint32_t buffer_index;
  uint64_t buffer_offset;
  // Identity of the file, for sharing and lock conflicts between opens.
  uint64_t file_device;
  uint64_t file_inode;
};

extern std::vector<StreamRecord> stream_table;
extern std::vector<int> stream_handles;
extern std::vector<int32_t> free_streams;
extern std::vector<int32_t> file_numbers;
extern uint64_t next_stream_serial;

// A zero-filled record with the next serial; its index.
int32_t stream_take();
// Frees the record's buffers and puts its index on the free stack.
void stream_release(int32_t stream);
// The stream bound to a positive file number, or -1.
inline int32_t stream_of_number(int32_t number) {
  if (number < 1 || static_cast<size_t>(number) >= file_numbers.size()) return -1;
  return file_numbers[static_cast<size_t>(number)];
}
// Binds a number (1 .. FILE_NUMBER_LIMIT) to a stream, growing the table to it.
void bind_file_number(int32_t number, int32_t stream);
inline bool stream_is_serial(const StreamRecord& s) { return s.com_port != 0; }
// Takes n bytes of the read-ahead.
inline void stream_consume(StreamRecord& s, uint32_t n) {
  s.buffer_index += n;
  s.position += n;
}

}  // namespace basicrt::internal
