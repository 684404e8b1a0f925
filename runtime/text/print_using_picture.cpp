// Parsing the fields of a PRINT USING picture.
#include "runtime/text/print_using_picture.h"

namespace basicrt::internal {

namespace {

// Parser states of a numeric field.
enum : int { START = 0, AFTER_PLUS = 1, PLACES = 2, DECIMALS = 3, EXPONENT = 4 };

// Number of consecutive c at picture[position], at most limit.
int64_t run_of(const uint8_t* picture, int64_t length, int64_t position, uint8_t c, int64_t limit) {
  // Counting stops at limit, at the picture's end or at the first different character.
  int64_t n = 0;
  while (n < limit && position + n < length && picture[position + n] == c) ++n;
  return n;
}

bool starts_with(const uint8_t* picture, int64_t length, int64_t position, const char* text, int64_t n) {
  // This guard keeps the comparison from reading past the picture's end.
  if (length - position < n) return false;
  for (int64_t i = 0; i < n; ++i)
    if (picture[position + i] != static_cast<uint8_t>(text[i])) return false;
  return true;
}

}  // namespace

// The states only move forward: START, then an optional leading '+' (AFTER_PLUS), then PLACES,
// then DECIMALS after '.', then EXPONENT after the carets. A '+' or '-' met from PLACES on is
// taken as the trailing sign and ends the field. For example, "+#.##^^^^-" gives leading_plus,
// places 1, point, decimals 2, exponent_digits 2 and trailing_minus, and the call returns position
// + 10.
int64_t parse_numeric_field(const uint8_t* picture, int64_t length, int64_t position, PictureField* field) {
  *field = PictureField{};
  int state = START;
  int64_t i = position;
  while (i < length) {
    uint8_t c = picture[i];
    // After EXPONENT, this trailing sign is the only character still accepted. Any other character
    // ends the field.
    if (state >= PLACES && (c == '+' || c == '-')) {
      (c == '+' ? field->trailing_plus : field->trailing_minus) = true;
      ++i;
      break;
    }
    if ((state == PLACES || state == DECIMALS) && c == '^') {
      // At most five carets are read. Four give a 2-digit exponent and five give a 3-digit one.
      // Three or fewer end the field before the carets, which stay literal text; a sixth caret is
      // left as literal text too.
      int64_t carets = run_of(picture, length, i, '^', 5);
      if (carets >= 4) {
        field->exponent_digits = carets == 5 ? 3 : 2;
        i += carets;
        state = EXPONENT;
        continue;
      }
      break;
    }
    if (state == DECIMALS && c == '#') {
      ++field->decimals;
    } else if (state == PLACES && c == ',') {
      field->comma = true;
      ++field->places;
    } else if (state <= PLACES && c == '#') {
      ++field->places;
      state = PLACES;
    } else if (state <= PLACES && c == '.') {
      field->point = true;
      state = DECIMALS;
    } else if (state <= AFTER_PLUS && starts_with(picture, length, i, "**$", 3)) {
      field->asterisk_fill = field->dollar = true;
      field->places += 2;
      state = PLACES;
      i += 3;
      continue;
    } else if (state <= AFTER_PLUS && starts_with(picture, length, i, "**", 2)) {
      field->asterisk_fill = true;
      field->places += 2;
      state = PLACES;
      i += 2;
      continue;
    } else if (state <= AFTER_PLUS && starts_with(picture, length, i, "$$", 2)) {
      field->dollar = true;
      field->places += 1;
      state = PLACES;
      i += 2;
      continue;
    } else if (state == START && c == '+') {
      field->leading_plus = true;
      state = AFTER_PLUS;
    } else {
      break;
    }
    ++i;
  }
  // A lone "+" or "." is not a field. In that case the engine copies the character as literal
  // text.
  if (state < PLACES || (field->places == 0 && field->decimals == 0)) return -1;
  return i;
}

int64_t parse_string_field(const uint8_t* picture, int64_t length, int64_t position, int64_t* end) {
  uint8_t c = picture[position];
  if (c == '!' || c == '&') {
    *end = position + 1;
    // For "&" the width is STRING_FIELD_WHOLE, so the value is printed at its full length.
    return c == '!' ? 1 : STRING_FIELD_WHOLE;
  }
  if (c != '\\') return 0;
  int64_t j = position + 1;
  while (j < length && picture[j] == ' ') ++j;
  if (j == length || picture[j] != '\\') return 0;
  *end = j + 1;
  return j - position + 1;
}

}  // namespace basicrt::internal
