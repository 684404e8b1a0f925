// Runs of pixel cells: filling a run with one colour, and telling which of
// eight cells are closed to a flood fill (already visited, or of the border
// colour), with the processor's vector instructions where there are some.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace basicrt::internal {

#endif

// Stores colour into n 32-bit cells. Long runs go to the C library's
// wmemset (wchar_t is a 32-bit cell here), which uses the widest stores the
// processor has.
inline void fill_cells32(uint32_t* run, size_t n, uint32_t colour) {
  static_assert(sizeof(wchar_t) == sizeof(uint32_t));
  if (n >= 64) {
    wmemset(reinterpret_cast<wchar_t*>(run), static_cast<wchar_t>(colour), n);
    return;
  }
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i c = _mm_set1_epi32(static_cast<int>(colour));
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(run + i), c);
#endif
  for (; i < n; ++i) run[i] = colour;
}

// Bit i set when cell i of the eight is visited or holds the border colour.
inline unsigned closed_cells8(const uint8_t* visited, const uint32_t* cells, uint32_t border) {
#if defined(__SSE2__)
  const __m128i b = _mm_set1_epi32(static_cast<int>(border));
  const __m128i e0 = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells)), b);
  const __m128i e1 = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 4)), b);
  const __m128i equal = _mm_packs_epi16(_mm_packs_epi32(e0, e1), _mm_setzero_si128());
  const __m128i free_cell = _mm_cmpeq_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(visited)), _mm_setzero_si128());
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(equal, _mm_andnot_si128(free_cell, _mm_set1_epi8(-1))))) & 0xFF;
#else
  unsigned mask = 0;
  for (int i = 0; i < 8; ++i) mask |= static_cast<unsigned>(visited[i] != 0 || cells[i] == border) << i;
  return mask;
#endif
}

inline unsigned closed_cells8(const uint8_t* visited, const uint8_t* cells, uint8_t border) {
#if defined(__SSE2__)
  const __m128i equal = _mm_cmpeq_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cells)),
                                       _mm_set1_epi8(static_cast<char>(border)));
  const __m128i free_cell = _mm_cmpeq_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(visited)), _mm_setzero_si128());
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(equal, _mm_andnot_si128(free_cell, _mm_set1_epi8(-1))))) & 0xFF;
#else
  unsigned mask = 0;
  for (int i = 0; i < 8; ++i) mask |= static_cast<unsigned>(visited[i] != 0 || cells[i] == border) << i;
  return mask;
#endif
}

}  // namespace basicrt::internal
