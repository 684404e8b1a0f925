// TAB and SPC in PRINT #, and WRITE #.
//
// A file's line has no width: TAB(n) writes spaces up to column n (n below
// 1 counts as 1), or ends the line first when the line is already past it;
// SPC(n) writes n spaces (none below 1).
// WRITE # writes each item in its WRITE form (runtime/text/number_forms.h,
// string_write_form), items separated by commas, the line ended by CR LF.
// What it writes reads back with INPUT #, except a string that holds a
// double quote: INPUT # ends the item at that quote.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

void file_print_tab(int32_t number, int64_t n);
void file_print_spc(int32_t number, int64_t n);
void file_write_item(int32_t number, BasicString* form, bool last);

}  // namespace basicrt::internal
