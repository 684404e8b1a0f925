// Message boxes for error reports, standing in for the desktop's own.
// Answers come, in this order, from scripted answers (BASICRT_DIALOG_ANSWERS),
// a dialog window on the X display, the terminal, or a fixed safe answer.
#pragma once

namespace basicrt::internal {

enum MessageBoxStyle { MB_OK_STYLE = 0, MB_YESNO_STYLE = 4 };
// ANSWER_NOBODY: nobody could answer (no script, no display, no terminal);
// the box's safe answer (No, or OK) applies, and the text went to standard error.
enum MessageBoxAnswer { ANSWER_NOBODY = 0, ANSWER_OK = 1, ANSWER_YES = 6, ANSWER_NO = 7 };

// Shows the box and waits for the answer. `abandon` (may be null) is polled
// while a dialog window is open; when it returns true the box is closed and
// the answer is No (OK for an OK box).
int platform_message_box(const char* text, const char* caption, int style, bool (*abandon)());
// From now on no box opens a window, even with a display (headless runs):
// the terminal or the safe answer serves instead of the dialog window.
void platform_message_box_without_window();

}  // namespace basicrt::internal
