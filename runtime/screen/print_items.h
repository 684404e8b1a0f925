// TAB and SPC in PRINT and LPRINT, and WRITE on the screen.
//
// TAB(n) moves to column n of the line: n below 1 counts as 1 and n beyond
// the line's width wraps to ((n - 1) MOD width) + 1; when the cursor is
// already past column n, the output goes on at column n of the next line.
// SPC(n) prints n spaces (none for n below 1, n MOD width beyond the width).
// The spaces are printed, so they take the current colours.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

void print_tab(int64_t n);
void print_spc(int64_t n);
void lprint_tab(int64_t n);
void lprint_spc(int64_t n);

// One item of WRITE (a form of runtime/text/number_forms.h, or
// string_write_form); a comma follows, or after the last item the line ends.
void write_item(BasicString* form, bool last);

}  // namespace basicrt::internal
