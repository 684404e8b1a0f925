// HEX$ and OCT$. A negative value is written as the bits of its type in two's
// complement: HEX$(-1) of an INTEGER is "FFFF", of a LONG "FFFFFFFF". A
// floating argument is first converted with clng (runtime/text/checked_arithmetic.h).
// Each returns a new temporary.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

BasicString* hex_text_int16(int16_t x);
BasicString* hex_text_int32(int32_t x);
BasicString* hex_text_int64(int64_t x);
BasicString* oct_text_int16(int16_t x);
BasicString* oct_text_int32(int32_t x);
BasicString* oct_text_int64(int64_t x);

}  // namespace basicrt::internal
