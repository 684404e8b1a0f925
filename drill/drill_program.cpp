// The translated drill, statement by statement, with the source line numbers
// of the original program.
#include "drill/drill_program.h"

#include <cstring>

#include "drill/exercise.h"
#include "drill/print_statements.h"
#include <basicrt.h>

using namespace basicrt::internal;

namespace {
// The drill's own variables besides the exercise's.
struct DrillVariables {
  // Statements 3 and 4 both assign this size, so load_font sees 20.
  float font_size;
  int32_t screen_handle;
  BasicString* font_path;
  int32_t font_handle;
  BasicString* key_pressed;
};
// Null until drill_variables_init runs; drill_program binds d to it right after that call.
DrillVariables* drill = nullptr;

// Initialises the exercise variables first, so optics is set before drill_program dereferences it.
// Later calls return early, so the strings are made once. The strings are created after the
// memset, which would otherwise overwrite their handles with zeros.
void drill_variables_init() {
  optics_variables_init();
  if (drill != nullptr) return;
  drill = static_cast<DrillVariables*>(alloc_static(sizeof(DrillVariables)));
  std::memset(drill, 0, sizeof *drill);
  drill->font_path = string_new(0, false);
  drill->key_pressed = string_new(0, false);
}

BasicString* literal(const char* text) { return string_from_cstring(text); }

// LOCATE row, column
void locate(int32_t row, int32_t column) { locate_cursor(row, column, 0, 0, 0, 0x3); }
// CLS
void cls() { clear_screen(0, 0, 0); }
// key_pressed = INPUT$(1)
void wait_key() { string_assign(drill->key_pressed, input_chars(1, 0, false)); }
// key_pressed = CHR$(27)
int64_t escape_pressed() { return string_equal(drill->key_pressed, chr_string(27)); }

// PRINT USING pictures with two fields each: ##.## takes the first value and ### the second, so a
// power of -3 and an axis of 45 print as -3.00 and 45, right-aligned. The print_using_pair
// template passes the array size less one, so the terminator is not part of the picture.
const char FIRST_CYLINDER[] = "     The 1st cylinder over model eye is          ##.## D    axis  ### degree";
const char SECOND_CYLINDER[] = "     The 2nd cylinder over model eye is          ##.## D    axis  ### degree";
const char READING[] = "     The retinoscopic reading is                ###.## D   along  ### degree";
// Blank where READING has its text, so its two fields print in the same columns as READING's.
const char SECOND_READING[] = "                                                ###.## D   along  ### degree";
}  // namespace

