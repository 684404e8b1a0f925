#include "runtime/input/line_input.h"

#include <atomic>
#include <cstring>

#include "platform/console_input.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/core/key_buffer.h"
#include "runtime/images/font_table.h"
#include "runtime/images/image_table.h"
#include "runtime/input/character_input.h"
#include "runtime/input/input_cursor.h"
#include "runtime/screen/display_window.h"
#include "runtime/screen/text_output.h"
#include "runtime/text/code_page.h"

namespace basicrt::internal {

void* input_targets[INPUT_VARIABLES_MAX + 1];
uint32_t input_types[INPUT_VARIABLES_MAX + 1];

namespace {

constexpr int32_t ERR_ILLEGAL = 5;
constexpr int32_t ERR_FIRST_SNAPSHOT = 516;
constexpr int32_t ERR_SECOND_SNAPSHOT = 517;

constexpr uint8_t KEY_BELL = 7;
constexpr uint8_t KEY_BACKSPACE = 8;
constexpr uint8_t KEY_TAB = 9;
constexpr uint8_t KEY_ENTER = 13;

// The working state of one INPUT.
struct LineEditor {
  int32_t count;
  bool whole_line;
  bool console;
  uint8_t typed[INPUT_LINE_MAX + 1];
  int32_t typed_length;
  int32_t accepted_length;  // the accepted line is typed[0 .. accepted_length)
  int32_t entries_stored;   // variables above this hold no entry of the line
  uint32_t screen_slot;
  uint32_t first_snapshot, second_snapshot;
  int16_t start_column, start_row;
  uint8_t start_wrap;
  int32_t pending_spaces;
  InputCursor cursor;
};

LineEditor editor;

// The console's last character was a carriage return: a line feed that
// follows it belongs to the same line end. It outlives one INPUT, since the
// line feed of a CR LF pair is read by the next one.
bool console_after_return = false;
EntrySpan entry_spans[INPUT_VARIABLES_MAX];

bool stopping() { return stop_requested.load(std::memory_order_relaxed) != 0; }

// Prints one typed character at the text cursor of dest_image.
void echo(uint8_t c) {
  const ImageRecord* im = dest_image;
  uint32_t mark = temp_count;
  if (!im->text_mode && (font_table[im->font].options & FONT_UNICODE)) {
    BasicString* s = string_new(4, true);
    if (s != nullptr) {
      uint16_t u = code_page_table[c];
      s->data[0] = static_cast<uint8_t>(u & 0xFF);
      s->data[1] = static_cast<uint8_t>(u >> 8);
      s->data[2] = s->data[3] = 0;
      print_string(s, false);
    }
  } else {
    print_string(chr_string(c), false);
  }
  free_temporaries(mark, 0);
}

// The screen goes from one complete state to the next: the line is printed
// anew on the second snapshot (a copy of the first, the screen before the
// input), which is then copied onto the screen in one step.
void redraw() {
  LineEditor& e = editor;
  if (e.console) return;
  ImageHandle first = -static_cast<ImageHandle>(e.first_snapshot);
  ImageHandle second = -static_cast<ImageHandle>(e.second_snapshot);
  page_copy(first, second);
  select_dest_slot(e.second_snapshot);
  ImageRecord* im = dest_image;
  im->print_column = e.start_column;
  im->print_row = e.start_row;
  im->wrap_pending = e.start_wrap;
  for (int32_t i = 0; i < e.typed_length; ++i) echo(e.typed[i]);
  select_dest_slot(e.screen_slot);
  page_copy(second, -static_cast<ImageHandle>(e.screen_slot));
  dest_image->print_column = im->print_column;
  dest_image->print_row = im->print_row;
  dest_image->wrap_pending = im->wrap_pending;
}

void clear_variables(int32_t first, int32_t last) {
  for (int32_t v = first; v <= last; ++v) entry_clear(input_types[v], input_targets[v]);
}

// Checks the typed line; its last entry, when valid, is stored and the line
// accepted, otherwise its last character is taken back until it is valid.
void check_line() {
  LineEditor& e = editor;
  for (;;) {
    int32_t n = split_input_line(e.typed, e.typed_length, e.count, e.whole_line, entry_spans);
    if (n > 0) {
      const EntrySpan& last = entry_spans[n - 1];
      const uint8_t* text = e.typed + last.start;
      if (entry_valid(text, last.length, input_types[n], input_targets[n])) {
        entry_store(text, last.length, input_types[n], input_targets[n]);
        if (n < e.entries_stored) clear_variables(n + 1, e.entries_stored);
        e.entries_stored = n;
        e.accepted_length = e.typed_length;
        return;
      }
    }
    if (e.typed_length == 0) return;
    --e.typed_length;
    redraw();
  }
}

void type_character(uint8_t c) {
  LineEditor& e = editor;
  if (e.accepted_length >= INPUT_LINE_MAX) return;
  e.typed[e.accepted_length] = c;
  e.typed_length = e.accepted_length + 1;
  if (!e.console) echo(c);
  check_line();
}

// The next key's code, or -1 when the input must end (the program stops,
// the console's input has ended).
int32_t next_key() {
  LineEditor& e = editor;
  if (e.pending_spaces > 0) {
    --e.pending_spaces;
    return ' ';
  }
  if (e.console) {
    for (;;) {
      int32_t c = platform_console_read(KEY_POLL_MS);
      if (stopping()) return -1;
      if (c == CONSOLE_END_OF_INPUT) return KEY_ENTER;
      if (c == CONSOLE_NO_CHARACTER) continue;
      bool follows_return = console_after_return;
      console_after_return = c == '\r';
      if (c == '\n') {
        if (follows_return) continue;
        return KEY_ENTER;
      }
      return c;
    }
  }
  // The wait is marked as one in which the program draws nothing, except
  // for the moments the cursor blinks.
  bool marked = false;
  for (;;) {
    if (input_cursor_due(&e.cursor)) {
      if (marked) program_wait_end();
      marked = false;
      input_cursor_update(&e.cursor, true);
    }
    if (!marked) program_wait_begin();
    marked = true;
    key_buffer_wait(input_cursor_wait_ms(KEY_POLL_MS));
    uint32_t mark = temp_count;
    BasicString* key = inkey_string();
    int32_t length = key != nullptr ? key->length : 0;
    int32_t code = length > 0 ? key->data[0] : 0;
    free_temporaries(mark, 0);
    if (length == 0 && !stopping()) continue;
    program_wait_end();
    input_cursor_update(&e.cursor, false);
    if (stopping()) return -1;
    if (length == 1) return code;
    marked = false;
  }
}

// Snapshots, cursor and variables for a new line; false when the input
// cannot start.
bool start(int32_t count) {
  LineEditor& e = editor;
  e = LineEditor{};
  e.count = count;
  e.whole_line = (input_types[1] & INPUT_STRING) && (input_types[1] & INPUT_WHOLE_LINE);
  e.screen_slot = dest_index;
  e.console = dest_image->console != 0;
  if (!e.console) {
    ImageHandle first = copy_image(dest_handle(), true);
    if (first >= -1) {
      raise_error(ERR_FIRST_SNAPSHOT);
      return false;
    }
    ImageHandle second = copy_image(dest_handle(), true);
    if (second >= -1) {
      discard_image(static_cast<uint32_t>(-first));
      raise_error(ERR_SECOND_SNAPSHOT);
      return false;
    }
    e.first_snapshot = static_cast<uint32_t>(-first);
    e.second_snapshot = static_cast<uint32_t>(-second);
  }
  e.start_column = dest_image->print_column;
  e.start_row = dest_image->print_row;
  e.start_wrap = dest_image->wrap_pending;
  for (int32_t v = 1; v <= count; ++v)
    if (!(input_types[v] & INPUT_NOT_CLEARED)) entry_clear(input_types[v], input_targets[v]);
  return true;
}

}  // namespace

void input_statement(int32_t count, bool new_line) {
  if (error_pending()) return;
  if (count < 1 || count > INPUT_VARIABLES_MAX) {
    raise_error(ERR_ILLEGAL);
    return;
  }
  for (int32_t v = 1; v <= count; ++v) {
    if (!input_type_valid(input_types[v])) {
      raise_error(ERR_ILLEGAL);
      return;
    }
  }
  int32_t display_before = display_enabled.load(std::memory_order_relaxed);
  display_enabled.store(1, std::memory_order_relaxed);
  uint32_t source_before = source_index;
  select_source_slot(dest_index);
  ImageRecord* screen = dest_image;
  uint8_t cursor_before = screen->cursor_visible;
  if (!start(count)) {
    select_source_slot(source_before);
    return;
  }
  LineEditor& e = editor;
  screen->cursor_visible = 1;
  check_line();
  bool finished = false;
  while (!error_pending()) {
    int32_t key = next_key();
    if (key < 0) break;
    if (key == KEY_ENTER) {
      finished = true;
      break;
    }
    switch (key) {
      case KEY_BELL:
        if (!e.console) {
          uint32_t mark = temp_count;
          print_string(chr_string(KEY_BELL), false);
          free_temporaries(mark, 0);
        }
        break;
      case KEY_BACKSPACE:
        if (e.typed_length > 0) {
          --e.typed_length;
          redraw();
          check_line();
        }
        break;
      case KEY_TAB:
        e.pending_spaces = 8 - e.accepted_length % 8;
        break;
      case 10: case 11: case 12: case 28: case 29: case 30: case 31:
        break;
      default:
        type_character(static_cast<uint8_t>(key));
        break;
    }
  }
  if (finished) {
    if (e.entries_stored < count) clear_variables(e.entries_stored + 1, count);
    if (new_line && !e.console) print_string(empty_string, true);
  }
  screen->cursor_visible = cursor_before;
  if (!e.console) {
    discard_image(e.first_snapshot);
    discard_image(e.second_snapshot);
  }
  if (display_before == 0) display_now();
  select_source_slot(source_before);
}

}  // namespace basicrt::internal
