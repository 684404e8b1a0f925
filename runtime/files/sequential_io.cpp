// Text through the sequential reader and writer of the device layer.
#include "runtime/files/sequential_io.h"

#include <cstdlib>
#include <cstring>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/files/device_layer.h"
#include "runtime/files/field_reader.h"
#include "runtime/files/file_statements.h"
#include "runtime/files/net_streams.h"
#include "runtime/files/stream_table.h"

namespace basicrt::internal {

namespace {
// BASIC error numbers raised by the sequential statements here.
constexpr int32_t ERR_BAD_FILE_NUMBER = 52;
constexpr int32_t ERR_BAD_FILE_MODE = 54;
constexpr int32_t ERR_PAST_END = 62;
constexpr int32_t ERR_ACCESS = 75;
constexpr int32_t ERR_STRING_SPACE = 14;
// A comma in PRINT # moves to the next zone of 14 columns.
constexpr int32_t ZONE_WIDTH = 14;
// Line storage above 1 MiB is released at the next LINE INPUT #; anything smaller is kept for
// reuse.
constexpr size_t LONG_LINE_KEPT = 1 << 20;
// The most spaces one print writes is 1 + 1 + 13 = 15, which fits in these 32.
const uint8_t SPACES[32] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                            ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
const uint8_t LINE_END[2] = {'\r', '\n'};

StreamRecord& record(int32_t stream) { return stream_table[static_cast<size_t>(stream)]; }

// Index of the first CR, LF or Ctrl-Z in bytes[0 .. count), or count: eight
// bytes at a time (a byte equal to c makes (x ^ c*ones) hold a zero byte).
uint32_t line_end_index(const uint8_t* bytes, uint32_t count) {
  constexpr uint64_t ONES = 0x0101010101010101ull;
  constexpr uint64_t HIGHS = 0x8080808080808080ull;
  auto zero_byte = [](uint64_t x) { return (x - ONES) & ~x & HIGHS; };
  uint32_t i = 0;
  // A block stops at the first eight bytes that hold any end byte, and the byte loop then finds
  // the exact index. Example: in "AB\r..." the first block matches and the loop gives 2. The test
  // can also flag bytes above a real match, but only in a block that holds one. memcpy avoids
  // unaligned loads.
  for (; i + 8 <= count; i += 8) {
    uint64_t x;
    std::memcpy(&x, bytes + i, 8);
    uint64_t found = zero_byte(x ^ (ONES * '\r')) | zero_byte(x ^ (ONES * '\n')) | zero_byte(x ^ (ONES * 26));
    if (found != 0) break;
  }
  while (i < count && bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != 26) ++i;
  return i;
}

// The bytes of a line that runs past the read-ahead. Its storage is kept
// between statements unless a very long line made it large; growth that the
// memory cannot give is reported to the statement, never thrown.
struct LongLine {
  uint8_t* bytes = nullptr;
  size_t size = 0;
  size_t capacity = 0;
};
LongLine longer;

void long_line_free() {
  std::free(longer.bytes);
  longer = LongLine{};
}

void long_line_reset() {
  // Storage above LONG_LINE_KEPT is freed; smaller storage keeps its capacity and only its size
  // goes to 0.
  if (longer.capacity > LONG_LINE_KEPT) long_line_free();
  longer.size = 0;
}

bool long_line_append(const uint8_t* bytes, size_t count) {
  // Capacity starts at 4096 and doubles; for example, 4000 held plus 200 more gives 8192. A failed
  // realloc leaves the old bytes and capacity as they were and gives false.
  if (longer.size + count > longer.capacity) {
    size_t capacity = longer.capacity < 4096 ? 4096 : longer.capacity;
    while (capacity < longer.size + count) capacity *= 2;
    auto* grown = static_cast<uint8_t*>(std::realloc(longer.bytes, capacity));
    if (grown == nullptr) return false;
    longer.bytes = grown;
    longer.capacity = capacity;
  }
  std::memcpy(longer.bytes + longer.size, bytes, count);
  longer.size += count;
  return true;
}

bool no_net_layer() {
  if (net_stream_calls != nullptr) return false;
  raise_error(ERR_BAD_FILE_NUMBER);
  return true;
}

// The stream of a number open for reading text, or -1 after raising the error.
int32_t reading_stream(int32_t number) {
  int32_t stream = open_stream_of(number);
  if (stream < 0) return -1;
  const StreamRecord& s = record(stream);
  // A serial port passes whatever its mode; any other stream must be open FOR INPUT.
  if (s.mode != MODE_INPUT && !stream_is_serial(s)) {
    raise_error(ERR_BAD_FILE_MODE);
    return -1;
  }
  if (!s.can_read) {
    raise_error(ERR_ACCESS);
    return -1;
  }
  return stream;
}

int32_t stream_next(void* context) {
  auto stream = static_cast<int32_t>(reinterpret_cast<intptr_t>(context));
  int32_t code = 0;
  // A result of -2 is a device failure, raised here. Any other negative result, such as -1 at the
  // end, goes back to the field parser as it is.
  int32_t c = device_next_byte(stream, &code);
  if (c == -2) raise_transfer_error(code);
  return c;
}

void stream_back(void* context) { device_put_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(context))); }

