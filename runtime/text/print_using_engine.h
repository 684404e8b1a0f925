// The PRINT USING engine: walks the picture from a position, copies its
// literal text, and formats one value into the first field it meets.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

// Formats one value into out, starting in the picture at position (0-based),
// and returns where the next value's field begins (0 when the picture ended
// after the value's field, to start again from its beginning). The value is
// text when text is not null, else prepared_number. Literal text before the
// field (and after it, up to the next field or the end) is appended too; a
// picture that ends before a field is used again from its start.
// Errors: 13 when a string meets a numeric field or a number a string field;
// 5 when the picture has no field. Text appended before an error stays in out.
// Does nothing and returns 0 while an error is pending. No argument is
// released.
int32_t print_using_engine(BasicString* picture, int32_t position, BasicString* out, BasicString* text);

}  // namespace basicrt::internal
