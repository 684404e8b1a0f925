// A small modal dialog window of our own on the X display: the caption as
// title, the text, and Yes/No or OK buttons, answered by mouse or keyboard
// (Y, N, Esc, Enter or Space on the focused button, Tab and arrows to move).
#pragma once

namespace basicrt::internal {

// Runs the dialog on a fresh X connection; returns the answer code of
// message_box.h, or -1 when no display can be opened.
int dialog_window_run(const char* text, const char* caption, int style);

}  // namespace basicrt::internal