void drill_program() {
  program_prologue();
  drill_variables_init();
  uint32_t statement_mark = temp_count;
  DrillVariables& d = *drill;
  // Holds the lenses and reading that exercise_block writes on each pass and that the screens
  // below print.
  OpticsVariables& v = *optics;

  BASIC_STATEMENT(1, set_window_title(literal("Vandrelle")));
  BASIC_STATEMENT(3, d.font_size = 25);
  BASIC_STATEMENT(4, d.font_size = 20);
  BASIC_STATEMENT(6, d.screen_handle = new_image(1060, 600, 32, true));
  BASIC_STATEMENT(7, screen_select(d.screen_handle, 0, 0, 0, 0, 0x1));
  // The font path is the SYSTEMROOT environment value followed by the fonts folder and file name.
  BASIC_STATEMENT(10, string_assign(d.font_path, string_concat(environment_value(literal("SYSTEMROOT")),
                                                               literal("\\fonts\\lucon.ttf"))));
  BASIC_STATEMENT(14, d.font_handle = load_font(d.font_path, d.font_size, literal("MONOSPACE"), true));
  // This load replaces the handle from statement 14, so select_font at statement 21 uses the
  // italic request.
  BASIC_STATEMENT(15, d.font_handle = load_font(d.font_path, d.font_size, literal("MONOSPACE, italic"), true));
  BASIC_STATEMENT(21, select_font(d.font_handle, 0, false));
  BASIC_STATEMENT(24, move_window(0, 0, 1));
  BASIC_STATEMENT(25, mouse_hide());
  // Seeding from the timer gives a different sequence of lenses on each run.
  BASIC_STATEMENT(27, randomize_seed(timer_seconds(0, false), 1));
  // Must come before the first exercise: pi_value starts at zero from the arena memset, and the
  // rotation in exercise_combination divides by it.
  pi_value_statement();  // line 28
  BASIC_NOTHING_ONCE(30);

  // Title screen.
  BASIC_STATEMENT(31, cls());
  BASIC_STATEMENT(32, locate(7, 25));
  BASIC_STATEMENT(32, print_literal("Cylinder addition over model eye"));
  BASIC_STATEMENT(33, locate(10, 34));
  BASIC_STATEMENT(33, print_literal("by Tormelin"));
  BASIC_STATEMENT(34, locate(13, 36));
  BASIC_STATEMENT(34, print_literal("12/24/1999"));
  BASIC_STATEMENT(35, locate(23, 27));
  BASIC_STATEMENT(35, print_literal("Press any key to continue..."));
  BASIC_STATEMENT(36, wait_key());

  // Instruction screen.
  BASIC_STATEMENT(37, cls());
  BASIC_STATEMENT(38, locate(6, 25));
  BASIC_STATEMENT(38, print_literal("Set the model eye as emmetropia"));
  BASIC_STATEMENT(39, locate(10, 25));
  BASIC_STATEMENT(39, print_literal("Prepare Cylindrical Trial Lenses"));
  BASIC_STATEMENT(40, locate(13, 27));
  BASIC_STATEMENT(40, print_literal("-1D to -6D   and  +1D to +6D"));
  BASIC_STATEMENT(41, locate(23, 11));
  BASIC_STATEMENT(41, print_literal("Press <Esc> to terminate...       Any other key to continue..."));
  BASIC_STATEMENT(42, wait_key());
  // Only Escape, CHR$(27), leaves here; the exit shows the title screen again with a goodbye
  // before program_end.
  if (BASIC_CONDITION(44, escape_pressed())) {
    BASIC_STATEMENT(45, cls());
    BASIC_STATEMENT(46, locate(7, 25));
    BASIC_STATEMENT(46, print_literal("Cylinder addition over model eye"));
    BASIC_STATEMENT(47, locate(10, 34));
    BASIC_STATEMENT(47, print_literal("by Tormelin"));
    BASIC_STATEMENT(48, locate(13, 36));
    BASIC_STATEMENT(48, print_literal("12/24/1999"));
    BASIC_STATEMENT(49, locate(21, 38));
    BASIC_STATEMENT(49, print_literal("Bye..."));
    BASIC_STATEMENT(50, wait_key());
    BASIC_STATEMENT(51, cls());
    BASIC_STATEMENT(52, program_end());
  }
  BASIC_STATEMENT(57, cls());

// Each pass draws a new pair of lenses; the loop has no exit of its own and is left through
// program_end in the Escape branch at statement 153.
exercise_loop:
  BASIC_NOTHING_REPEAT(58);
  exercise_block();  // lines 67 to 128

  // Question screen.
  BASIC_STATEMENT(129, cls());
  // Five, two and three blank lines here match the answer screen's counts, so the lens lines stay
  // on the same rows when the answer is shown.
  for (int i = 0; i < 5; ++i) BASIC_STATEMENT(130, print_new_line());
  // Shows the lens as placed over the eye, before transposition, since sphere1 and cyl1 may have
  // been rewritten.
  BASIC_STATEMENT(131, print_using_pair(FIRST_CYLINDER, v.shown_power1, v.shown_axis1));
  for (int i = 0; i < 2; ++i) BASIC_STATEMENT(132, print_new_line());
  BASIC_STATEMENT(133, print_using_pair(SECOND_CYLINDER, v.shown_power2, v.shown_axis2));
  for (int i = 0; i < 3; ++i) BASIC_STATEMENT(134, print_new_line());
  BASIC_STATEMENT(135, locate(24, 1));
  BASIC_STATEMENT(135, print_literal("     Press any key for the answer..."));
  BASIC_STATEMENT(136, wait_key());

  // Answer screen.
  BASIC_STATEMENT(139, cls());
  for (int i = 0; i < 5; ++i) BASIC_STATEMENT(140, print_new_line());
  BASIC_STATEMENT(141, print_using_pair(FIRST_CYLINDER, v.shown_power1, v.shown_axis1));
  for (int i = 0; i < 2; ++i) BASIC_STATEMENT(142, print_new_line());
  BASIC_STATEMENT(143, print_using_pair(SECOND_CYLINDER, v.shown_power2, v.shown_axis2));
  for (int i = 0; i < 3; ++i) BASIC_STATEMENT(144, print_new_line());
  // Prints the power along the first principal meridian with that meridian, then the second pair;
  // result_cyl itself is not printed.
  BASIC_STATEMENT(148, print_using_pair(READING, v.result_sphere, v.result_axis));
  BASIC_STATEMENT(149, print_new_line());
  BASIC_STATEMENT(150, print_using_pair(SECOND_READING, v.second_power, v.second_meridian));
  BASIC_STATEMENT(151, locate(24, 1));
  BASIC_STATEMENT(151, print_literal("     Press <Esc> to terminate...       Any other key to continue..."));
  BASIC_STATEMENT(152, wait_key());
  // Same exit as statement 44; any other key clears the screen and starts a new exercise.
  if (BASIC_CONDITION(153, escape_pressed())) {
    BASIC_STATEMENT(154, cls());
    BASIC_STATEMENT(155, locate(7, 25));
    BASIC_STATEMENT(155, print_literal("Cylinder addition over model eye"));
    BASIC_STATEMENT(156, locate(10, 34));
    BASIC_STATEMENT(156, print_literal("by Tormelin"));
    BASIC_STATEMENT(157, locate(13, 36));
    BASIC_STATEMENT(157, print_literal("12/24/1999"));
    BASIC_STATEMENT(158, locate(21, 38));
    BASIC_STATEMENT(158, print_literal("Bye..."));
    BASIC_STATEMENT(159, wait_key());
    BASIC_STATEMENT(160, cls());
    BASIC_STATEMENT(161, program_end());
  }
  BASIC_STATEMENT(163, cls());
  goto exercise_loop;
}
