#include "runtime/graphics/put_image.h"

#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "runtime/core/errors.h"
#include "runtime/images/coordinates.h"
#include "runtime/images/pixel_write.h"

namespace basicrt::internal {

namespace {

// One axis of a copy after clipping: destination pixels d1..d2 (ascending)
// and, for each, the source pixel it takes.
struct Axis {
  int64_t d1, d2;
  bool flip;
  bool scaled;
  int64_t s1, s2;   // unscaled: the source span, ascending
  double f1, step;  // scaled: the first sample and the step per pixel written
};

// The source pixel of destination pixel d1 + i.
inline int32_t source_at(const Axis& a, int64_t i, int64_t source_size) {
  if (!a.scaled) return static_cast<int32_t>(a.flip ? a.s2 - i : a.s1 + i);
  int64_t k = a.flip ? (a.d2 - a.d1) - i : i;
  int64_t s = nearest_pixel(a.f1 + static_cast<double>(k) * a.step);
  // The clipping below keeps samples inside; rounding at the edges never reaches past them.
  if (s < 0) s = 0;
  if (s > source_size - 1) s = source_size - 1;
  return static_cast<int32_t>(s);
}

// Unscaled: cut the destination to the image, the matching source pixels
// with it, then the source to its image and the destination with it.
bool clip_unscaled(Axis& a, int64_t dest_size, int64_t source_size) {
  if (a.d1 < 0) {
    int64_t k = -a.d1;
    a.d1 = 0;
    if (a.flip) a.s2 -= k; else a.s1 += k;
  }
  if (a.d2 > dest_size - 1) {
    int64_t k = a.d2 - (dest_size - 1);
    a.d2 = dest_size - 1;
    if (a.flip) a.s1 += k; else a.s2 -= k;
  }
  if (a.d1 > a.d2) return false;
  if (a.s1 < 0) {
    int64_t k = -a.s1;
    a.s1 = 0;
    if (a.flip) a.d2 -= k; else a.d1 += k;
  }
  if (a.s2 > source_size - 1) {
    int64_t k = a.s2 - (source_size - 1);
    a.s2 = source_size - 1;
    if (a.flip) a.d1 += k; else a.d2 -= k;
  }
  return a.d1 <= a.d2 && a.s1 <= a.s2;
}

// Pixels dropped from a span for a sample that runs past the source: a
// count of at least the span's length empties it.
int64_t drop_count(double n, int64_t span) {
  if (!(n < static_cast<double>(span))) return span;
  return n < 0 ? 0 : static_cast<int64_t>(n);
}

// Scaled: the sample span f1..f2 covers the source pixels by equal shares;
// clipping moves its ends by whole steps.
bool clip_scaled(Axis& a, int64_t dest_size, int64_t source_size) {
  double f1 = static_cast<double>(a.s1) - 0.499999;
  double f2 = static_cast<double>(a.s2) + 0.499999;
  double step = a.d2 == a.d1 ? 0 : (f2 - f1) / static_cast<double>(a.d2 - a.d1);
  if (a.d1 < 0) {
    double k = static_cast<double>(-a.d1);
    a.d1 = 0;
    if (a.flip) f2 -= k * step; else f1 += k * step;
  }
  if (a.d2 > dest_size - 1) {
    double k = static_cast<double>(a.d2 - (dest_size - 1));
    a.d2 = dest_size - 1;
    if (a.flip) f1 += k * step; else f2 -= k * step;
  }
  if (a.d1 > a.d2) return false;
  if (step == 0) {
    // A single column or row samples one source pixel, which must exist.
    if (a.s1 < 0 || a.s1 > source_size - 1) return false;
  } else {
    if (f1 < -0.4999999) {
      int64_t n = drop_count(std::trunc((-f1 - 0.499999) / step + 1), a.d2 - a.d1 + 1);
      if (a.flip) a.d2 -= n; else a.d1 += n;
      f1 += static_cast<double>(n) * step;
    }
    if (a.d1 > a.d2) return false;
    double limit = static_cast<double>(source_size) - 0.5000001;
    if (f2 > limit) {
      int64_t n = drop_count(std::trunc((f2 - (static_cast<double>(source_size) - 0.500001)) / step + 1),
                             a.d2 - a.d1 + 1);
      if (a.flip) a.d1 += n; else a.d2 -= n;
    }
    if (a.d1 > a.d2) return false;
  }
  a.f1 = f1;
  a.step = step;
  return true;
}

bool clip_axis(Axis& a, int64_t dest_size, int64_t source_size) {
  return a.scaled ? clip_scaled(a, dest_size, source_size) : clip_unscaled(a, dest_size, source_size);
}

// Source column of each destination column of the copy (images are at most
// 65,535 pixels wide).
int32_t column_table[65536];

struct Area {
  const ImageRecord* src;
  ImageRecord* dst;
  Axis x, y;
  bool contiguous;  // unscaled and not mirrored across: columns run in step
};

// Runs op(destination cell, source cell) over every destination pixel.
template <class S, class D, class Op>
void copy_area(const Area& a, Op op) {
  int64_t cols = a.x.d2 - a.x.d1 + 1;
  int64_t rows = a.y.d2 - a.y.d1 + 1;
  if (!a.contiguous)
    for (int64_t i = 0; i < cols; ++i) column_table[i] = source_at(a.x, i, a.src->width);
  const S* src = reinterpret_cast<const S*>(a.src->pixels);
  D* dst = reinterpret_cast<D*>(a.dst->pixels);
  for (int64_t r = 0; r < rows; ++r) {
    const S* srow = src + static_cast<size_t>(source_at(a.y, r, a.src->height)) * a.src->width;
    D* drow = dst + static_cast<size_t>(a.y.d1 + r) * a.dst->width + a.x.d1;
    if (a.contiguous) {
      const S* s = srow + a.x.s1;
      for (int64_t i = 0; i < cols; ++i) op(drow[i], s[i]);
    } else {
      for (int64_t i = 0; i < cols; ++i) op(drow[i], srow[column_table[i]]);
    }
  }
}

// Whole rows at once: the same bytes, in step.
void copy_rows(const Area& a, size_t cell) {
  size_t bytes = static_cast<size_t>(a.x.d2 - a.x.d1 + 1) * cell;
  for (int64_t r = 0; r <= a.y.d2 - a.y.d1; ++r) {
    size_t sy = static_cast<size_t>(source_at(a.y, r, a.src->height));
    std::memcpy(a.dst->pixels + (static_cast<size_t>(a.y.d1 + r) * a.dst->width + a.x.d1) * cell,
                a.src->pixels + (sy * a.src->width + a.x.s1) * cell, bytes);
  }
}

// One blended pixel by the pixel write rule (alpha 0 keeps the old pixel).
inline void blend_cell(uint32_t& d, uint32_t s) {
  uint32_t alpha = s >> 24;
  if (alpha == 255)
    d = s;
  else if (alpha != 0)
    blend_pixel(&d, s);
}

#if defined(__SSE2__)
// Blending in integers: each channel becomes (a s + (255 - a) d + 127) / 255,
// and the alpha the same with s = 255. These are exactly the entries of
// blend_table and alpha_table (their single-precision values never fall
// near a half), also for alpha 0 (the old pixel) and 255 (the colour).
// Alpha 127 and 128 take the half mix of the colours with that alpha.

// x / 255 for 16-bit lanes holding at most 65,152 (exact in that range).
inline __m128i div255(__m128i x) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Two pixels widened to 16-bit channels; s carries alpha 255, a the colour's alpha.
inline __m128i blend_two(__m128i s, __m128i a, __m128i d) {
  const __m128i c255 = _mm_set1_epi16(255), c127 = _mm_set1_epi16(127);
  __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, s), _mm_mullo_epi16(_mm_sub_epi16(c255, a), d));
  return div255(_mm_add_epi16(sum, c127));
}

