// STR$ for every numeric type and VAL.
//
// Text forms: a space before non-negative values and a minus sign otherwise,
// no trailing space, no leading zero before the decimal point, no trailing
// fractional zeros, at most 7 significant digits for SINGLE and 16 for DOUBLE,
// and an exponent with E (SINGLE) or D (DOUBLE) when the fixed form would be
// too long. Infinities print as " INF" / "-INF" and NaNs as " NAN".
#pragma once
#include <cstddef>
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

// Longest text of each kind, in characters.
constexpr size_t SINGLE_TEXT_MAX = 16;
constexpr size_t DOUBLE_TEXT_MAX = 24;
constexpr size_t INTEGER_TEXT_MAX = 21;

// The text forms written into a caller's buffer (at least the *_TEXT_MAX
// above); each returns the number of characters written (no NUL).
size_t single_chars(float x, char* out);
size_t double_chars(double x, char* out);
size_t signed_chars(int64_t x, char* out);     // "% i": space or minus sign
size_t unsigned_chars(uint64_t x, char* out);  // " %u": always a space

// STR$: each returns a new temporary string (empty while an error is pending).
BasicString* number_text_int64(int64_t x);
BasicString* number_text_int32(int32_t x);
BasicString* number_text_int16(int16_t x);
BasicString* number_text_int8(int8_t x);
BasicString* number_text_uint64(uint64_t x);
BasicString* number_text_uint32(uint32_t x);
BasicString* number_text_uint16(uint16_t x);
BasicString* number_text_uint8(uint8_t x);
BasicString* number_text_single(float x);
BasicString* number_text_double(double x);
BasicString* number_text_extended(long double x);  // printed as DOUBLE

// VAL of a text: never reads outside [text, text + length). Stops at the first
// character that does not fit and converts what it has read (0 when nothing).
// Raises error 6 (Overflow) for too many octal or hexadecimal digits and then
// gives 0. Gives 0 while an error is pending.
long double val_chars(const uint8_t* text, size_t length);
// VAL(s); the argument is not released.
long double val_text(const BasicString* s);

}  // namespace basicrt::internal
