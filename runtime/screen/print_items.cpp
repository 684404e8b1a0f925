// TAB, SPC and WRITE over PRINT and LPRINT.
#include "runtime/screen/print_items.h"

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/images/image_table.h"
#include "runtime/screen/printer_page.h"
#include "runtime/screen/text_cursor.h"
#include "runtime/screen/text_output.h"

namespace basicrt::internal {

namespace {
// The spaces and the line end that bring the output from `column` to
// column n of a line `width` columns wide.
struct TabMove {
  bool new_line;
  int64_t spaces;
};

// Example with width 80: n 85 wraps to (84 MOD 80) + 1 = 5; from column 10 the cursor is past 5,
// so a new line and 4 spaces follow; from column 3 it is 2 spaces on the same line.
TabMove tab_move(int64_t n, int64_t column, int64_t width) {
  if (width < 1) width = 1;
  if (n < 1) n = 1;
  if (n > width) n = (n - 1) % width + 1;
  if (column > n) return {true, n - 1};
  return {false, n - column};
}

// Example with width 80: n 85 gives 5 spaces, n 80 stays 80 because it is not beyond the width,
// and n 160 gives none.
int64_t spc_count(int64_t n, int64_t width) {
  if (n < 1) return 0;
  if (width >= 1 && n > width) n %= width;
  return n;
}

void screen_spaces(int64_t n) {
  if (n > 0) print_string(string_space(n), false);
}

void printer_spaces(int64_t n) {
  if (n > 0) print_to_printer(string_space(n), false);
}
}  // namespace

void print_tab(int64_t n) {
  if (error_pending()) return;
  // Screen TAB takes the cursor column and the text width of dest_image; the printer versions use
  // printer_column and printer_width instead.
  TabMove move = tab_move(n, cursor_column(), text_columns(dest_image));
  if (move.new_line) print_string(empty_string, true);
  screen_spaces(move.spaces);
}

void print_spc(int64_t n) {
  if (error_pending()) return;
  screen_spaces(spc_count(n, text_columns(dest_image)));
}

void lprint_tab(int64_t n) {
  if (error_pending()) return;
  TabMove move = tab_move(n, printer_column, printer_width);
  if (move.new_line) print_to_printer(empty_string, true);
  printer_spaces(move.spaces);
}

void lprint_spc(int64_t n) {
  if (error_pending()) return;
  printer_spaces(spc_count(n, printer_width));
}

void write_item(BasicString* form, bool last) {
  if (error_pending()) return;
  print_string(form, last);
  // Every item but the last is followed by a comma on the same line; only the last item's print
  // ends the line.
  if (!last) print_string(chr_string(','), false);
}

}  // namespace basicrt::internal