FieldSource stream_source(int32_t stream) {
  // The stream index travels in the context pointer itself, so a source needs no storage.
  return FieldSource{stream_next, stream_back, reinterpret_cast<void*>(static_cast<intptr_t>(stream))};
}

bool write_or_raise(int32_t stream, const uint8_t* data, int64_t count) {
  // An offset of -1 writes at the current position.
  int32_t result = device_write(stream, -1, data, count);
  if (result == 0) return true;
  raise_transfer_error(result);
  return false;
}
}  // namespace

void file_print(int32_t number, BasicString* text, bool extra_space, bool tab, bool newline) {
  if (error_pending()) return;
  if (number < 0) {
    if (!no_net_layer()) net_stream_calls->print(number, text, extra_space, tab, newline);
    return;
  }
  int32_t stream = open_stream_of(number);
  if (stream < 0) return;
  StreamRecord& s = record(stream);
  if (s.mode != MODE_OUTPUT && !stream_is_serial(s)) {
    raise_error(ERR_BAD_FILE_MODE);
    return;
  }
  if (!s.can_write) {
    raise_error(ERR_ACCESS);
    return;
  }
  if (text->length > 0) {
    if (!write_or_raise(stream, text->data, text->length)) return;
    // record_counter is the 1-based column. A CR resets it to 1, an LF leaves it alone, and every
    // other byte advances it by one. It is only updated once the write has succeeded.
    int64_t column = s.record_counter;
    for (int32_t i = 0; i < text->length; ++i) {
      uint8_t c = text->data[i];
      if (c == '\r') {
        column = 1;
      } else if (c != '\n') {
        ++column;
      }
    }
    s.record_counter = column;
  }
  int64_t spaces = 0;
  if (extra_space) {
    ++spaces;
    ++s.record_counter;
  }
  // Example: after text ending at column 5, the comma takes the counter to 6. (6-1) % 14 = 5, so 9
  // more spaces follow: 10 in all, and the counter reaches 15, the start of the next zone.
  if (tab) {
    ++spaces;
    ++s.record_counter;
    int64_t into_zone = (s.record_counter - 1) % ZONE_WIDTH;
    if (into_zone != 0) {
      spaces += ZONE_WIDTH - into_zone;
      s.record_counter += ZONE_WIDTH - into_zone;
    }
  }
  if (spaces > 0 && !write_or_raise(stream, SPACES, spaces)) return;
  if (newline) {
    if (!write_or_raise(stream, LINE_END, 2)) return;
    // A line end always writes CR LF and returns the column to 1.
    s.record_counter = 1;
  }
}

