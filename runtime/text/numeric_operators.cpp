// Power, MOD, ABS and SWAP.
#include "runtime/text/numeric_operators.h"

#include <cmath>
#include <cstring>

#include "runtime/frame/errors.h"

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

void swap_8(void* a, void* b) {
  uint8_t t;
  std::memcpy(&t, a, 1);
  std::memmove(a, b, 1);
  std::memcpy(b, &t, 1);
}

void swap_32(void* a, void* b) {
  uint32_t t;
  std::memcpy(&t, a, 4);
  std::memmove(a, b, 4);
  std::memcpy(b, &t, 4);
}
