// PRINT USING: one entry per numeric type formats one value through a
// picture string ("##.##", "###", "$$#,###.##", "+#.##^^^^", ...) into the
// statement's output string. Numbers are rounded half away from zero at the
// last place shown; a value too wide for its field is printed in full after
// a "%". String values go into string fields.
//
// A statement: out = string_new(0, false); position = 0; for each value, while
// no error is pending, position = print_using_<type>(picture, value, position,
// out); then print_using_finish(picture, out, new_line).
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

// Each appends to out (a non-temporary string) the picture's literal text up
// to the value's field, the formatted value, and the literal text after it up
// to the next field or the end of the picture. Returns the position in the
// picture where the next value's field begins (0: the picture starts again).
// Error 5 for a picture without a numeric or string field or a value that is
// not finite; 13 when the field met is a string field. Return 0 and do nothing
// while an error is pending.
int32_t print_using_single(BasicString* picture, float value, int32_t position, BasicString* out);
int32_t print_using_double(BasicString* picture, double value, int32_t position, BasicString* out);
int32_t print_using_extended(BasicString* picture, long double value, int32_t position, BasicString* out);
int32_t print_using_int64(BasicString* picture, int64_t value, int32_t position, BasicString* out);
int32_t print_using_uint64(BasicString* picture, uint64_t value, int32_t position, BasicString* out);
// A string value in the picture's next string field ("&", "!", "\  \");
// error 13 when the field met is numeric.
int32_t print_using_string(BasicString* picture, BasicString* text, int32_t position, BasicString* out);

}  // namespace basicrt::internal