long double file_input_integer(int32_t number, int32_t type_code, long double keep) {
  if (error_pending()) return 0;
  // The value the variable already holds (`keep`) is used only by the net layer; files give 0
  // after any error.
  if (number < 0) return no_net_layer() ? 0 : net_stream_calls->input_number(number, type_code, keep);
  int32_t stream = reading_stream(number);
  if (stream < 0) return 0;
  long double value = 0;
  field_read_number(stream_source(stream), type_code, &value);
  return value;
}

int64_t file_input_int64(int32_t number, int64_t keep) {
  if (error_pending()) return 0;
  if (number < 0) return no_net_layer() ? 0 : net_stream_calls->input_int64(number, keep);
  int32_t stream = reading_stream(number);
  if (stream < 0) return 0;
  int64_t value = 0;
  // A failed read gives 0 rather than whatever partial value `value` holds.
  return field_read_int64(stream_source(stream), &value) ? value : 0;
}

uint64_t file_input_uint64(int32_t number, uint64_t keep) {
  if (error_pending()) return 0;
  if (number < 0) return no_net_layer() ? 0 : net_stream_calls->input_uint64(number, keep);
  int32_t stream = reading_stream(number);
  if (stream < 0) return 0;
  uint64_t value = 0;
  return field_read_uint64(stream_source(stream), &value) ? value : 0;
}

void file_input_string(int32_t number, BasicString* variable) {
  if (error_pending()) return;
  if (number < 0) {
    if (!no_net_layer()) net_stream_calls->input_string(number, variable);
    return;
  }
  int32_t stream = reading_stream(number);
  if (stream >= 0) field_read_string(stream_source(stream), variable);
}

void file_input_end(int32_t number) {
  // There is no error_pending test here, so the net layer's input_end runs even after a variable
  // failed. Files need no action.
  if (number < 0 && net_stream_calls != nullptr) net_stream_calls->input_end(number);
}

void file_line_input(int32_t number, BasicString* variable) {
  if (error_pending()) return;
  if (number < 0) {
    if (!no_net_layer()) net_stream_calls->line_input(number, variable);
    return;
  }
  int32_t stream = reading_stream(number);
  if (stream < 0) return;
  long_line_reset();
  bool started = false;
  int32_t end = -1;
  const uint8_t* line = nullptr;
  uint32_t line_length = 0;
  const uint8_t* end_at = nullptr;  // the line end in the read-ahead
  uint32_t after_end = 0;           // bytes at hand after it
  StreamRecord& s = record(stream);
  for (;;) {
    const uint8_t* bytes = nullptr;
    int64_t n;
    // Bytes left in the stream's read buffer are used before the device is asked for more.
    if (s.buffer_state == BUFFER_READ && s.buffer_index < s.buffer_fill) {
      bytes = s.buffer + s.buffer_index;
      n = s.buffer_fill - s.buffer_index;
    } else {
      n = device_read_ahead(stream, &bytes);
    }
    if (n < 0) {
      raise_transfer_error(static_cast<int32_t>(n));
      return;
    }
    // No bytes at all means the end of the data, which ends the loop with or without a line found.
    if (n == 0) break;
    auto count = static_cast<uint32_t>(n);
    uint32_t i = line_end_index(bytes, count);
    // A Ctrl-Z before any byte of the line is taken as the end of the file, and the result is
    // error 62 below.
    if (!started && i < count && bytes[i] == 26 && i == 0) {
      int32_t code = 0;
      device_next_byte(stream, &code);  // marks the end
      break;
    }
    started = true;
    // When the line end is in this chunk and no earlier piece was kept, the line is read straight
    // from the buffer with no copy.
    bool whole = i < count && longer.size == 0;
    // The string length is int32, so pieces beyond INT32_MAX in total give error 14.
    if (!whole && (longer.size + i > static_cast<size_t>(INT32_MAX) || !long_line_append(bytes, i))) {
      // A line that no string can hold, or that memory cannot: its storage goes.
      long_line_free();
      raise_error(ERR_STRING_SPACE);
      return;
    }
    // No line end in this chunk: the piece is kept, consumed, and the loop reads more.
    if (i == count) {
      stream_consume(s, i);
      continue;
    }
    if (whole) {
      line = bytes;
      line_length = i;
    } else {
      stream_consume(s, i);
    }
    end = bytes[i];
    end_at = bytes + i;
    // This counts the bytes at hand after the end byte, used below to tell whether a paired end
    // byte can be seen.
    after_end = count - i - 1;
    break;
  }
  // A read with no bytes at all empties the variable and raises 62.
  if (!started) {
    string_assign(variable, empty_string);
    raise_error(ERR_PAST_END);
    return;
  }
  // The variable takes the bytes straight from a descriptor of its own over
  // them: no temporary string.
  BasicString source{};
  source.borrowed = 1;
  source.data = line != nullptr ? const_cast<uint8_t*>(line) : longer.bytes;
  source.length = static_cast<int32_t>(line != nullptr ? line_length : longer.size);
  string_assign(variable, &source);
  // The line's bytes are consumed only after the assignment has read them from the buffer.
  if (line != nullptr) stream_consume(s, line_length);
  // Example: for "A\r\nB" the CR LF pair is consumed together. When the end byte is the last byte
  // at hand, it is taken through the device, and field_finish_line_end looks at the following byte
  // for a pair.
  if ((end == '\r' || end == '\n') && after_end > 0) {
    // The whole line end is at hand: CR LF and LF CR are one end.
    int32_t second = end_at[1];
    bool pair = (end == '\r' && second == '\n') || (end == '\n' && second == '\r');
    stream_consume(s, pair ? 2 : 1);
  } else if (end == '\r' || end == '\n') {
    int32_t code = 0;
    device_next_byte(stream, &code);
    field_finish_line_end(stream_source(stream), end);
  } else if (end == 26) {
    int32_t code = 0;
    device_next_byte(stream, &code);  // leaves the Ctrl-Z unread and marks the end
  }
}

