// Power, MOD, ABS and SWAP.
#include "runtime/text/numeric_operators.h"

#include <cmath>
#include <cstring>

#include "runtime/core/errors.h"

namespace basicrt::internal {

double float_power(double base, double exponent) {
  if (error_pending()) return 0;
  if (base < 0 && exponent != std::floor(exponent)) {
    raise_error(5);
    return 0;
  }
  return std::pow(base, exponent);
}

int64_t integer_remainder(int64_t dividend, int64_t divisor) {
  if (error_pending()) return 0;
  if (divisor == 0) {
    raise_trappable_error(11);
    return 0;
  }
  // The most negative value divided by -1 overflows the quotient (and traps
  // on x86-64); its remainder is 0 like that of any other value.
  if (divisor == -1) return 0;
  return dividend % divisor;
}

float abs_single(float x) { return std::fabs(x); }

namespace {
template <typename T>
void swap_same(T* a, T* b) {
  T t = *a;
  *a = *b;
  *b = t;
}
}  // namespace

void swap_8(int8_t* a, int8_t* b) { swap_same(a, b); }
void swap_8(uint8_t* a, uint8_t* b) { swap_same(a, b); }
void swap_16(int16_t* a, int16_t* b) { swap_same(a, b); }
void swap_16(uint16_t* a, uint16_t* b) { swap_same(a, b); }
void swap_32(int32_t* a, int32_t* b) { swap_same(a, b); }
void swap_32(uint32_t* a, uint32_t* b) { swap_same(a, b); }
void swap_32(float* a, float* b) { swap_same(a, b); }
void swap_64(int64_t* a, int64_t* b) { swap_same(a, b); }
void swap_64(uint64_t* a, uint64_t* b) { swap_same(a, b); }
void swap_64(double* a, double* b) { swap_same(a, b); }
void swap_extended(long double* a, long double* b) { swap_same(a, b); }

}  // namespace basicrt::internal
