// The stream table and the file-number table.
#include "runtime/files/stream_table.h"

#include <cstdlib>

namespace basicrt::internal {

// Indexed by stream number, in step with stream_handles: stream_take grows both by one together,
// so an index valid in one is valid in the other.
std::vector<StreamRecord> stream_table;
std::vector<int> stream_handles;
std::vector<int32_t> free_streams;
std::vector<int32_t> file_numbers;
uint64_t next_stream_serial = 1;

int32_t stream_take() {
  int32_t index;
  if (!free_streams.empty()) {
    // A released index is reused before the tables grow, the most recently released first.
    index = free_streams.back();
    free_streams.pop_back();
  } else {
    index = static_cast<int32_t>(stream_table.size());
    stream_table.emplace_back();
    stream_handles.push_back(-1);
  }
  // The record is cleared again because a released record keeps its old serial; each take then
  // gives a new serial, so a reused index never repeats an earlier serial.
  stream_table[static_cast<size_t>(index)] = StreamRecord{};
  stream_table[static_cast<size_t>(index)].serial = next_stream_serial++;
  stream_handles[static_cast<size_t>(index)] = -1;
  return index;
}

void stream_release(int32_t stream) {
  StreamRecord& s = stream_table[static_cast<size_t>(stream)];
  std::free(s.record_buffer);
  std::free(s.field_list);
  std::free(s.buffer);
  // The serial survives the reset and changes only when stream_take hands the index out again.
  uint64_t serial = s.serial;
  s = StreamRecord{};
  s.serial = serial;
  stream_handles[static_cast<size_t>(stream)] = -1;
  free_streams.push_back(stream);
}

void bind_file_number(int32_t number, int32_t stream) {
  // New slots are filled with -1, which stream_of_number reports as no stream.
  if (static_cast<size_t>(number) >= file_numbers.size()) file_numbers.resize(static_cast<size_t>(number) + 1, -1);
  file_numbers[static_cast<size_t>(number)] = stream;
}

}  // namespace basicrt::internal