inline __m128i broadcast_alpha(__m128i wide) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, 0xFF), 0xFF); }

void blend_row_sse2(uint32_t* d, const uint32_t* s, int64_t n) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i opaque = _mm_set1_epi32(255), half_low = _mm_set1_epi32(127), half_high = _mm_set1_epi32(128);
  const __m128i even = _mm_set1_epi32(0x00FEFEFE), alpha_bits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int64_t i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i a = _mm_srli_epi32(src, 24);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, opaque)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), src);
      continue;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
    __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    __m128i full = _mm_or_si128(src, alpha_bits);
    __m128i low = blend_two(_mm_unpacklo_epi8(full, zero), broadcast_alpha(_mm_unpacklo_epi8(src, zero)),
                            _mm_unpacklo_epi8(dst, zero));
    __m128i high = blend_two(_mm_unpackhi_epi8(full, zero), broadcast_alpha(_mm_unpackhi_epi8(src, zero)),
                             _mm_unpackhi_epi8(dst, zero));
    __m128i general = _mm_packus_epi16(low, high);
    __m128i half = _mm_srli_epi32(_mm_add_epi32(_mm_and_si128(src, even), _mm_and_si128(dst, even)), 1);
    half = _mm_or_si128(half, _mm_and_si128(general, alpha_bits));
    __m128i is_half = _mm_or_si128(_mm_cmpeq_epi32(a, half_low), _mm_cmpeq_epi32(a, half_high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_or_si128(_mm_and_si128(is_half, half), _mm_andnot_si128(is_half, general)));
  }
  for (; i < n; ++i) blend_cell(d[i], s[i]);
}

