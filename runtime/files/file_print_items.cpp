// TAB, SPC and WRITE # over PRINT #.
#include "runtime/files/file_print_items.h"

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/files/file_statements.h"
#include "runtime/files/sequential_io.h"
#include "runtime/files/stream_table.h"

namespace basicrt::internal {

namespace {
// Spaces are written in pieces of this many, so that a huge TAB or SPC
// never asks for one huge string.
constexpr int64_t SPACE_PIECE = 4096;

void write_spaces(int32_t number, int64_t n) {
  while (n > 0 && !error_pending()) {
    int64_t piece = n < SPACE_PIECE ? n : SPACE_PIECE;
    file_print(number, string_space(piece), false, false, false);
    n -= piece;
  }
}

// The column of the next character of the file's line (1 for a TCP/IP
// stream, whose messages have no columns).
int64_t file_column(int32_t number) {
  if (number < 0) return 1;
  int32_t stream = open_stream_of(number);
  if (stream < 0) return 0;
  return stream_table[static_cast<size_t>(stream)].record_counter;
}
}  // namespace

void file_print_tab(int32_t number, int64_t n) {
  if (error_pending()) return;
  int64_t column = file_column(number);
  if (error_pending()) return;
  if (n < 1) n = 1;
  if (column > n) {
    file_print(number, empty_string, false, false, true);
    column = 1;
  }
  write_spaces(number, n - column);
}

void file_print_spc(int32_t number, int64_t n) {
  if (error_pending()) return;
  write_spaces(number, n);
}

void file_write_item(int32_t number, BasicString* form, bool last) {
  if (error_pending()) return;
  if (last) {
    file_print(number, form, false, false, true);
    return;
  }
  file_print(number, form, false, false, false);
  file_print(number, chr_string(','), false, false, false);
}

}  // namespace basicrt::internal