int32_t file_read_char(int32_t number) {
  // -2 means an error (pending or raised). Otherwise the result is a byte, or -1 at the end of the
  // file.
  if (error_pending()) return -2;
  int32_t stream = reading_stream(number);
  if (stream < 0) return -2;
  return stream_next(reinterpret_cast<void*>(static_cast<intptr_t>(stream)));
}

BasicString* file_input_chars(int32_t count, int32_t number) {
  if (error_pending()) return string_new(0, true);
  int32_t stream = open_stream_of(number);
  if (stream < 0) return string_new(0, true);
  const StreamRecord& s = record(stream);
  bool sequential = s.mode == MODE_INPUT || stream_is_serial(s);
  // INPUT$ reads only INPUT, BINARY or serial streams; other modes give 62.
  if (!sequential && s.mode != MODE_BINARY) {
    raise_error(ERR_PAST_END);
    return string_new(0, true);
  }
  if (!s.can_read) {
    raise_error(ERR_ACCESS);
    return string_new(0, true);
  }
  // A negative count raises 52.
  if (count < 0) {
    raise_error(ERR_BAD_FILE_NUMBER);
    return string_new(0, true);
  }
  BasicString* result = string_new(count, true);
  if (count == 0 || error_pending()) return result;
  if (sequential) {
    for (int32_t i = 0; i < count; ++i) {
      int32_t code = 0;
      int32_t c = device_next_byte(stream, &code);
      if (c < 0) {
        // In sequential mode, reaching the end gives 62 and any other failure gives 75.
        raise_error(c == -1 ? ERR_PAST_END : ERR_ACCESS);
        return result;
      }
      result->data[i] = static_cast<uint8_t>(c);
    }
    return result;
  }
  // BINARY reads once at the current position. A short read at the end of the file is not an
  // error: the length is cut to the bytes read.
  int32_t status = device_read(stream, -1, result->data, count);
  if (status != 0 && status != DEVICE_END_OF_FILE) {
    result->length = 0;
    raise_transfer_error(status);
    return result;
  }
  result->length = static_cast<int32_t>(device_bytes_read());
  return result;
}

}  // namespace basicrt::internal
