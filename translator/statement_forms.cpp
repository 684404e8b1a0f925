#include "statement_forms.h"

#include <map>

namespace translator {

namespace {

const std::map<Form, const char*>& forms() {
  static const std::map<Form, const char*> table = {
      {Form::Statement, "BASIC_STATEMENT({0}, {1});"},
      {Form::Condition, "BASIC_CONDITION({0}, {1})"},
      {Form::NothingRepeat, "BASIC_NOTHING_REPEAT({0});"},
      {Form::NothingOnce, "BASIC_NOTHING_ONCE({0});"},
      {Form::LineNumber, "BASIC_LINE_NUMBER({0});"},
      {Form::Gosub, "BASIC_GOSUB({0}, {1}, {2});"},
      {Form::GosubReturn, "gosub_return()"},
      {Form::Prologue, "program_prologue();"},
      {Form::StatementMark, "[[maybe_unused]] uint32_t statement_mark = temp_count;"},
      {Form::MainFunction, "int main(int argc, char** argv) { return runtime_main(argc, argv, program); }"},
      {Form::ArenaAllocate, "alloc_static({0})"},
      {Form::StringNew, "string_new(0, false)"},
      {Form::StringFree, "string_free({0});"},
      {Form::StringAssign, "string_assign({0}, {1})"},
      {Form::StringConcat, "string_concat({0}, {1})"},
      {Form::StringLiteral, "string_from_literal(\"{0}\", {1})"},
      {Form::EmptyString, "empty_string"},
      {Form::StringParameter, "string_parameter({0})"},
      {Form::StringParameterEnd, "string_parameter_end({0}, {1});"},
      {Form::StringResult, "string_make_temporary({0})"},
      {Form::StringEqual, "string_equal({0}, {1})"},
      {Form::StringNotEqual, "string_not_equal({0}, {1})"},
      {Form::StringLess, "string_less({0}, {1})"},
      {Form::StringGreater, "string_greater({0}, {1})"},
      {Form::StringLessEqual, "string_less_equal({0}, {1})"},
      {Form::StringGreaterEqual, "string_greater_equal({0}, {1})"},
      {Form::NumberText, "number_text_{0}({1})"},
      {Form::PrintNumberText, "string_concat(number_text_{0}({1}), space_string)"},
      {Form::PrintString, "print_string({0}, {1})"},
      {Form::PrintZone, "print_zone()"},
      {Form::PrintUsingBegin,
       "BasicString* out = string_new(0, false); BasicString* picture = string_new(0, false); "
       "string_assign(picture, {0}); int32_t position = 0"},
      {Form::PrintUsingValue, "position = print_using_{0}(picture, {1}, position, out)"},
      {Form::PrintUsingFinish, "print_using_finish(picture, out, {0})"},
      {Form::InputTarget, "input_targets[{0}] = {1}; input_types[{0}] = {2}"},
      {Form::InputStatement, "input_statement({0}, {1})"},
      {Form::FileOpen, "file_open({0}, {1}, {5}, {6}, {2}, {3}, {4})"},
      {Form::FileOpenClassic, "file_open_classic({0}, {1}, {2}, {3}, {4})"},
      {Form::FileClose, "file_close({0}, true)"},
      {Form::FileCloseAll, "file_close(0, false)"},
      {Form::FilePrint, "file_print({0}, {1}, {2}, {3}, {4})"},
      {Form::FileLineInput, "file_line_input({0}, {1})"},
      {Form::FilePrintUsingFinish, "print_using_file({0}, picture, out, {1})"},
      // INPUT #: {0} the file number, {1} the variable; a number's type code
      // {2} (the width in bits, 0x20000000 for floating point) and the
      // variable's own value kept when nothing is read.
      {Form::FileInputNumber, "file_input_integer({0}, {2}, {1})"},
      {Form::FileInputString, "file_input_string({0}, {1})"},
      {Form::FileInputEnd, "file_input_end({0})"},
      {Form::WriteItem, "write_item({0}, {1})"},
      {Form::FileWriteItem, "file_write_item({0}, {1}, {2})"},
      {Form::WriteNumber, "number_write_{0}({1})"},
      {Form::WriteString, "string_write_form({0})"},
      {Form::Kill, "kill_files({0})"},
      {Form::FieldBegin, "field_begin({0});"},
      {Form::FieldItem, "field_item({0}, {1});"},
      {Form::LeftSet, "lset({0}, {1})"},
      {Form::RightSet, "rset({0}, {1})"},
      {Form::Chain, "chain_statement({0})"},
      {Form::CommonType, "COMMON_{0}"},
      {Form::CommonArray, "COMMON_ARRAY + COMMON_{0}"},
      {Form::CommonDeclare, "common_declare({0}, {1});"},
      {Form::Rename, "rename_file({0}, {1})"},
      {Form::MakeDirectory, "make_directory({0})"},
      {Form::RemoveDirectory, "remove_directory({0})"},
      {Form::ChangeDirectory, "change_directory({0})"},
      {Form::ListFiles, "list_files({0}, {1})"},
      {Form::EnvironmentSet, "environment_set({0})"},
      {Form::Seek, "file_seek({0}, {1})"},
      // SWAP: {0} and {1} the two places; numbers by their width ({2}).
      {Form::SwapStrings, "swap_strings(&{0}, &{1})"},
      {Form::SwapNumbers, "swap_{2}(&{0}, &{1})"},
      {Form::SwapBytes, "swap_bytes({0}, {1}, {2})"},
      // Two fields of packed records: no pointer to them can be taken.
      {Form::SwapPacked, "{ auto swapped = {0}; {0} = {1}; {1} = swapped; }"},
      // STRING * n: {0} the first byte, {1} the length.
      {Form::FixedStringView, "string_fixed_view({0}, {1}, true)"},
      {Form::ArrayFixedStrings, "{0}, ARRAY_BYTES"},
      {Form::RecordSize, "static_cast<int32_t>(sizeof({0}))"},
      // GET and PUT: {0} the file number, {1} the position (0 when not
      // given), {2} the variable's bytes or string, {3} whether a position was given.
      {Form::FileGetBytes, "file_get_bytes({0}, {1}, ByteSpan{{2}}, {3})"},
      {Form::FilePutBytes, "file_put_bytes({0}, {1}, ByteSpan{{2}}, {3})"},
      {Form::FileGetString, "file_get_string({0}, {1}, {2}, {3})"},
      {Form::FilePutString, "file_put_string({0}, {1}, {2}, {3})"},
      {Form::FileGetRecord, "file_get_record({0}, {1}, {2})"},
      {Form::FilePutRecord, "file_put_record({0}, {1}, {2})"},
      // Graphics and sound: the operands in the runtime's order, then the
      // bits of what was written (see each statement's runtime header).
      // Graphics GET and PUT: {4} / {2} the array's bytes from an element on.
      {Form::GraphicsGet, "graphics_get({0}, {1}, {2}, {3}, {4}, 0, {5})"},
      {Form::GraphicsPut, "graphics_put({0}, {1}, {2}, {3}, 0, {4})"},
      {Form::ArrayBytes, "array_bytes({0}, {1})"},
      {Form::PsetPoint, "pset_point({0}, {1}, {2}, {3})"},
      {Form::PresetPoint, "preset_point({0}, {1}, {2}, {3})"},
      {Form::LineStatement, "line_statement({0}, {1}, {2}, {3}, {4}, {5}, {6}, {7})"},
      {Form::CircleStatement, "circle_statement({0}, {1}, {2}, {3}, {4}, {5}, {6}, {7})"},
      {Form::PaintStatement, "paint_statement({0}, {1}, {2}, {3}, {4})"},
      {Form::PaintTile, "paint_tile_statement({0}, {1}, {2})"},
      {Form::DrawStatement, "draw_statement({0})"},
      {Form::SetView, "set_view({0}, {1}, {2}, {3}, {4}, {5}, {6})"},
      {Form::SetWindow, "set_window({0}, {1}, {2}, {3}, {4})"},
      {Form::ViewPrint, "view_print({0}, {1}, {2})"},
      {Form::PaletteSet, "palette_set({0}, {1}, {2})"},
      {Form::SetWidth, "set_width(0, {0}, {1}, {2})"},
      {Form::SleepStatement, "sleep_statement({0}, {1})"},
      {Form::BeepStatement, "beep_statement()"},
      {Form::SoundStatement, "sound_statement({0}, {1})"},
      {Form::PlayStatement, "play_statement({0})"},
      {Form::MidAssign, "string_mid_assign({0}, {1}, {2}, {3}, {4})"},
      {Form::ClearScreen, "clear_screen({0}, 0, {1})"},
      {Form::Locate, "locate_cursor({0}, {1})"},
      {Form::Colour, "set_colour({0}, {1})"},
      {Form::Screen, "screen_select({0}, 0, {1})"},
      {Form::RandomizeSeed, "randomize_seed({0}, 1)"},
      {Form::RandomizePrompt, "randomize_prompt()"},
      {Form::End, "program_end()"},
      {Form::System, "program_system()"},
      {Form::Power, "float_power({0}, {1})"},
      {Form::Remainder, "integer_remainder({0}, {1})"},
      {Form::IntDivide, "integer_quotient({0}, {1})"},
      {Form::Divide, "divide_double({0}, {1})"},
      {Form::DivideExtended, "divide_extended({0}, {1})"},
      {Form::CheckInteger, "check_integer({0})"},
      {Form::CheckLong, "check_long({0})"},
      {Form::StepFits, "step_fits({0}, {1})"},
      {Form::RoundInteger, "round_integer({0})"},
      {Form::RoundLong, "round_long({0})"},
      {Form::OnChoice, "on_choice({0})"},
      {Form::ByValue, "by_value({0})"},
      {Form::StringByValue, "string_by_value({0})"},
      // Arrays: {0} a pointer to the array's record; ArrayNumbers and
      // ArrayStrings give the element size and kind that DIM and REDIM take.
      {Form::ArrayRecord, "BasicArray"},
      {Form::ArrayNumbers, "sizeof({0}), ARRAY_BYTES"},
      {Form::ArrayStrings, "0, ARRAY_STRINGS"},
      {Form::ArrayDim, "array_dim({0}, {1}, {2}, {{3}})"},
      {Form::ArrayUnsized, "({0})->data == nullptr"},
      {Form::ArrayRedim, "array_redim({0}, {1}, {2}, {{3}})"},
      {Form::ArrayErase, "array_erase({0})"},
      {Form::ArrayFree, "array_free({0});"},
      {Form::ArrayElement1, "array_at<{0}>({1}, {2})"},
      {Form::ArrayElement2, "array_at<{0}>({1}, {2}, {3})"},
      {Form::ArrayElementN, "(*static_cast<{0}*>(array_element_n({1}, {{2}})))"},
      {Form::ArrayLbound, "array_lbound({0}, {1})"},
      {Form::ArrayUbound, "array_ubound({0}, {1})"},
      // The module's code is one function entered at its start (0) or at
      // the label of an error handler or event routine ({0}: its number).
      {Form::ModuleCode, "module_code({0})"},
      {Form::ModuleEntry, "void {0}() { module_code({1}); }"},
      {Form::ResumeTargets, "BASIC_RESUME_TARGETS {"},
      {Form::ReturnToEvent, "RETURN_TO_EVENT"},
      {Form::OnErrorGoto, "on_error_goto({0})"},
      {Form::OnErrorNone, "on_error_goto(nullptr)"},
      // RESUME in the module's code returns from the handler's call of it;
      // elsewhere (a procedure) it is only the runtime's check (error 20).
      {Form::ResumeRetry, "BASIC_RESUME({0});"},
      {Form::ResumeNext, "BASIC_RESUME_NEXT({0});"},
      {Form::ResumeLine, "BASIC_RESUME_LINE({0}, {1});"},
      {Form::ResumeRetryPlain, "resume_retry()"},
      {Form::ResumeNextPlain, "resume_next()"},
      {Form::ResumeLinePlain, "resume_line({0})"},
      {Form::ErrorStatement, "error_statement({0})"},
      {Form::OnTimerGosub, "on_timer_gosub(0, {0}, {1})"},
      {Form::OnKeyGosub, "on_key_gosub({0}, {1})"},
      {Form::TimerSwitch, "timer_switch(0, {0})"},
      {Form::KeySwitch, "key_switch({0}, {1})"},
      {Form::EventOn, "EVENT_ON"},
      {Form::EventOff, "EVENT_OFF"},
      {Form::EventStop, "EVENT_STOP"},
      // DATA: the program's items in one table, handed over as it starts.
      {Form::DataTable, "static const DataItem program_data[] = {{0}};"},
      {Form::DataItem, "{{0}, \"{1}\", {2}, {3}}"},
      {Form::DataTableSet, "data_table_set(program_data, {0});"},
      {Form::ReadInteger, "data_read_integer()"},
      {Form::ReadLong, "data_read_long()"},
      {Form::ReadSingle, "data_read_single()"},
      {Form::ReadDouble, "data_read_double()"},
      {Form::ReadString, "data_read_string({0})"},
      {Form::Restore, "data_restore({0}, {1})"},
  };
  return table;
}

const std::vector<BuiltinFunction>& builtins() {
  using A = ArgKind;
  using R = ResultKind;
  static const std::vector<BuiltinFunction> table = {
      {"LEN", {A::String}, R::Long, "string_len({0})", nullptr},
      {"ASC", {A::String}, R::Integer, "static_cast<int16_t>(string_asc({0}))", nullptr},
      {"CHR$", {A::Number}, R::String, "chr_string({0})", nullptr},
      {"LEFT$", {A::String, A::Number}, R::String, "string_left({0}, {1})", nullptr},
      {"RIGHT$", {A::String, A::Number}, R::String, "string_right({0}, {1})", nullptr},
      {"MID$", {A::String, A::Number}, R::String, "string_mid({0}, {1}, 0, false)", nullptr},
      {"MID$", {A::String, A::Number, A::Number}, R::String, "string_mid({0}, {1}, {2}, true)", nullptr},
      {"INSTR", {A::String, A::String}, R::Integer, "static_cast<int16_t>(string_instr(1, {0}, {1}, false))", nullptr},
      {"INSTR", {A::Number, A::String, A::String}, R::Integer, "static_cast<int16_t>(string_instr({0}, {1}, {2}, true))", nullptr},
      {"UCASE$", {A::String}, R::String, "string_ucase({0})", nullptr},
      {"LCASE$", {A::String}, R::String, "string_lcase({0})", nullptr},
      {"LTRIM$", {A::String}, R::String, "string_ltrim({0})", nullptr},
      {"RTRIM$", {A::String}, R::String, "string_rtrim({0})", nullptr},
      {"SPACE$", {A::Number}, R::String, "string_space({0})", nullptr},
      {"STRING$", {A::Number, A::Number}, R::String, "string_repeat({0}, {1})", nullptr},
      {"STRING$", {A::Number, A::String}, R::String, "string_repeat({0}, string_asc({1}))", nullptr},
      {"STR$", {A::Any}, R::String, "number_text_{t}({0})", nullptr},
      {"VAL", {A::String}, R::Double, "static_cast<double>(val_text({0}))", nullptr},
      {"INKEY$", {}, R::String, "inkey_string()", nullptr},
      {"INPUT$", {A::Number}, R::String, "input_chars({0}, 0, false)", nullptr},
      {"ABS", {A::Any}, R::SameAsArgument, "absolute_value({0})", nullptr},
      {"SGN", {A::Any}, R::Integer, "sign_of({0})", nullptr},
      {"INT", {A::Float}, R::SameAsArgument, "std::floor({0})", "{0}"},
      {"FIX", {A::Float}, R::SameAsArgument, "std::trunc({0})", "{0}"},
      {"SQR", {A::Float}, R::FloatOfArgument, "square_root({0})", nullptr},
      {"SIN", {A::Float}, R::FloatOfArgument, "std::sin({0})", nullptr},
      {"COS", {A::Float}, R::FloatOfArgument, "std::cos({0})", nullptr},
      {"TAN", {A::Float}, R::FloatOfArgument, "std::tan({0})", nullptr},
      {"ATN", {A::Float}, R::FloatOfArgument, "std::atan({0})", nullptr},
      {"EXP", {A::Float}, R::FloatOfArgument, "std::exp({0})", nullptr},
      {"LOG", {A::Float}, R::FloatOfArgument, "natural_log({0})", nullptr},
      {"RND", {}, R::Single, "random_single(0, false)", nullptr},
      {"RND", {A::Number}, R::Single, "random_single({0}, true)", nullptr},
      {"TIMER", {}, R::Single, "static_cast<float>(timer_seconds(0, false))", nullptr},
      {"CINT", {A::Result}, R::Integer, "{0}", nullptr},
      {"CLNG", {A::Result}, R::Long, "{0}", nullptr},
      {"CSNG", {A::Result}, R::Single, "{0}", nullptr},
      {"CDBL", {A::Result}, R::Double, "{0}", nullptr},
      {"EOF", {A::Number}, R::Integer, "static_cast<int16_t>(file_eof({0}))", nullptr},
      {"CSRLIN", {}, R::Integer, "static_cast<int16_t>(cursor_row())", nullptr},
      {"POS", {A::Number}, R::Integer, "static_cast<int16_t>(cursor_column())", nullptr},
      {"ERR", {}, R::Integer, "static_cast<int16_t>(basic_err())", nullptr},
      {"ERL", {}, R::Long, "static_cast<int32_t>(basic_erl())", nullptr},
      {"HEX$", {A::Any}, R::String, "hex_text_int32(round_long({0}))", "hex_text_{t}({0})"},
      {"OCT$", {A::Any}, R::String, "oct_text_int32(round_long({0}))", "oct_text_{t}({0})"},
      {"MKI$", {A::Integer}, R::String, "make_integer({0})", nullptr},
      {"MKL$", {A::Number}, R::String, "make_long({0})", nullptr},
      {"MKS$", {A::Single}, R::String, "make_single({0})", nullptr},
      {"MKD$", {A::Double}, R::String, "make_double({0})", nullptr},
      {"CVI", {A::String}, R::Integer, "read_integer({0})", nullptr},
      {"CVL", {A::String}, R::Long, "read_long({0})", nullptr},
      {"CVS", {A::String}, R::Single, "read_single({0})", nullptr},
      {"CVD", {A::String}, R::Double, "read_double({0})", nullptr},
      {"DATE$", {}, R::String, "date_text()", nullptr},
      {"TIME$", {}, R::String, "time_text()", nullptr},
      {"COMMAND$", {}, R::String, "command_text()", nullptr},
      {"ENVIRON$", {A::String}, R::String, "environment_value({0})", nullptr},
      {"ENVIRON$", {A::Number}, R::String, "environment_entry({0})", nullptr},
      {"FRE", {A::String}, R::Long, "static_cast<int32_t>(fre_string({0}))", nullptr},
      {"FRE", {A::Number}, R::Long, "static_cast<int32_t>(fre_number({0}))", nullptr},
      {"FREEFILE", {}, R::Integer, "static_cast<int16_t>(free_file_number())", nullptr},
      {"LOF", {A::Number}, R::Long, "static_cast<int32_t>(file_lof({0}))", nullptr},
      {"LOC", {A::Number}, R::Long, "static_cast<int32_t>(file_loc({0}))", nullptr},
      // A pixel's colour: a LONG, so that a 32-bit image's colours keep their bits.
      {"POINT", {A::Single, A::Single}, R::Long, "static_cast<int32_t>(static_cast<int64_t>(point_value({0}, {1})))",
       nullptr},
      {"POINT", {A::Double}, R::Single, "static_cast<float>(point_cursor({0}))", nullptr},
      {"PMAP", {A::Double, A::Number}, R::Single, "static_cast<float>(pmap_value({0}, {1}))", nullptr},
      {"SEEK", {A::Number}, R::Long, "static_cast<int32_t>(file_seek_position({0}))", nullptr},
  };
  return table;
}

// The runtime's own functions beyond the classic dialect.
const std::vector<BuiltinFunction>& runtime_functions() {
  using A = ArgKind;
  using R = ResultKind;
  static const std::vector<BuiltinFunction> table = {
      // Images: a new image's handle.
      {"NEWIMAGE", {A::Number, A::Number}, R::Long, "new_image({0}, {1}, 0, false)", nullptr},
      {"NEWIMAGE", {A::Number, A::Number, A::Number}, R::Long, "new_image({0}, {1}, {2}, true)", nullptr},
      // Fonts: a TrueType font's handle, -1 when the file cannot be opened.
      {"LOADFONT", {A::String, A::Double}, R::Long, "load_font({0}, {1}, empty_string, false)", nullptr},
      {"LOADFONT", {A::String, A::Double, A::String}, R::Long, "load_font({0}, {1}, {2}, true)", nullptr},
      // Sizes: of the destination image and its font, or of the one given.
      {"IMAGEWIDTH", {}, R::Long, "image_width(0, false)", nullptr},
      {"IMAGEWIDTH", {A::Number}, R::Long, "image_width({0}, true)", nullptr},
      {"IMAGEHEIGHT", {}, R::Long, "image_height(0, false)", nullptr},
      {"IMAGEHEIGHT", {A::Number}, R::Long, "image_height({0}, true)", nullptr},
      {"FONTWIDTH", {}, R::Long, "font_width_of(0, false)", nullptr},
      {"FONTWIDTH", {A::Number}, R::Long, "font_width_of({0}, true)", nullptr},
      {"FONTHEIGHT", {}, R::Long, "font_height_of(0, false)", nullptr},
      {"FONTHEIGHT", {A::Number}, R::Long, "font_height_of({0}, true)", nullptr},
      {"IMAGEFONT", {}, R::Long, "image_font(0, false)", nullptr},
      {"IMAGEFONT", {A::Number}, R::Long, "image_font({0}, true)", nullptr},
      // Images: a picture file as a new image (-1 when it does not load), a
      // copy, and the handles of the destination, source and display images.
      {"LOADIMAGE", {A::String}, R::Long, "load_image({0}, 0, false)", nullptr},
      {"LOADIMAGE", {A::String, A::Number}, R::Long, "load_image({0}, {1}, true)", nullptr},
      {"COPYIMAGE", {}, R::Long, "copy_image(0, false)", nullptr},
      {"COPYIMAGE", {A::Number}, R::Long, "copy_image({0}, true)", nullptr},
      {"DESTINATIONIMAGE", {}, R::Long, "dest_handle()", nullptr},
      {"SOURCEIMAGE", {}, R::Long, "source_handle()", nullptr},
      {"DISPLAYIMAGE", {}, R::Long, "display_handle()", nullptr},
      // An image's settings: its clear colour (-1 on a text image, 0 on a
      // 32-bit one), whether it blends (-1), a palette entry, the bytes of
      // a pixel (0 on a text image).
      {"CLEARCOLOR", {}, R::Long, "image_clear_colour(0, false)", nullptr},
      {"CLEARCOLOR", {A::Number}, R::Long, "image_clear_colour({0}, true)", nullptr},
      {"BLENDING", {}, R::Long, "image_blending(0, false)", nullptr},
      {"BLENDING", {A::Number}, R::Long, "image_blending({0}, true)", nullptr},
      {"PALETTECOLOR", {A::Number}, R::Long, "static_cast<int32_t>(palette_colour({0}, 0, false))", nullptr},
      {"PALETTECOLOR", {A::Number, A::Number}, R::Long, "static_cast<int32_t>(palette_colour({0}, {1}, true))", nullptr},
      {"PIXELSIZE", {}, R::Long, "image_pixel_size(0, false)", nullptr},
      {"PIXELSIZE", {A::Number}, R::Long, "image_pixel_size({0}, true)", nullptr},
      // The colours COLOR set last, and how text is drawn (1 ink only,
      // 2 background only, 3 both).
      {"FOREGROUNDCOLOR", {}, R::Long, "static_cast<int32_t>(image_default_colour(0, false))", nullptr},
      {"FOREGROUNDCOLOR", {A::Number}, R::Long, "static_cast<int32_t>(image_default_colour({0}, true))", nullptr},
      {"BACKGROUNDCOLOR", {}, R::Long, "static_cast<int32_t>(image_background_colour(0, false))", nullptr},
      {"BACKGROUNDCOLOR", {A::Number}, R::Long, "static_cast<int32_t>(image_background_colour({0}, true))", nullptr},
      {"PRINTMODE", {}, R::Long, "print_mode_of(0, false)", nullptr},
      {"PRINTMODE", {A::Number}, R::Long, "print_mode_of({0}, true)", nullptr},
      // The window's place on the desktop (0 without a window).
      {"WINDOWX", {}, R::Long, "window_x()", nullptr},
      {"WINDOWY", {}, R::Long, "window_y()", nullptr},
      // Colours with alpha for the destination image or the one given: a
      // 32-bit colour's bits as a LONG (&HFF0000FF is -16776961), a palette
      // image's nearest entry; and a colour's parts.
      {"RGB", {A::Number, A::Number, A::Number}, R::Long, "static_cast<int32_t>(colour_rgb({0}, {1}, {2}, 0, false))",
       nullptr},
      {"RGB", {A::Number, A::Number, A::Number, A::Number}, R::Long,
       "static_cast<int32_t>(colour_rgb({0}, {1}, {2}, {3}, true))", nullptr},
      {"RGBA", {A::Number, A::Number, A::Number, A::Number}, R::Long,
       "static_cast<int32_t>(colour_rgba({0}, {1}, {2}, {3}, 0, false))", nullptr},
      {"RGBA", {A::Number, A::Number, A::Number, A::Number, A::Number}, R::Long,
       "static_cast<int32_t>(colour_rgba({0}, {1}, {2}, {3}, {4}, true))", nullptr},
      {"COLORRED", {A::Number}, R::Long, "static_cast<int32_t>(colour_red({0}, 0, false))", nullptr},
      {"COLORRED", {A::Number, A::Number}, R::Long, "static_cast<int32_t>(colour_red({0}, {1}, true))", nullptr},
      {"COLORGREEN", {A::Number}, R::Long, "static_cast<int32_t>(colour_green({0}, 0, false))", nullptr},
      {"COLORGREEN", {A::Number, A::Number}, R::Long, "static_cast<int32_t>(colour_green({0}, {1}, true))", nullptr},
      {"COLORBLUE", {A::Number}, R::Long, "static_cast<int32_t>(colour_blue({0}, 0, false))", nullptr},
      {"COLORBLUE", {A::Number, A::Number}, R::Long, "static_cast<int32_t>(colour_blue({0}, {1}, true))", nullptr},
      {"COLORALPHA", {A::Number}, R::Long, "static_cast<int32_t>(colour_alpha({0}, 0, false))", nullptr},
      {"COLORALPHA", {A::Number, A::Number}, R::Long, "static_cast<int32_t>(colour_alpha({0}, {1}, true))", nullptr},
      // Sound files: a handle (0 when the file cannot be read as sound),
      // whether it plays (-1) and its length in seconds.
      {"LOADSOUND", {A::String}, R::Long, "static_cast<int32_t>(sound_open({0}, empty_string, false))", nullptr},
      {"LOADSOUND", {A::String, A::String}, R::Long, "static_cast<int32_t>(sound_open({0}, {1}, true))", nullptr},
      {"SOUNDPLAYING", {A::Number}, R::Long, "sound_is_playing({0})", nullptr},
      {"SOUNDLENGTH", {A::Number}, R::Double, "sound_length({0})", nullptr},
      {"SOUNDPAUSED", {A::Number}, R::Long, "sound_is_paused({0})", nullptr},
      {"SOUNDPOSITION", {A::Number}, R::Double, "sound_position({0})", nullptr},
      {"COPYSOUND", {A::Number}, R::Long, "static_cast<int32_t>(sound_copy({0}))", nullptr},
      // Raw samples: the output's rate and the seconds queued.
      {"SAMPLERATE", {}, R::Long, "sample_rate_query()", nullptr},
      {"SAMPLESQUEUED", {}, R::Double, "raw_queued_seconds()", nullptr},
      // TCP/IP streams: a listening host ("TCP/IP:port"), a client
      // ("TCP/IP:port:host"), a connection a host accepts (0 when none
      // waits); whether a stream is connected (-1) and its address.
      {"OPENHOST", {A::String}, R::Long, "open_host({0})", nullptr},
      {"OPENCLIENT", {A::String}, R::Long, "open_client({0})", nullptr},
      {"OPENCONNECTION", {A::Number}, R::Long, "accept_connection({0})", nullptr},
      {"STREAMCONNECTED", {A::Number}, R::Long, "tcp_connected({0})", nullptr},
      {"STREAMADDRESS$", {A::Number}, R::String, "tcp_address({0})", nullptr},
      // This machine's address as the internet sees it ("" when unknown).
      {"EXTERNALADDRESS$", {}, R::String, "external_address()", nullptr},
  };
  return table;
}

// The runtime's own statements beyond the classic dialect.
const std::vector<RuntimeStatement>& runtime_statements() {
  using A = ArgKind;
  static const std::vector<RuntimeStatement> table = {
      // The window: its title, its place (move_window's 2: the outer
      // top-left corner to x, y; 1: centred on the desktop), the pointer.
      {"TITLE", {A::String}, "set_window_title({0})", nullptr},
      {"WINDOWMOVE", {A::Number, A::Number}, "move_window({0}, {1}, 2)", nullptr},
      {"WINDOWMOVE", {}, "move_window(0, 0, 1)", "CENTER"},
      {"MOUSEHIDE", {}, "mouse_hide()", nullptr},
      {"MOUSESHOW", {}, "mouse_show()", nullptr},
      {"WINDOWHIDE", {}, "set_window_hidden(1)", nullptr},
      {"WINDOWSHOW", {}, "set_window_hidden(0)", nullptr},
      // Full screen in the best mode, or windowed again.
      {"FULLSCREEN", {}, "full_screen_select(2)", nullptr},
      {"FULLSCREEN", {}, "full_screen_select(1)", "OFF"},
      {"FULLSCREEN", {}, "full_screen_select(3)", "SQUARE"},
      // One more frame now, and the program draws its frames from then on.
      {"DISPLAY", {}, "display_now()", nullptr},
      // A loop held to at most n passes a second.
      {"RATE", {A::Double}, "rate_limit({0})", nullptr},
      // Fonts: the font of the destination image, or of the image given.
      {"FONT", {A::Number}, "select_font({0}, 0, false)", nullptr},
      {"FONT", {A::Number, A::Number}, "select_font({0}, {1}, true)", nullptr},
      {"FREEFONT", {A::Number}, "free_font({0})", nullptr},
      // Images: freed, chosen as the destination or source of the graphics
      // statements, and copied onto the destination (or the image given),
      // whole at a point or stretched into a rectangle.
      {"FREEIMAGE", {A::Number}, "free_image({0}, true)", nullptr},
      {"DESTINATIONIMAGE", {A::Number}, "select_dest({0})", nullptr},
      {"SOURCEIMAGE", {A::Number}, "select_source({0})", nullptr},
      // The clear (transparent) colour of the destination image or the one
      // given, or none; blending of 32-bit images on or off; a palette entry.
      {"CLEARCOLOR", {A::Number}, "set_clear_colour({0}, CLEAR_COLOUR_GIVEN, 0, false)", nullptr},
      {"CLEARCOLOR", {A::Number, A::Number}, "set_clear_colour({0}, CLEAR_COLOUR_GIVEN, {1}, true)", nullptr},
      {"CLEARCOLOR", {}, "set_clear_colour(0, CLEAR_NONE_GIVEN, 0, false)", "NONE"},
      {"CLEARCOLOR", {A::Number}, "set_clear_colour(0, CLEAR_NONE_GIVEN, {0}, true)", "NONE"},
      {"BLEND", {}, "blend_on(0, false)", nullptr},
      {"BLEND", {A::Number}, "blend_on({0}, true)", nullptr},
      {"BLEND", {}, "blend_off(0, false)", "OFF"},
      {"BLEND", {A::Number}, "blend_off({0}, true)", "OFF"},
      // The alpha (0 to 255) of a 32-bit image's pixels: all, those of one
      // colour, or those whose channels lie between two colours'.
      {"PIXELALPHA", {A::Number}, "set_alpha({0}, 0, 0, 0, 0, false)", nullptr},
      {"PIXELALPHA", {A::Number, A::Number}, "set_alpha({0}, {1}, 0, ALPHA_COLOUR_GIVEN, 0, false)", nullptr},
      {"PIXELALPHA", {A::Number, A::Number, A::Number},
       "set_alpha({0}, {1}, {2}, ALPHA_COLOUR_GIVEN | ALPHA_COLOUR2_GIVEN, 0, false)", nullptr},
      {"PIXELALPHA", {A::Number, A::Number, A::Number, A::Number},
       "set_alpha({0}, {1}, {2}, ALPHA_COLOUR_GIVEN | ALPHA_COLOUR2_GIVEN, {3}, true)", nullptr},
      {"PALETTECOLOR", {A::Number, A::Number}, "set_palette_colour({0}, {1}, 0, false)", nullptr},
      {"PALETTECOLOR", {A::Number, A::Number, A::Number}, "set_palette_colour({0}, {1}, {2}, true)", nullptr},
      // All 256 entries from the source image (or the first given) to the
      // destination image (or the second given).
      {"COPYPALETTE", {}, "copy_palette(0, false, 0, false)", nullptr},
      {"COPYPALETTE", {A::Number}, "copy_palette({0}, true, 0, false)", nullptr},
      {"COPYPALETTE", {A::Number, A::Number}, "copy_palette({0}, true, {1}, true)", nullptr},
      // Text drawn with its background (FILL), over what is there (KEEP),
      // or as its background alone (BACKGROUND).
      {"PRINTMODE", {}, "set_print_mode(1, 0, false)", "FILL"},
      {"PRINTMODE", {A::Number}, "set_print_mode(1, {0}, true)", "FILL"},
      {"PRINTMODE", {}, "set_print_mode(2, 0, false)", "KEEP"},
      {"PRINTMODE", {A::Number}, "set_print_mode(2, {0}, true)", "KEEP"},
      {"PRINTMODE", {}, "set_print_mode(3, 0, false)", "BACKGROUND"},
      {"PRINTMODE", {A::Number}, "set_print_mode(3, {0}, true)", "BACKGROUND"},
      {"PUTIMAGE", {A::Double, A::Double, A::Number}, "put_image({0}, {1}, 0, 0, {2}, 0, 0, 0, 0, 0, PUT_DEST_FIRST | PUT_SOURCE_HANDLE)", nullptr},
      {"PUTIMAGE", {A::Double, A::Double, A::Number, A::Number},
       "put_image({0}, {1}, 0, 0, {2}, {3}, 0, 0, 0, 0, PUT_DEST_FIRST | PUT_SOURCE_HANDLE | PUT_DEST_HANDLE)", nullptr},
      {"PUTIMAGE", {A::Double, A::Double, A::Double, A::Double, A::Number},
       "put_image({0}, {1}, {2}, {3}, {4}, 0, 0, 0, 0, 0, PUT_DEST_FIRST | PUT_DEST_SECOND | PUT_SOURCE_HANDLE)", nullptr},
      {"PUTIMAGE", {A::Double, A::Double, A::Double, A::Double, A::Number, A::Number},
       "put_image({0}, {1}, {2}, {3}, {4}, {5}, 0, 0, 0, 0, PUT_DEST_FIRST | PUT_DEST_SECOND | PUT_SOURCE_HANDLE | "
       "PUT_DEST_HANDLE)",
       nullptr},
      // A part of the image, (sx1, sy1)-(sx2, sy2), at a point or stretched.
      {"PUTIMAGE", {A::Double, A::Double, A::Number, A::Number, A::Double, A::Double, A::Double, A::Double},
       "put_image({0}, {1}, 0, 0, {2}, {3}, {4}, {5}, {6}, {7}, PUT_DEST_FIRST | PUT_SOURCE_HANDLE | PUT_DEST_HANDLE | "
       "PUT_SOURCE_FIRST | PUT_SOURCE_SECOND)",
       nullptr},
      {"PUTIMAGE",
       {A::Double, A::Double, A::Double, A::Double, A::Number, A::Number, A::Double, A::Double, A::Double, A::Double},
       "put_image({0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, PUT_DEST_FIRST | PUT_DEST_SECOND | PUT_SOURCE_HANDLE "
       "| PUT_DEST_HANDLE | PUT_SOURCE_FIRST | PUT_SOURCE_SECOND)",
       nullptr},
      // A triangle of an image (source corners, the image) drawn onto a
      // triangle of the destination image or the one given, its pixels
      // mapped; SEAMLESS leaves out the far edges, so that triangles that
      // share an edge draw it once.
      {"MAPTRIANGLE",
       {A::Single, A::Single, A::Single, A::Single, A::Single, A::Single, A::Number, A::Number, A::Number, A::Number,
        A::Number, A::Number, A::Number},
       "map_triangle({0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}, {12}, 0, TRIANGLE_SOURCE_HANDLE)",
       nullptr},
      {"MAPTRIANGLE",
       {A::Single, A::Single, A::Single, A::Single, A::Single, A::Single, A::Number, A::Number, A::Number, A::Number,
        A::Number, A::Number, A::Number, A::Number},
       "map_triangle({0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}, {12}, {13}, TRIANGLE_SOURCE_HANDLE | "
       "TRIANGLE_DEST_HANDLE)",
       nullptr},
      {"MAPTRIANGLE",
       {A::Single, A::Single, A::Single, A::Single, A::Single, A::Single, A::Number, A::Number, A::Number, A::Number,
        A::Number, A::Number, A::Number},
       "map_triangle({0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}, {12}, 0, TRIANGLE_SOURCE_HANDLE | "
       "TRIANGLE_SEAMLESS)",
       "SEAMLESS"},
      {"MAPTRIANGLE",
       {A::Single, A::Single, A::Single, A::Single, A::Single, A::Single, A::Number, A::Number, A::Number, A::Number,
        A::Number, A::Number, A::Number, A::Number},
       "map_triangle({0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}, {12}, {13}, TRIANGLE_SOURCE_HANDLE | "
       "TRIANGLE_DEST_HANDLE | TRIANGLE_SEAMLESS)",
       "SEAMLESS"},
      // Sound files by their handles.
      {"PLAYSOUND", {A::Number}, "sound_play({0})", nullptr},
      // A file played once, without a handle.
      {"PLAYSOUND", {A::String}, "sound_play_file({0}, false, 0, false)", nullptr},
      {"PLAYSOUND", {A::String, A::Double}, "sound_play_file({0}, false, {1}, true)", nullptr},
      // SYNC: in a slot of its own, beside other sounds.
      {"PLAYSOUND", {A::String}, "sound_play_file({0}, true, 0, false)", "SYNC"},
      {"PLAYSOUND", {A::String, A::Double}, "sound_play_file({0}, true, {1}, true)", "SYNC"},
      {"LOOPSOUND", {A::Number}, "sound_loop({0})", nullptr},
      {"PAUSESOUND", {A::Number}, "sound_pause({0})", nullptr},
      {"STOPSOUND", {A::Number}, "sound_stop({0})", nullptr},
      {"SOUNDVOLUME", {A::Number, A::Double}, "sound_volume({0}, {1})", nullptr},
      {"FREESOUND", {A::Number}, "sound_close({0})", nullptr},
      {"SOUNDPOSITION", {A::Number, A::Double}, "sound_set_position({0}, {1})", nullptr},
      // Where a sound comes from: x left (-) to right (+), y, z; its
      // distance softens it (a file opened with VOL).
      {"SOUNDBALANCE", {A::Number, A::Double}, "sound_balance({0}, {1}, 0, 0)", nullptr},
      {"SOUNDBALANCE", {A::Number, A::Double, A::Double}, "sound_balance({0}, {1}, {2}, 0)", nullptr},
      {"SOUNDBALANCE", {A::Number, A::Double, A::Double, A::Double}, "sound_balance({0}, {1}, {2}, {3})", nullptr},
      // Stops a playing sound after that many seconds.
      {"SOUNDLIMIT", {A::Number, A::Double}, "sound_limit({0}, {1})", nullptr},
      // A raw sample (from -1 to 1) for the left and right channels, or both.
      {"SOUNDSAMPLE", {A::Double}, "raw_sample_out({0}, 0, false)", nullptr},
      {"SOUNDSAMPLE", {A::Double, A::Double}, "raw_sample_out({0}, {1}, true)", nullptr},
  };
  return table;
}

}  // namespace

std::string form(Form f, const std::vector<std::string>& pieces) {
  std::string pattern = forms().at(f);
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
        pattern[i + 1] <= '9') {
      size_t index = static_cast<size_t>(pattern[i + 1] - '0');
      out += index < pieces.size() ? pieces[index] : std::string();
      i += 2;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

const char* number_text_name(BasicType type) {
  switch (type) {
    case BasicType::Integer: return "int16";
    case BasicType::Long: return "int32";
    case BasicType::Single: return "single";
    case BasicType::Double: return "double";
    case BasicType::String: return "";
  }
  return "";
}

const BuiltinFunction* find_builtin(const std::string& name, const std::vector<bool>& strings) {
  const BuiltinFunction* first = nullptr;
  for (const auto* table : {&builtins(), &runtime_functions()}) {
    for (const BuiltinFunction& b : *table) {
      if (name != b.name || b.args.size() != strings.size()) continue;
      if (first == nullptr) first = &b;
      bool match = true;
      for (size_t i = 0; i < strings.size(); ++i) match = match && (b.args[i] == ArgKind::String) == strings[i];
      if (match) return &b;
    }
  }
  return first;
}

bool is_runtime_function(const std::string& name) {
  for (const BuiltinFunction& b : runtime_functions()) {
    if (name == b.name) return true;
  }
  return false;
}

const RuntimeStatement* find_runtime_statement(const std::string& name, const std::vector<bool>& strings,
                                               const std::string& first_word) {
  const RuntimeStatement* first = nullptr;
  for (const RuntimeStatement& r : runtime_statements()) {
    if (name != r.name) continue;
    // The operands that the table's args describe: after the word, if any.
    size_t skip = r.word != nullptr ? 1 : 0;
    if (first_word != (r.word != nullptr ? r.word : "")) continue;
    if (r.args.size() + skip != strings.size()) continue;
    if (first == nullptr) first = &r;
    bool match = true;
    for (size_t i = 0; i < r.args.size(); ++i) match = match && (r.args[i] == ArgKind::String) == strings[i + skip];
    if (match) return &r;
  }
  return first;
}

bool is_runtime_statement(const std::string& name) {
  for (const RuntimeStatement& r : runtime_statements()) {
    if (name == r.name) return true;
  }
  return false;
}

bool is_operandless_runtime_statement(const std::string& name) {
  for (const RuntimeStatement& r : runtime_statements()) {
    if (name == r.name && r.args.empty() && r.word == nullptr) return true;
  }
  return false;
}

bool is_unavailable_function(const std::string& name) {
  static const char* const names[] = {
      "TAB", "SPC", "PEEK", "INP", "SCREEN", "VARPTR", "VARSEG", "SADD", "STICK", "STRIG", "PEN", "PLAY",
      "LPOS", "ERDEV", "ERDEV$", "IOCTL$", "SHELL", "INPUT"};
  for (const char* n : names) {
    if (name == n) return true;
  }
  return false;
}

bool is_builtin_name(const std::string& name) {
  for (const BuiltinFunction& b : builtins()) {
    if (name == b.name) return true;
  }
  return false;
}

const char* program_helpers() {
  return R"(// Integer results: a value outside the type's range is error 6 (Overflow).
[[maybe_unused]] int16_t check_integer(int64_t x) {
  if (x < -32768 || x > 32767) {
    raise_error(6);
    return 0;
  }
  return static_cast<int16_t>(x);
}
[[maybe_unused]] int32_t check_long(int64_t x) {
  if (x < INT32_MIN || x > INT32_MAX) {
    raise_error(6);
    return 0;
  }
  return static_cast<int32_t>(x);
}
// A floating value stored in an integer: rounded to nearest, ties to even.
[[maybe_unused]] int16_t round_integer(long double x) { return check_integer(round_to_integer(x)); }
[[maybe_unused]] int32_t round_long(long double x) { return check_long(round_to_integer(x)); }
// \: a divisor of 0 is error 11 (Division by zero), which ON ERROR traps.
[[maybe_unused]] int64_t integer_quotient(int64_t a, int64_t b) {
  if (b == 0) return raise_division_by_zero();
  return a / b;
}
// ERROR n: n from 1 to 255, else error 5 (Illegal function call).
[[maybe_unused]] void error_statement(int32_t n) { raise_error(n >= 1 && n <= 255 ? n : 5); }
[[maybe_unused]] int16_t sign_of(long double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }
[[maybe_unused]] int16_t absolute_value(int16_t x) { return check_integer(x < 0 ? -int64_t{x} : x); }
[[maybe_unused]] int32_t absolute_value(int32_t x) { return check_long(x < 0 ? -int64_t{x} : x); }
[[maybe_unused]] float absolute_value(float x) { return abs_single(x); }
[[maybe_unused]] double absolute_value(double x) { return std::fabs(x); }
// SQR and LOG outside their domain: error 5 (Illegal function call).
[[maybe_unused]] double square_root(double x) {
  if (x < 0) {
    raise_error(5);
    return 0;
  }
  return std::sqrt(x);
}
[[maybe_unused]] double natural_log(double x) {
  if (x <= 0) {
    raise_error(5);
    return 0;
  }
  return std::log(x);
}
// NEXT: whether the counter takes its step without leaving its type.
template <class T>
[[maybe_unused]] bool step_fits(T counter, T step) {
  return step >= 0 ? counter <= std::numeric_limits<T>::max() - step : counter >= std::numeric_limits<T>::min() - step;
}
// ON n GOTO / GOSUB: n from 0 to 255, else error 5.
[[maybe_unused]] int32_t on_choice(int32_t n) {
  if (n < 0 || n > 255) {
    raise_error(5);
    return 0;
  }
  return n;
}
// A string argument that is a temporary (an expression) becomes the
// procedure's own copy, freed when the procedure ends; a variable is passed
// by reference.
[[maybe_unused]] BasicString* string_parameter(BasicString* given) {
  if (!given->temporary) return given;
  BasicString* copy = string_new(0, false);
  string_assign(copy, given);
  return copy;
}
[[maybe_unused]] void string_parameter_end(BasicString* used, BasicString* given) {
  if (used != given) string_free(used);
}
// A string argument passed by value (an expression, or a variable in
// parentheses): a temporary copy that the procedure takes as its own.
[[maybe_unused]] BasicString* string_by_value(BasicString* s) {
  if (s->temporary) return s;
  BasicString* copy = string_new(0, false);
  string_assign(copy, s);
  return string_make_temporary(copy);
}
// A numeric argument passed by value: a copy that lives to the end of the statement.
template <class T>
[[maybe_unused]] T& by_value(T&& x) {
  return x;
}
// PRINT # USING: the gathered text goes to the file as PRINT # writes a
// string, then the picture and the text are freed.
[[maybe_unused]] void print_using_file(int32_t number, BasicString* picture, BasicString* out, bool new_line) {
  file_print(number, out, false, false, new_line);
  string_free(picture);
  string_free(out);
}
// The bytes of an array from an element (null: the first) to its end, for
// graphics GET and PUT; none when the array is not dimensioned.
[[maybe_unused]] ArrayDescriptor array_bytes(const BasicArray* a, void* element) {
  if (a->data == nullptr) return {nullptr, 0};
  uint8_t* from = element != nullptr ? static_cast<uint8_t*>(element) : a->data;
  int64_t left = a->element_size * a->count - (from - a->data);
  return {from, static_cast<int32_t>(left < INT32_MAX ? left : INT32_MAX)};
}
// SYSTEM: the program ends at once, without the closing prompt.
[[maybe_unused]] [[noreturn]] void program_system() {
  end_requested.store(1);
  program_thread_finish();
}
)";
}

}  // namespace translator
