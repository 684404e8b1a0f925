// PRINT on the screen copied as text (BASICRT_PRINT_LOG: a file appended
// to, or "-" for standard output), so that a program's output can be
// compared like a command-line tool's. Characters go out in UTF-8; the ends
// of PRINT's lines and the carriage returns and line feeds it prints as new
// lines; other control codes, cursor moves and CLS leave no trace.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// Start-up: opens the log; false (with a message on standard error) when
// the file cannot be opened.
bool print_log_open();
// True while a log is open (program thread).
bool print_log_active();
// The text that one PRINT puts on a screen page: code-page bytes, or 32-bit
// characters for a Unicode font; then a new line when it ends the line.
void print_log_write(const uint8_t* data, int32_t length, bool unicode, bool new_line);

}  // namespace basicrt::internal
