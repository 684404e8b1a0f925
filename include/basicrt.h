// The runtime's interface for translated BASIC programs. A translated program
// includes this header and nothing else of the runtime: it reaches every
// statement and function a program may call, the statement check, the
// program's entry and event routines, errors and their handlers.
//
// A translated program has this shape (docs/translating.md shows every form):
//
//   #include <basicrt.h>
//
//   using namespace basicrt;   // every name of the runtime lives here
//
//   void program() {
//     program_prologue();
//     uint32_t statement_mark = temp_count;
//     BASIC_STATEMENT(10, print_string(string_from_cstring("HELLO"), true));
//     BASIC_STATEMENT(20, program_end());
//   }
//
//   int main(int argc, char** argv) { return runtime_main(argc, argv, program); }
#pragma once

// The ground and the machine: the program's entry, the statement check, errors and their
// handler, GOSUB and RETURN, event routines, END.
#include "runtime/machine/runtime_main.h"
#include "runtime/core/statement_check.h"
#include "runtime/core/errors.h"
#include "runtime/core/events.h"
#include "runtime/core/timer_statements.h"
#include "runtime/core/error_trap.h"
#include "runtime/core/return_stack.h"
#include "runtime/core/event_routines.h"
#include "runtime/machine/program_end.h"
#include "runtime/machine/console_program.h"
#include "runtime/host/environment.h"
#include "runtime/core/key_buffer.h"
#include "runtime/devices/window_events_mouse.h"

// Strings and numbers.
#include "runtime/core/basic_string.h"
#include "runtime/core/static_arena.h"
#include "runtime/text/rounding.h"
#include "runtime/text/numeric_operators.h"
#include "runtime/text/checked_arithmetic.h"
#include "runtime/text/number_forms.h"
#include "runtime/text/swap_values.h"
#include "runtime/text/number_text.h"
#include "runtime/text/byte_images.h"
#include "runtime/text/print_using.h"
#include "runtime/screen/print_using_statement.h"
#include "runtime/text/random_numbers.h"
#include "runtime/input/randomize_statement.h"
#include "runtime/text/timer_seconds.h"

// Arrays, DATA and READ.
#include "runtime/arrays/basic_array.h"
#include "runtime/data/data_statements.h"

// Other built-in functions: DATE$, TIME$, COMMAND$, SQR, LOG, EXP, SGN, FRE,
// HEX$, OCT$, STRING$ of a string.
#include "runtime/builtins/clock_functions.h"
#include "runtime/builtins/math_functions.h"
#include "runtime/builtins/radix_text.h"
#include "runtime/builtins/string_extras.h"

// The old machine: DEF SEG, PEEK and POKE on the low-memory image; INP, OUT
// and WAIT on the emulated ports.
#include "runtime/hardware/low_memory_access.h"
#include "runtime/hardware/port_emulation.h"

// Screens, text and fonts.
#include "runtime/images/image_table.h"
#include "runtime/screen/printer_page.h"
#include "runtime/screen/screen_mode.h"
#include "runtime/screen/text_cursor.h"
#include "runtime/screen/text_output.h"
#include "runtime/screen/print_items.h"
#include "runtime/images/font_table.h"
#include "runtime/screen/display_window.h"
#include "runtime/screen/image_loading.h"
#include "runtime/screen/image_properties.h"
#include "runtime/screen/colour_values.h"
#include "runtime/screen/colour_statement.h"
#include "runtime/screen/width_statement.h"
#include "runtime/screen/key_line.h"

// Keyboard input.
#include "runtime/input/character_input.h"
#include "runtime/input/sleep_statement.h"
#include "runtime/input/rate_limit.h"
#include "runtime/input/line_input.h"

// Sound.
#include "runtime/sound/play_queue.h"
#include "runtime/sound/music_language.h"
#include "runtime/sound/sound_handles.h"
#include "runtime/sound/raw_samples.h"
#include "runtime/sound/sound_output.h"

// System commands and chaining.
#include "runtime/host/shell_commands.h"
#include "runtime/host/chain_statement.h"
#include "runtime/host/common_variables.h"

// Files and devices: OPEN and CLOSE, text files, records, FIELD, the file system.
#include "runtime/files/file_statements.h"
#include "runtime/files/sequential_io.h"
#include "runtime/files/file_print_items.h"
#include "runtime/files/record_io.h"
#include "runtime/files/field_buffer.h"
#include "runtime/files/file_system_statements.h"

// TCP/IP streams (negative file numbers) and the external address.
#include "runtime/net/tcp_streams.h"
#include "runtime/net/external_address.h"

// Graphics.
#include "runtime/images/coordinates.h"
#include "runtime/images/fill_rect.h"
#include "runtime/graphics/point_statements.h"
#include "runtime/graphics/put_image.h"
#include "runtime/graphics/map_triangle.h"
#include "runtime/graphics/array_get_put.h"
#include "runtime/graphics/palette_statements.h"
#include "runtime/graphics/line_statement.h"
#include "runtime/graphics/circle_statement.h"
#include "runtime/graphics/paint_statement.h"
#include "runtime/graphics/draw_statement.h"

// The input-method layer's exported interface (for a host or a driver).
#include "imelayer/input_method.h"
