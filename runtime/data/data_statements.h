// DATA, READ and RESTORE. The translator gathers every DATA item of the
// program, in source order, into one table and hands it over once after the
// prologue; READ takes the next item and converts it for its variable.
//
//   static const DataItem program_data[] = {
//       {100, "12", 2, 0}, {100, "HELLO, WORLD", 12, 1}, {110, "-1.5E3", 6, 0}};
//   data_table_set(program_data, 3);
//   data_read_string(v->name);  v->count = data_read_integer();   // READ NAME$, COUNT%
//   data_restore(110, true);                           // RESTORE 110
//
// An item's text is as written between the commas, without the double
// quotes of a quoted item (`quoted` then 1); spaces around an unquoted item
// do not count. RESTORE to a label passes the line that the label stands on.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

struct DataItem {
  int32_t line;        // source line of its DATA statement
  const char* text;
  int32_t length;
  uint8_t quoted;
};

void data_table_set(const DataItem* items, int32_t count);
// RESTORE: the next READ takes the first item of `line` or of the first
// DATA line after it; without a line, the first item of the program.
void data_restore(int32_t line, bool line_given);

// READ into a variable of each type. Past the last item: "Out of DATA" (4).
// A numeric variable takes a number in the dialect's forms (a sign, digits
// with a point and an exponent E or D, one type suffix % & ! #, &H and &O
// with up to 8 digits); anything else, a quoted item included, is "Syntax
// error" (2); an empty item is 0. A value outside the variable's range is
// "Overflow" (6); a floating value stored into an integer rounds to nearest,
// ties to even.
int16_t data_read_integer();
int32_t data_read_long();
int64_t data_read_int64();
float data_read_single();
double data_read_double();
long double data_read_extended();
// READ into a string: the item's text as written.
void data_read_string(BasicString* variable);

// The number in a DATA item's text, strictly, in extended precision: 0 and
// the value, or the error a READ would raise (2 or 6), without raising it.
int32_t data_number(const char* text, int32_t length, long double* value);

}  // namespace basicrt::internal
