// HEX$ and OCT$ over the bits of each integer type.
#include "runtime/builtins/radix_text.h"

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"

namespace basicrt::internal {

namespace {
// The digits of `bits` in base 2^shift, most significant first, no leading zeros.
BasicString* radix_text(uint64_t bits, int shift) {
  if (error_pending()) return string_new(0, true);
  static const char DIGITS[] = "0123456789ABCDEF";
  char text[24];
  int n = 0;
  uint64_t mask = (uint64_t{1} << shift) - 1;
  do {
    text[n++] = DIGITS[bits & mask];
    bits >>= shift;
  } while (bits != 0);
  BasicString* s = string_new(n, true);
  for (int i = 0; i < s->length; ++i) s->data[i] = static_cast<uint8_t>(text[n - 1 - i]);
  return s;
}
}  // namespace

BasicString* hex_text_int16(int16_t x) { return radix_text(static_cast<uint16_t>(x), 4); }
BasicString* hex_text_int32(int32_t x) { return radix_text(static_cast<uint32_t>(x), 4); }
BasicString* hex_text_int64(int64_t x) { return radix_text(static_cast<uint64_t>(x), 4); }
BasicString* oct_text_int16(int16_t x) { return radix_text(static_cast<uint16_t>(x), 3); }
BasicString* oct_text_int32(int32_t x) { return radix_text(static_cast<uint32_t>(x), 3); }
BasicString* oct_text_int64(int64_t x) { return radix_text(static_cast<uint64_t>(x), 3); }

}  // namespace basicrt::internal
