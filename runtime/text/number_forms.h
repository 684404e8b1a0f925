// The text of a number in PRINT and in WRITE.
//
// PRINT (and LPRINT and PRINT #) writes a number as STR$ does, a space or a
// minus sign first, followed by one space: PRINT 5; -2 shows " 5 -2 ".
// WRITE writes STR$ without the leading space and puts no space after it:
// WRITE 5, -2 writes "5,-2". Every integer type prints through the integer
// forms; SINGLE, DOUBLE and extended values through their own.
// Each returns a new temporary string (empty while an error is pending).
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

BasicString* number_print_integer(int64_t x);
BasicString* number_print_unsigned(uint64_t x);
BasicString* number_print_single(float x);
BasicString* number_print_double(double x);
BasicString* number_print_extended(long double x);  // printed as DOUBLE

BasicString* number_write_integer(int64_t x);
BasicString* number_write_unsigned(uint64_t x);
BasicString* number_write_single(float x);
BasicString* number_write_double(double x);
BasicString* number_write_extended(long double x);  // written as DOUBLE

// WRITE's form of a string: the text between double quotes. A double quote
// inside the text is written as it is, so INPUT # reads such an item back
// only up to that quote.
BasicString* string_write_form(BasicString* s);

}  // namespace basicrt::internal
