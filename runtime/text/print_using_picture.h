// The fields of a PRINT USING picture: numeric fields ("##.##", "$$#,###",
// "**$#.##-", "+#.##^^^^") and string fields ("!", "&", "\   \").
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct PictureField {
  bool leading_plus;
  bool trailing_plus;
  bool trailing_minus;
  bool dollar;          // a floating dollar sign is printed
  bool asterisk_fill;   // leading positions are filled with '*'
  bool comma;           // digits before the point are grouped by three
  bool point;
  int64_t places;       // positions before the point (commas included)
  int64_t decimals;     // positions after the point
  int32_t exponent_digits;  // 0, 2 ("^^^^") or 3 ("^^^^^")
};

// Parses a numeric field starting at picture[position]. Returns the position
// just past it, or -1 when no numeric field starts there (*field is then
// unspecified).
int64_t parse_numeric_field(const uint8_t* picture, int64_t length, int64_t position, PictureField* field);

// Width of a string field starting at picture[position]: 1 for "!", the
// characters from one backslash to the next for "\ … \" (spaces only between
// them), STRING_FIELD_WHOLE for "&", and 0 when no string field starts there.
// *end receives the position just past the field.
constexpr int64_t STRING_FIELD_WHOLE = -1;
int64_t parse_string_field(const uint8_t* picture, int64_t length, int64_t position, int64_t* end);

}  // namespace basicrt::internal
