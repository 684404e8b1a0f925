// PRINT and WRITE forms of numbers, over the STR$ digits.
#include "runtime/text/number_forms.h"

#include <cstring>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/text/number_text.h"

namespace basicrt::internal {

namespace {
// A temporary holding `length` characters of `text` from `from`, then a
// space when `trailing_space`.
BasicString* form(const char* text, size_t from, size_t length, bool trailing_space) {
  // from is 0, or 1 to skip STR$'s leading space: WRITE 5 has the text " 5", length 2 and from 1,
  // so n is 1 and the result is "5".
  size_t n = length - from;
  BasicString* s = string_new(static_cast<int64_t>(n + (trailing_space ? 1 : 0)), true);
  // n is never 0 here, so an empty result means string_new gave no room, and nothing is copied
  // into it.
  if (s->length == 0) return s;
  std::memcpy(s->data, text + from, n);
  if (trailing_space) s->data[n] = ' ';
  return s;
}

// STR$'s space before a non-negative value is dropped in WRITE.
size_t write_start(const char* text) { return text[0] == ' ' ? 1 : 0; }
}  // namespace

BasicString* number_print_integer(int64_t x) {
  if (error_pending()) return string_new(0, true);
  char text[INTEGER_TEXT_MAX];
  // -2 gives "-2" and then "-2 "; the 21-character buffer holds a sign and the 20 digits of the
  // largest 64-bit value.
  return form(text, 0, signed_chars(x, text), true);
}

BasicString* number_print_unsigned(uint64_t x) {
  if (error_pending()) return string_new(0, true);
  char text[INTEGER_TEXT_MAX];
  // The magnitude always gets a leading space, so 7 prints as " 7 ".
  return form(text, 0, unsigned_chars(x, text), true);
}

BasicString* number_print_single(float x) {
  if (error_pending()) return string_new(0, true);
  char text[SINGLE_TEXT_MAX];
  return form(text, 0, single_chars(x, text), true);
}

BasicString* number_print_double(double x) {
  if (error_pending()) return string_new(0, true);
  char text[DOUBLE_TEXT_MAX];
  return form(text, 0, double_chars(x, text), true);
}

// Digits past DOUBLE's 16 are lost, and a magnitude beyond DOUBLE's range prints as " INF ".
BasicString* number_print_extended(long double x) { return number_print_double(static_cast<double>(x)); }

BasicString* number_write_integer(int64_t x) {
  if (error_pending()) return string_new(0, true);
  char text[INTEGER_TEXT_MAX];
  size_t n = signed_chars(x, text);
  // "-2" keeps its sign at index 0, while " INF" becomes "INF".
  return form(text, write_start(text), n, false);
}

BasicString* number_write_unsigned(uint64_t x) {
  if (error_pending()) return string_new(0, true);
  char text[INTEGER_TEXT_MAX];
  size_t n = unsigned_chars(x, text);
  return form(text, write_start(text), n, false);
}

BasicString* number_write_single(float x) {
  if (error_pending()) return string_new(0, true);
  char text[SINGLE_TEXT_MAX];
  size_t n = single_chars(x, text);
  return form(text, write_start(text), n, false);
}

BasicString* number_write_double(double x) {
  if (error_pending()) return string_new(0, true);
  char text[DOUBLE_TEXT_MAX];
  size_t n = double_chars(x, text);
  return form(text, write_start(text), n, false);
}

BasicString* number_write_extended(long double x) { return number_write_double(static_cast<double>(x)); }

BasicString* string_write_form(BasicString* s) {
  if (error_pending()) return string_new(0, true);
  // The two quotes surround the text, so "ab" gives a 4-character result; adding in int64_t keeps
  // a length at the top of its range from wrapping.
  int64_t n = static_cast<int64_t>(s->length) + 2;
  BasicString* r = string_new(n, true);
  if (r->length != n) return r;  // no room: the error is raised
  r->data[0] = '"';
  // An empty s copies nothing and gives just the two quotes "".
  if (s->length > 0) std::memcpy(r->data + 1, s->data, static_cast<size_t>(s->length));
  r->data[n - 1] = '"';
  return r;
}

}  // namespace basicrt::internal
