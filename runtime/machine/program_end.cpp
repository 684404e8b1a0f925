#include "runtime/machine/program_end.h"

#include <SDL/SDL.h>

#include <cstdio>

#include "platform/console_input.h"

#include "runtime/core/basic_string.h"
#include "runtime/core/frame_state.h"
#include "runtime/core/key_buffer.h"
#include "runtime/core/program_thread.h"
#include "runtime/devices/key_press.h"
#include "runtime/files/write_out.h"
#include "runtime/images/image_table.h"
#include "runtime/input/character_input.h"
#include "runtime/machine/headless_mode.h"
#include "runtime/screen/display_frame.h"
#include "runtime/screen/text_cursor.h"
#include "runtime/screen/text_output.h"

namespace basicrt::internal {

namespace {
constexpr auto RELAXED = std::memory_order_relaxed;
const char CLOSING_PROMPT[] = "Press any key to continue";

// A key from the buffer, consumed; false when none waits.
bool take_key() {
  uint32_t mark = temp_count;
  bool got = inkey_string()->length != 0;
  free_temporaries(mark, 0);
  return got;
}
}  // namespace

void program_end() {
  close_files_at_end(true);
  exit_handled_by_program.store(0, RELAXED);

  // A program working without its window (hidden, or a headless run) asks
  // on its console when it was built as a console program, and ends at
  // once otherwise.
  if (window_hidden.load(RELAXED) == 0 && !headless_mode) {
    // The prompt goes on the last text row of the visible screen.
    select_dest(display_handle());
    int32_t last_row = image_text_rows(dest_image);
    view_print(last_row, last_row, true);
    print_string(empty_string, true);
    uint32_t mark = temp_count;
    print_string(string_from_literal(CLOSING_PROMPT, sizeof CLOSING_PROMPT - 1), false);
    free_temporaries(mark, 0);

    // Keys typed ahead are not the answer to the prompt.
    while (take_key()) SDL_Delay(0);
    display_enabled.store(1, RELAXED);
    // Waits that a key cuts short rather than bare yields: the wait may last
    // long and must leave the processor alone.
    program_wait_begin();
    for (;;) {
      key_buffer_wait(KEY_POLL_MS);
      if (stop_requested.load(RELAXED) != 0) program_thread_finish();
      if (take_key()) break;
    }
    program_wait_end();
  } else if (console_program) {
    std::fputs("\nPress enter to continue", stdout);
    std::fflush(stdout);
    // One character, or the end of the input, ends the wait.
    while (platform_console_read(KEY_POLL_MS) == CONSOLE_NO_CHARACTER) {
      if (stop_requested.load(RELAXED) != 0) program_thread_finish();
    }
  }
  end_requested.store(1, RELAXED);
  program_thread_finish();
}

}  // namespace basicrt::internal
