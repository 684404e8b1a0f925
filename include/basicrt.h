// The runtime's interface for translated BASIC programs. A translated program
// includes this header and nothing else of the runtime: it reaches every
// statement and function a program may call, the statement check, the
// program's entry and event routines, errors and their handlers.
//
// A translated program has this shape (docs/translating.md shows every form):
//
//   #include <basicrt.h>
//
//   using namespace basicrt;   // the documented names (the rest: basicrt::internal)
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

// The documented interface: every name below is a form of docs/reference.md
// or docs/translating.md. The rest of the runtime (the names the statements
// are built from) lives in basicrt::internal, out of a program's way; the
// macros reach it by its full name.
namespace basicrt {
using internal::abs_single, internal::accept_connection, internal::add_int16,
      internal::alloc_static, internal::ALPHA_COLOUR2_GIVEN, internal::ALPHA_COLOUR_GIVEN,
      internal::array_at, internal::ARRAY_BYTES, internal::array_dim, internal::array_element_n,
      internal::array_erase, internal::array_free, internal::array_lbound, internal::array_redim,
      internal::ARRAY_STRINGS, internal::array_ubound, internal::ArrayDescriptor,
      internal::basic_erl, internal::basic_err, internal::BasicArray, internal::BasicString,
      internal::beep_statement, internal::blend_off, internal::blend_on, internal::ByteSpan,
      internal::cdbl, internal::chain_statement, internal::change_directory, internal::chr_string,
      internal::cint, internal::circle_statement, internal::CLEAR_COLOUR_GIVEN,
      internal::CLEAR_NONE_GIVEN, internal::clear_screen, internal::clng, internal::close_all_files,
      internal::colour_alpha, internal::colour_blue, internal::colour_green, internal::colour_red,
      internal::colour_rgb, internal::colour_rgba, internal::command_text, internal::COMMON_ARRAY,
      internal::common_declare, internal::COMMON_DOUBLE, internal::COMMON_INTEGER,
      internal::COMMON_LONG, internal::COMMON_SINGLE, internal::COMMON_STRING,
      internal::CommonVariable, internal::console_program_select, internal::copy_image,
      internal::copy_palette, internal::csng, internal::cursor_column, internal::cursor_row,
      internal::data_read_double, internal::data_read_extended, internal::data_read_int64,
      internal::data_read_integer, internal::data_read_long, internal::data_read_single,
      internal::data_read_string, internal::data_restore, internal::data_table_set,
      internal::DataItem, internal::date_assign, internal::date_text, internal::def_seg,
      internal::dest_handle, internal::display_handle, internal::display_now,
      internal::divide_double, internal::divide_extended, internal::draw_statement,
      internal::empty_string, internal::end_requested, internal::environment_entry,
      internal::environment_set, internal::environment_value, internal::EVENT_OFF,
      internal::EVENT_ON, internal::EVENT_STOP, internal::exp_value, internal::external_address,
      internal::field_begin, internal::field_item, internal::file_close, internal::file_eof,
      internal::file_get_bytes, internal::file_get_record, internal::file_get_string,
      internal::file_input_chars, internal::file_input_end, internal::file_input_integer,
      internal::file_input_string, internal::file_line_input, internal::file_loc,
      internal::file_lock, internal::file_lof, internal::file_open, internal::file_open_classic,
      internal::file_print, internal::file_print_spc, internal::file_print_tab,
      internal::file_put_bytes, internal::file_put_record, internal::file_put_string,
      internal::file_seek, internal::file_seek_position, internal::file_unlock,
      internal::file_write_item, internal::float_power, internal::font_height_of,
      internal::font_width_of, internal::fre_number, internal::fre_string,
      internal::free_file_number, internal::free_font, internal::free_image,
      internal::full_screen_select, internal::gosub_return, internal::graphics_get,
      internal::graphics_put, internal::hex_text_int16, internal::hex_text_int32,
      internal::hex_text_int64, internal::image_background_colour, internal::image_blending,
      internal::image_clear_colour, internal::image_default_colour, internal::image_font,
      internal::image_height, internal::image_pixel_size, internal::image_width,
      internal::inkey_string, internal::input_chars, internal::INPUT_FLOAT,
      internal::input_statement, internal::INPUT_STRING, internal::input_targets,
      internal::input_types, internal::INPUT_WHOLE_LINE, internal::integer_remainder,
      internal::key_define, internal::key_line_set, internal::key_list, internal::key_switch,
      internal::kill_files, internal::line_statement, internal::list_files, internal::load_font,
      internal::load_image, internal::locate_cursor, internal::log_value, internal::lprint_spc,
      internal::lprint_tab, internal::lset, internal::make_directory, internal::make_double,
      internal::make_double_mbf, internal::make_integer, internal::make_long, internal::make_single,
      internal::make_single_mbf, internal::map_triangle, internal::mouse_hide, internal::mouse_show,
      internal::move_window, internal::new_image, internal::number_print_double,
      internal::number_print_extended, internal::number_print_integer,
      internal::number_print_single, internal::number_print_unsigned, internal::number_text_double,
      internal::number_text_int16, internal::number_text_int32, internal::number_text_int64,
      internal::number_text_single, internal::number_write_double, internal::number_write_extended,
      internal::number_write_integer, internal::number_write_single,
      internal::number_write_unsigned, internal::oct_text_int16, internal::oct_text_int32,
      internal::oct_text_int64, internal::on_error_goto, internal::on_key_gosub,
      internal::on_timer_gosub, internal::open_client, internal::open_host, internal::page_copy,
      internal::paint_statement, internal::paint_tile_statement, internal::palette_colour,
      internal::palette_set, internal::palette_using, internal::peek_byte, internal::play_statement,
      internal::pmap_value, internal::point_cursor, internal::point_value, internal::poke_byte,
      internal::port_in, internal::port_out, internal::port_wait, internal::preset_point,
      internal::print_mode_of, internal::print_spc, internal::print_string, internal::print_tab,
      internal::print_to_printer, internal::print_using_double, internal::print_using_finish,
      internal::print_using_int64, internal::print_using_single, internal::print_using_string,
      internal::print_zone, internal::printer_position, internal::program_end,
      internal::program_prologue, internal::program_thread_finish, internal::pset_point,
      internal::PUT_DEST_FIRST, internal::PUT_DEST_HANDLE, internal::PUT_DEST_SECOND,
      internal::put_image, internal::PUT_SOURCE_FIRST, internal::PUT_SOURCE_HANDLE,
      internal::PUT_SOURCE_SECOND, internal::raise_division_by_zero, internal::raise_error,
      internal::random_single, internal::randomize_prompt, internal::randomize_seed,
      internal::rate_limit, internal::raw_queued_seconds, internal::raw_sample_out,
      internal::read_double, internal::read_double_mbf, internal::read_integer, internal::read_long,
      internal::read_single, internal::read_single_mbf, internal::remove_directory,
      internal::rename_file, internal::RETURN_TO_EVENT, internal::round_to_integer, internal::rset,
      internal::runtime_main, internal::sample_rate_query, internal::screen_select,
      internal::select_dest, internal::select_font, internal::select_source, internal::set_alpha,
      internal::set_clear_colour, internal::set_colour, internal::set_palette_colour,
      internal::set_print_mode, internal::set_view, internal::set_width, internal::set_window,
      internal::set_window_hidden, internal::set_window_title, internal::sgn_float,
      internal::sgn_integer, internal::shell_function, internal::shell_statement,
      internal::sleep_statement, internal::sound_balance, internal::sound_close,
      internal::sound_copy, internal::sound_is_paused, internal::sound_is_playing,
      internal::sound_length, internal::sound_limit, internal::sound_loop, internal::sound_open,
      internal::sound_pause, internal::sound_play, internal::sound_play_file,
      internal::sound_position, internal::sound_set_position, internal::sound_statement,
      internal::sound_stop, internal::sound_volume, internal::source_handle, internal::space_string,
      internal::sqr_value, internal::string_asc, internal::string_assign, internal::string_concat,
      internal::string_equal, internal::string_fixed_view, internal::string_free,
      internal::string_from_cstring, internal::string_from_literal, internal::string_greater,
      internal::string_greater_equal, internal::string_instr, internal::string_lcase,
      internal::string_left, internal::string_len, internal::string_less,
      internal::string_less_equal, internal::string_ltrim, internal::string_make_temporary,
      internal::string_mid, internal::string_mid_assign, internal::string_new,
      internal::string_not_equal, internal::string_repeat, internal::string_repeat_text,
      internal::string_right, internal::string_rtrim, internal::string_space,
      internal::string_ucase, internal::string_write_form, internal::swap_16, internal::swap_32,
      internal::swap_64, internal::swap_8, internal::swap_bytes, internal::swap_extended,
      internal::swap_strings, internal::tcp_address, internal::tcp_connected, internal::temp_count,
      internal::time_assign, internal::time_text, internal::timer_seconds, internal::timer_switch,
      internal::TRIANGLE_DEST_HANDLE, internal::TRIANGLE_SEAMLESS, internal::TRIANGLE_SOURCE_HANDLE,
      internal::val_text, internal::view_print, internal::window_x, internal::window_y,
      internal::write_item;
}  // namespace basicrt
