// PRINT USING with arbitrary pictures and values, in two modes chosen by the
// first byte:
// - free: the rest of the input is the picture (any bytes, any length); up to
//   three values of mixed types, strings included, go through it. Aborts when
//   a returned position lies outside the picture or an unexpected error is
//   raised.
// - checked: a picture of one fixed numeric field is built from the input
//   ("$$", "**", "+", places with or without commas, decimals, a trailing
//   minus) and one value is formatted. Aborts unless the text is as wide as
//   the picture (or starts with "%") and, read back with VAL, lies within half
//   a unit of the last decimal of the value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/text/number_text.h"
#include "runtime/text/print_using.h"
#include "runtime/text/print_using_engine.h"

using namespace basicrt::internal;

namespace {

// Formats one value of the kind selected by kind (0-5) from the bits given.
int32_t format_value(int kind, uint64_t bits, BasicString* picture, int32_t position, BasicString* out) {
  switch (kind) {
    case 0: {
      float f;
      auto low = static_cast<uint32_t>(bits);
      std::memcpy(&f, &low, sizeof f);
      return print_using_single(picture, f, position, out);
    }
    case 1: {
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return print_using_double(picture, d, position, out);
    }
    case 2: {
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return print_using_extended(picture, static_cast<long double>(d) * 1e4000L, position, out);
    }
    case 3:
      return print_using_int64(picture, static_cast<int64_t>(bits), position, out);
    case 4:
      return print_using_uint64(picture, bits, position, out);
    default: {
      char text[8];
      std::memcpy(text, &bits, sizeof text);
      BasicString* s = string_from_literal(text, static_cast<int32_t>(bits % 9));
      return print_using_engine(picture, position, out, s);
    }
  }
}

void free_mode(const uint8_t* data, size_t size) {
  uint8_t kinds = take<uint8_t>(data, size);
  uint64_t values[3];
  for (uint64_t& v : values) v = take<uint64_t>(data, size);
  if (size > 20000) size = 20000;
  uint32_t mark = temp_count;
  BasicString* out = string_new(0, false);
  BasicString* picture = string_from_literal(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
  int32_t position = 0;
  for (int i = 0; i < 3 && pending() == 0; ++i) {
    position = format_value((kinds >> (2 * i)) % 6, values[i], picture, position, out);
    check(position >= 0 && (position == 0 || position < picture->length));
    uint32_t e = pending();
    check(e == 0 || e == 5 || e == 13);
  }
  string_free(out);
  free_temporaries(mark, 0);
  clear_error();
}

void checked_mode(const uint8_t* data, size_t size) {
  uint8_t form = take<uint8_t>(data, size);
  uint8_t places = take<uint8_t>(data, size);
  uint8_t decimals = take<uint8_t>(data, size) % 12;
  uint64_t bits = take<uint64_t>(data, size);
  int kind = form % 4;  // single, double, extended, int64
  bool comma = form & 4;
  bool leading_plus = form & 8;
  bool trailing_minus = form & 16;
  int prefix = (form >> 5) % 3;  // none, "$$", "**"

  std::string picture;
  if (leading_plus) picture += '+';
  if (prefix == 1) picture += "$$";
  if (prefix == 2) picture += "**";
  int count = places % 24;
  if (prefix == 0 && count == 0 && decimals == 0) count = 1;
  for (int i = 0; i < count; ++i) picture += (comma && i == 0) ? "#," : "#";
  if (decimals > 0 || (places & 0x80)) picture += '.';
  picture.append(decimals, '#');
  if (trailing_minus) picture += '-';

  long double value;
  if (kind == 3) {
    value = static_cast<long double>(static_cast<int64_t>(bits));
  } else {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (!std::isfinite(d)) return;
    value = kind == 0 ? static_cast<long double>(static_cast<float>(d)) : static_cast<long double>(d);
    if (kind == 0 && !std::isfinite(value)) return;
  }

  uint32_t mark = temp_count;
  BasicString* out = string_new(0, false);
  BasicString* pic = string_from_literal(picture.data(), static_cast<int32_t>(picture.size()));
  int32_t position;
  switch (kind) {
    case 0:
      position = print_using_single(pic, static_cast<float>(value), 0, out);
      break;
    case 1:
      position = print_using_double(pic, static_cast<double>(value), 0, out);
      break;
    case 2:
      position = print_using_extended(pic, value, 0, out);
      break;
    default:
      position = print_using_int64(pic, static_cast<int64_t>(bits), 0, out);
      break;
  }
  check(pending() == 0 && position == 0);
  std::string text = text_of(out);
  if (text.empty() || text[0] != '%') check(text.size() == picture.size());

  // The number shown, as VAL reads it once fill, dollar, commas and a
  // trailing sign are taken away.
  std::string number;
  for (char c : text) {
    if (c != '%' && c != ' ' && c != '*' && c != '$' && c != ',') number += c;
  }
  if (trailing_minus && !number.empty() && number.back() == '-') {
    number.pop_back();
    if (!leading_plus) number.insert(number.begin(), '-');  // else the sign is already in front
  }
  long double shown = val_chars(reinterpret_cast<const uint8_t*>(number.data()), number.size());
  check(pending() == 0);
  long double half_unit = 0.5L * std::pow(10.0L, -static_cast<long double>(decimals));
  long double tolerance = half_unit * (1 + 1e-12L) + std::fabs(value) * 1e-15L;
  check(std::fabs(shown - value) <= tolerance);

  string_free(out);
  free_temporaries(mark, 0);
  clear_error();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  strings_ready();
  if (size == 0) return 0;
  clear_error();
  if (data[0] & 1) {
    checked_mode(data + 1, size - 1);
  } else {
    free_mode(data + 1, size - 1);
  }
  return 0;
}
