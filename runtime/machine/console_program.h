// Console programs: a program built as one has a console image (PRINT to it
// goes to standard output), and its END, when the window is hidden (or the
// run is headless), writes "\nPress enter to continue" to standard output
// and reads one character from standard input; the end of the input ends
// the wait. Hide the window with set_window_hidden (display_window.h).
#pragma once

namespace basicrt::internal {

// Call in main before runtime_main:
//   int main(int argc, char** argv) {
//     console_program_select();
//     return runtime_main(argc, argv, program);
//   }
void console_program_select();

}  // namespace basicrt::internal
