// INTEGER and LONG arithmetic with the dialect's Overflow (6) and Division by
// zero (11), and the conversions of a value into a variable of a narrower
// type (assignment, CINT, CLNG, CSNG, CDBL): round to nearest with ties to
// even, Overflow when the result does not fit. Each gives 0 after raising
// its error. The checks are inline; only the error path is a call.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

namespace basicrt::internal {

// Raises Overflow (6) and gives 0.
[[gnu::cold, gnu::noinline]] int64_t raise_overflow();
// Raises Division by zero (11), which a program's error handler can trap, and gives 0.
[[gnu::cold, gnu::noinline]] int64_t raise_division_by_zero();

// The checks, one for every integer width.
template <class T>
inline T checked_add(T a, T b) {
  T r;
  return __builtin_add_overflow(a, b, &r) ? static_cast<T>(raise_overflow()) : r;
}
template <class T>
inline T checked_sub(T a, T b) {
  T r;
  return __builtin_sub_overflow(a, b, &r) ? static_cast<T>(raise_overflow()) : r;
}
template <class T>
inline T checked_mul(T a, T b) {
  T r;
  return __builtin_mul_overflow(a, b, &r) ? static_cast<T>(raise_overflow()) : r;
}
// a \ b: integer division, truncated toward zero, of operands already
// converted to integers. Division by zero (11); the most negative value
// divided by -1 is Overflow (6).
template <class T>
inline T checked_idiv(T a, T b) {
  if (b == 0) return static_cast<T>(raise_division_by_zero());
  if (b == -1 && a == std::numeric_limits<T>::min()) return static_cast<T>(raise_overflow());
  return static_cast<T>(a / b);
}
// A wider integer stored into a narrower one.
template <class T>
inline T checked_narrow(int64_t x) {
  if (x < std::numeric_limits<T>::min() || x > std::numeric_limits<T>::max()) return static_cast<T>(raise_overflow());
  return static_cast<T>(x);
}

// a + b, a - b, a * b, -a, a \ b on INTEGER, LONG and 64-bit integers.
inline int16_t add_int16(int16_t a, int16_t b) { return checked_add(a, b); }
inline int16_t sub_int16(int16_t a, int16_t b) { return checked_sub(a, b); }
inline int16_t mul_int16(int16_t a, int16_t b) { return checked_mul(a, b); }
inline int16_t neg_int16(int16_t a) { return checked_sub<int16_t>(0, a); }
inline int16_t idiv_int16(int16_t a, int16_t b) { return checked_idiv(a, b); }
inline int32_t add_int32(int32_t a, int32_t b) { return checked_add(a, b); }
inline int32_t sub_int32(int32_t a, int32_t b) { return checked_sub(a, b); }
inline int32_t mul_int32(int32_t a, int32_t b) { return checked_mul(a, b); }
inline int32_t neg_int32(int32_t a) { return checked_sub<int32_t>(0, a); }
inline int32_t idiv_int32(int32_t a, int32_t b) { return checked_idiv(a, b); }
inline int64_t add_int64(int64_t a, int64_t b) { return checked_add(a, b); }
inline int64_t sub_int64(int64_t a, int64_t b) { return checked_sub(a, b); }
inline int64_t mul_int64(int64_t a, int64_t b) { return checked_mul(a, b); }
inline int64_t idiv_int64(int64_t a, int64_t b) { return checked_idiv(a, b); }

// a / b on floating values: Division by zero (11) for b = 0 (0 / 0 included).
inline double divide_double(double a, double b) {
  if (b == 0) return static_cast<double>(raise_division_by_zero());
  return a / b;
}
inline long double divide_extended(long double a, long double b) {
  if (b == 0) return static_cast<long double>(raise_division_by_zero());
  return a / b;
}

// A wider integer stored into INTEGER or LONG.
inline int16_t narrow_int16(int64_t x) { return checked_narrow<int16_t>(x); }
inline int32_t narrow_int32(int64_t x) { return checked_narrow<int32_t>(x); }

// CINT, and a floating value stored into INTEGER: ties to even; values that
// round outside -32768 to 32767, and NaN, are Overflow.
inline int16_t cint(long double x) {
  long double r = std::nearbyint(x);
  if (!(r >= -32768.0L && r <= 32767.0L)) return static_cast<int16_t>(raise_overflow());
  return static_cast<int16_t>(r);
}
// CLNG, and a floating value stored into LONG.
inline int32_t clng(long double x) {
  long double r = std::nearbyint(x);
  if (!(r >= -2147483648.0L && r <= 2147483647.0L)) return static_cast<int32_t>(raise_overflow());
  return static_cast<int32_t>(r);
}
// A floating value stored into a 64-bit integer.
inline int64_t cint64(long double x) {
  long double r = std::nearbyint(x);
  if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L)) return raise_overflow();
  return static_cast<int64_t>(r);
}
// CSNG, and a value stored into SINGLE: finite values that would round to an
// infinity are Overflow; infinities and NaN pass as they are.
inline float csng(long double x) {
  if (std::isfinite(x) && std::fabs(x) >= 0x1.ffffffp127L)
    return static_cast<float>(raise_overflow());
  return static_cast<float>(x);
}
// CDBL, and a value stored into DOUBLE.
inline double cdbl(long double x) {
  if (std::isfinite(x) && std::fabs(x) >= 0x1.fffffffffffff8p1023L)
    return static_cast<double>(raise_overflow());
  return static_cast<double>(x);
}

}  // namespace basicrt::internal
