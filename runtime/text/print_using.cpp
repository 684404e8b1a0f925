// The per-type entries of PRINT USING: prepare the value's digits, then run
// the engine over the picture.
#include "runtime/text/print_using.h"

#include "runtime/core/errors.h"
#include "runtime/text/print_using_engine.h"
#include "runtime/text/print_using_number.h"

namespace basicrt::internal {

namespace {
// Error 5 for an infinity or NaN; the 0 returned becomes the position, so the picture starts
// again.
int32_t not_finite() {
  raise_error(5);
  return 0;
}
}  // namespace

int32_t print_using_single(BasicString* picture, float value, int32_t position, BasicString* out) {
  if (error_pending()) return 0;
  // The value goes into the shared prepared_number, which the engine is not handed, so preparing
  // must come just before each engine call; SINGLE passes 'E' and DOUBLE 'D', the letters STR$
  // uses for their exponents.
  if (!prepare_double(value, 'E', &prepared_number)) return not_finite();
  return print_using_engine(picture, position, out, nullptr);
}

int32_t print_using_double(BasicString* picture, double value, int32_t position, BasicString* out) {
  if (error_pending()) return 0;
  if (!prepare_double(value, 'D', &prepared_number)) return not_finite();
  return print_using_engine(picture, position, out, nullptr);
}

int32_t print_using_extended(BasicString* picture, long double value, int32_t position, BasicString* out) {
  if (error_pending()) return 0;
  // Extended values have their own preparation, which takes no exponent letter.
  if (!prepare_extended(value, &prepared_number)) return not_finite();
  return print_using_engine(picture, position, out, nullptr);
}

int32_t print_using_int64(BasicString* picture, int64_t value, int32_t position, BasicString* out) {
  if (error_pending()) return 0;
  // An integer is always finite, so there is no failure to check.
  prepare_int64(value, &prepared_number);
  return print_using_engine(picture, position, out, nullptr);
}

int32_t print_using_uint64(BasicString* picture, uint64_t value, int32_t position, BasicString* out) {
  if (error_pending()) return 0;
  prepare_uint64(value, &prepared_number);
  return print_using_engine(picture, position, out, nullptr);
}

int32_t print_using_string(BasicString* picture, BasicString* text, int32_t position, BasicString* out) {
  // The text takes the place of the nullptr that the numeric entries pass, which is how the engine
  // tells a string value from a prepared number.
  return print_using_engine(picture, position, out, text);
}

}  // namespace basicrt::internal
