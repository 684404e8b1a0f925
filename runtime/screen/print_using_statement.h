// The end of a PRINT USING statement: its output goes to the screen at the
// text cursor, and its two strings are released.
#pragma once

namespace basicrt::internal {

struct BasicString;

// Prints out with print_string (with a new line when new_line is set and no
// error is pending), then frees picture and out. When formatting left an
// error pending, the text gathered so far is printed without a new line with
// the error set aside for the print, and the error is pending again after it,
// for the statement check to report.
void print_using_finish(BasicString* picture, BasicString* out, bool new_line);

}  // namespace basicrt::internal