__attribute__((target("avx2"))) inline __m256i blend_eight(__m256i sw, __m256i aw, __m256i dw) {
  const __m256i c255 = _mm256_set1_epi16(255), c127 = _mm256_set1_epi16(127), one = _mm256_set1_epi16(1);
  aw = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(aw, 0xFF), 0xFF);
  __m256i x = _mm256_add_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(aw, sw), _mm256_mullo_epi16(_mm256_sub_epi16(c255, aw), dw)), c127);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
}

// The same, eight pixels at a time, on processors with AVX2.
__attribute__((target("avx2"))) void blend_row_avx2(uint32_t* d, const uint32_t* s, int64_t n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i opaque = _mm256_set1_epi32(255), half_low = _mm256_set1_epi32(127), half_high = _mm256_set1_epi32(128);
  const __m256i even = _mm256_set1_epi32(0x00FEFEFE), alpha_bits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int64_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    __m256i a = _mm256_srli_epi32(src, 24);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, opaque)) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), src);
      continue;
    }
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero)) == -1) continue;
    __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    __m256i full = _mm256_or_si256(src, alpha_bits);
    __m256i low = blend_eight(_mm256_unpacklo_epi8(full, zero), _mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(dst, zero));
    __m256i high = blend_eight(_mm256_unpackhi_epi8(full, zero), _mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(dst, zero));
    __m256i general = _mm256_packus_epi16(low, high);
    __m256i is_half = _mm256_or_si256(_mm256_cmpeq_epi32(a, half_low), _mm256_cmpeq_epi32(a, half_high));
    if (_mm256_testz_si256(is_half, is_half)) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), general);
      continue;
    }
    __m256i half = _mm256_srli_epi32(_mm256_add_epi32(_mm256_and_si256(src, even), _mm256_and_si256(dst, even)), 1);
    half = _mm256_or_si256(half, _mm256_and_si256(general, alpha_bits));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                        _mm256_or_si256(_mm256_and_si256(is_half, half), _mm256_andnot_si256(is_half, general)));
  }
  blend_row_sse2(d + i, s + i, n - i);
}

// A row of colours blended over a row of pixels.
void blend_row(uint32_t* d, const uint32_t* s, int64_t n) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2)
    blend_row_avx2(d, s, n);
  else
    blend_row_sse2(d, s, n);
}
#else
void blend_row(uint32_t* d, const uint32_t* s, int64_t n) {
  for (int64_t i = 0; i < n; ++i) blend_cell(d[i], s[i]);
}
#endif

// Blends whole rows in step.
void blend_rows(const Area& a) {
  int64_t cols = a.x.d2 - a.x.d1 + 1;
  const auto* src = reinterpret_cast<const uint32_t*>(a.src->pixels);
  auto* dst = reinterpret_cast<uint32_t*>(a.dst->pixels);
  for (int64_t r = 0; r <= a.y.d2 - a.y.d1; ++r) {
    size_t sy = static_cast<size_t>(source_at(a.y, r, a.src->height));
    blend_row(dst + static_cast<size_t>(a.y.d1 + r) * a.dst->width + a.x.d1, src + sy * a.src->width + a.x.s1, cols);
  }
}

void copy_pixels(const Area& a) {
  const ImageRecord* src = a.src;
  if (src->bytes_per_pixel == 4) {
    if (src->no_blend || a.dst->no_blend) {
      if (a.contiguous) return copy_rows(a, 4);
      return copy_area<uint32_t, uint32_t>(a, [](uint32_t& d, uint32_t s) { d = s; });
    }
    if (a.contiguous) return blend_rows(a);
    return copy_area<uint32_t, uint32_t>(a, blend_cell);
  }
  int32_t clear = src->clear_colour;
  if (a.dst->bytes_per_pixel == 1) {
    if (clear < 0) {
      if (a.contiguous) return copy_rows(a, 1);
      return copy_area<uint8_t, uint8_t>(a, [](uint8_t& d, uint8_t s) { d = s; });
    }
    return copy_area<uint8_t, uint8_t>(a, [clear](uint8_t& d, uint8_t s) {
      if (s != clear) d = s;
    });
  }
  const uint32_t* palette = src->palette;
  if (clear < 0) return copy_area<uint8_t, uint32_t>(a, [palette](uint32_t& d, uint8_t s) { d = palette[s]; });
  copy_area<uint8_t, uint32_t>(a, [palette, clear](uint32_t& d, uint8_t s) {
    if (s != clear) d = palette[s];
  });
}

