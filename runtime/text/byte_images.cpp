// Numbers as the bytes of strings, little-endian, IEEE layouts for floats,
// and the classic binary floating-point format (MBF) of older programs.
#include "runtime/text/byte_images.h"

#include <cmath>
#include <cstring>

#include "runtime/core/errors.h"

namespace basicrt::internal {

namespace {
BasicString* bytes_string(const void* bytes, size_t n) {
  BasicString* r = string_new(static_cast<int64_t>(n), true);
  std::memcpy(r->data, bytes, n);
  return r;
}

// The string's first n bytes, or null (error 5) when it is shorter.
const uint8_t* bytes_of(BasicString* s, size_t n) {
  // A negative length counts as too short.
  if (s->length < 0 || static_cast<size_t>(s->length) < n) {
    raise_error(5);
    return nullptr;
  }
  return s->data;
}

template <class T>
T read_as(BasicString* s) {
  const uint8_t* p = bytes_of(s, sizeof(T));
  T v{};
  // On error the value stays zero.
  if (p != nullptr) std::memcpy(&v, p, sizeof(T));
  return v;
}

uint64_t load_le(const uint8_t* p, size_t n) {
  uint64_t v = 0;
  // Byte i supplies bits 8i to 8i+7; n is at most 8.
  for (size_t i = 0; i < n; ++i) v |= uint64_t{p[i]} << (8 * i);
  return v;
}

void store_le(uint8_t* p, uint64_t v, size_t n) {
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// MBF: exponent byte last (bias 128, value 0.1mmm... x 2^(e-128), 0 means zero),
// sign in the top bit of the byte before it, then the mantissa without its
// leading 1. `mantissa_bits` excludes the hidden bit (23 or 55).
bool to_mbf(double v, int mantissa_bits, uint8_t* out, size_t bytes) {
  std::memset(out, 0, bytes);
  if (std::isnan(v) || std::isinf(v)) return false;
  if (v == 0) return true;
  int e = 0;
  // frexp gives v = m × 2^e with m in [0.5, 1), which is MBF's 0.1mmm form, so the exponent byte
  // is e + 128; 1.0 gives m 0.5, e 1, exponent 129.
  double m = std::frexp(std::fabs(v), &e);  // m in [0.5, 1)
  int exponent = e + 128;
  // A value too large for MBF fails, which mbf_string turns into error 5 and an empty string.
  if (exponent > 255) return false;
  if (exponent < 1) return true;  // below the smallest MBF value: zero
  // Scaling m to mantissa_bits + 1 bits truncates lower bits. The mask then drops the leading 1,
  // whose place takes the sign: single 1.0 gives 0.5 × 2^24 = 2^23, masked to 0, so the bytes are
  // 00 00 00 81.
  auto mantissa = static_cast<uint64_t>(std::ldexp(m, mantissa_bits + 1));
  mantissa &= (uint64_t{1} << mantissa_bits) - 1;
  if (v < 0) mantissa |= uint64_t{1} << mantissa_bits;
  store_le(out, mantissa, bytes - 1);
  out[bytes - 1] = static_cast<uint8_t>(exponent);
  return true;
}

double from_mbf(const uint8_t* p, int mantissa_bits, size_t bytes) {
  int exponent = p[bytes - 1];
  if (exponent == 0) return 0;
  uint64_t raw = load_le(p, bytes - 1);
  bool negative = (raw >> mantissa_bits) & 1;
  uint64_t mantissa = (raw & ((uint64_t{1} << mantissa_bits) - 1)) | (uint64_t{1} << mantissa_bits);
  // The restored mantissa has mantissa_bits + 1 bits. For 00 00 00 81 it is 2^23, and ldexp(2^23,
  // 129 - 128 - 24) is 1.0.
  double v = std::ldexp(static_cast<double>(mantissa), exponent - 128 - (mantissa_bits + 1));
  return negative ? -v : v;
}

BasicString* mbf_string(double v, int mantissa_bits, size_t bytes) {
  // Eight bytes hold the larger of the two MBF images.
  uint8_t image[8];
  if (!to_mbf(v, mantissa_bits, image, bytes)) {
    raise_error(5);
    return string_new(0, true);
  }
  return bytes_string(image, bytes);
}
}  // namespace

BasicString* make_byte8(int64_t v) {
  // Keeps the low 8 bits: 300 becomes 44.
  auto b = static_cast<uint8_t>(v);
  return bytes_string(&b, 1);
}
BasicString* make_integer(int16_t v) { return bytes_string(&v, 2); }
BasicString* make_long(int32_t v) { return bytes_string(&v, 4); }
BasicString* make_int64(int64_t v) { return bytes_string(&v, 8); }
BasicString* make_single(float v) { return bytes_string(&v, 4); }
BasicString* make_double(double v) { return bytes_string(&v, 8); }

BasicString* make_extended(long double v) {
  uint8_t image[32] = {};
  // The first 10 bytes of the long double's storage are copied; the rest of the 32-byte image
  // stays zero.
  std::memcpy(image, &v, 10);
  return bytes_string(image, sizeof image);
}

BasicString* make_bit_field(uint64_t v, int32_t width) {
  if (width < 1 || width > 64) {
    raise_error(5);
    return string_new(0, true);
  }
  // Bytes are rounded up: width 12 takes 2 bytes.
  size_t n = static_cast<size_t>(width + 7) / 8;
  // A shift by 64 is undefined, so full width skips the mask.
  if (width < 64) v &= (uint64_t{1} << width) - 1;
  uint8_t image[8];
  store_le(image, v, n);
  return bytes_string(image, n);
}

int8_t read_byte8(BasicString* s) { return read_as<int8_t>(s); }
uint8_t read_ubyte8(BasicString* s) { return read_as<uint8_t>(s); }
int16_t read_integer(BasicString* s) { return read_as<int16_t>(s); }
int32_t read_long(BasicString* s) { return read_as<int32_t>(s); }
int64_t read_int64(BasicString* s) { return read_as<int64_t>(s); }
float read_single(BasicString* s) { return read_as<float>(s); }
double read_double(BasicString* s) { return read_as<double>(s); }

long double read_extended(BasicString* s) {
  // The string must hold all 32 bytes, though only the first 10 are read.
  const uint8_t* p = bytes_of(s, 32);
  long double v = 0;
  if (p != nullptr) {
    uint8_t image[sizeof(long double)] = {};
    std::memcpy(image, p, 10);
    std::memcpy(&v, image, sizeof v);
  }
  return v;
}

uint64_t read_ubit_field(BasicString* s, int32_t width) {
  if (width < 1 || width > 64) {
    raise_error(5);
    return 0;
  }
  size_t n = static_cast<size_t>(width + 7) / 8;
  const uint8_t* p = bytes_of(s, n);
  if (p == nullptr) return 0;
  uint64_t v = load_le(p, n);
  return width < 64 ? v & ((uint64_t{1} << width) - 1) : v;
}

int64_t read_bit_field(BasicString* s, int32_t width) {
  uint64_t v = read_ubit_field(s, width);
  // Sign extension: width 12 with value 0x800 has bit 11 set, so the upper bits are filled and the
  // result is -2048.
  if (width >= 1 && width < 64 && ((v >> (width - 1)) & 1)) v |= ~uint64_t{0} << width;
  return static_cast<int64_t>(v);
}

BasicString* make_single_mbf(float v) { return mbf_string(v, 23, 4); }
BasicString* make_double_mbf(double v) { return mbf_string(v, 55, 8); }

float read_single_mbf(BasicString* s) {
  const uint8_t* p = bytes_of(s, 4);
  return p == nullptr ? 0.0f : static_cast<float>(from_mbf(p, 23, 4));
}

double read_double_mbf(BasicString* s) {
  const uint8_t* p = bytes_of(s, 8);
  return p == nullptr ? 0.0 : from_mbf(p, 55, 8);
}

}  // namespace basicrt::internal
