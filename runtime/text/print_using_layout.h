// Laying out a prepared number in a numeric field of a PRINT USING picture:
// fill, signs, dollar, commas, decimals or an exponent, "%" when the value
// is too wide, and rounding half away from zero at the last place shown.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct PictureField;
struct PreparedNumber;
struct UsingOutput;

// Appends the field's text for *number to *o. Rounding changes *number's
// digits (at most once per call).
void layout_number(const PictureField& field, PreparedNumber* number, UsingOutput* o);

// Rounds *number half away from zero so that only the digits before index
// next_digit remain; false (nothing changed) when the digit at next_digit is
// below 5 or outside the digits. A carry out of the first digit adds a
// leading 1, one more integer digit.
bool round_prepared(PreparedNumber* number, int64_t next_digit);

}  // namespace basicrt::internal