int64_t span(int64_t a, int64_t b) { return a < b ? b - a : a - b; }

}  // namespace

void put_image(double dx1, double dy1, double dx2, double dy2, ImageHandle source, ImageHandle destination,
               double sx1, double sy1, double sx2, double sy2, uint32_t flags) {
  if (error_pending()) return;
  uint32_t src_slot = (flags & PUT_SOURCE_HANDLE) ? resolve_handle(source) : source_index;
  if (src_slot == 0) return;
  uint32_t dst_slot = (flags & PUT_DEST_HANDLE) ? resolve_handle(destination) : dest_index;
  if (dst_slot == 0) return;
  const ImageRecord* src = image_record(src_slot);
  ImageRecord* dst = image_record(dst_slot);
  bool dest_first = flags & PUT_DEST_FIRST, dest_second = flags & PUT_DEST_SECOND;
  bool source_first = flags & PUT_SOURCE_FIRST, source_second = flags & PUT_SOURCE_SECOND;
  if (src->text_mode || dst->text_mode || (src->bytes_per_pixel == 4 && dst->bytes_per_pixel == 1) ||
      src_slot == dst_slot || (source_first && !source_second && !dest_second)) {
    raise_error(5);
    return;
  }

  // Corners in pixels of their own images; an omitted corner is (0, 0).
  int64_t d[4] = {0, 0, 0, 0}, s[4] = {0, 0, 0, 0};
  auto map = [](const ImageRecord* im, double x, double y, int64_t* out) {
    int32_t px, py;
    map_to_pixel(im, static_cast<float>(x), static_cast<float>(y), &px, &py);
    out[0] = px;
    out[1] = py;
  };
  if (dest_first) map(dst, dx1, dy1, d);
  if (dest_second) map(dst, dx2, dy2, d + 2);
  if (source_first) map(src, sx1, sy1, s);
  if (source_second) map(src, sx2, sy2, s + 2);

  int64_t sw = src->width, sh = src->height, dw = dst->width, dh = dst->height;
  bool scaled;
  if (dest_second && source_second) {
    scaled = span(d[0], d[2]) != span(s[0], s[2]) || span(d[1], d[3]) != span(s[1], s[3]);
  } else if (dest_second && source_first) {
    s[2] = s[0] + span(d[0], d[2]);
    s[3] = s[1] + span(d[1], d[3]);
    scaled = false;
  } else if (dest_second) {
    s[0] = s[1] = 0;
    s[2] = sw - 1;
    s[3] = sh - 1;
    scaled = span(d[0], d[2]) != sw - 1 || span(d[1], d[3]) != sh - 1;
  } else if (source_second && dest_first) {
    d[2] = d[0] + span(s[0], s[2]);
    d[3] = d[1] + span(s[1], s[3]);
    scaled = false;
  } else if (source_second) {
    d[0] = d[1] = 0;
    d[2] = dw - 1;
    d[3] = dh - 1;
    scaled = span(s[0], s[2]) != dw - 1 || span(s[1], s[3]) != dh - 1;
  } else if (dest_first) {
    s[0] = s[1] = 0;
    s[2] = sw - 1;
    s[3] = sh - 1;
    d[2] = d[0] + sw - 1;
    d[3] = d[1] + sh - 1;
    scaled = false;
  } else {
    s[0] = s[1] = 0;
    s[2] = sw - 1;
    s[3] = sh - 1;
    d[0] = d[1] = 0;
    d[2] = dw - 1;
    d[3] = dh - 1;
    scaled = sw != dw || sh != dh;
  }

  Area area{src, dst, {}, {}, false};
  Axis* axes[2] = {&area.x, &area.y};
  for (int k = 0; k < 2; ++k) {
    int64_t da = d[k], db = d[k + 2], sa = s[k], sb = s[k + 2];
    Axis& a = *axes[k];
    a.flip = (db < da && sa < sb) || (sb < sa && da < db);
    a.d1 = da < db ? da : db;
    a.d2 = da < db ? db : da;
    a.s1 = sa < sb ? sa : sb;
    a.s2 = sa < sb ? sb : sa;
    a.scaled = scaled;
    if (!clip_axis(a, k == 0 ? dw : dh, k == 0 ? sw : sh)) return;
  }
  area.contiguous = !scaled && !area.x.flip;
  copy_pixels(area);
}

}  // namespace basicrt::internal
