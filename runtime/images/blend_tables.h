// Lookup tables of alpha blending on 32-bit images.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// blend_table[a][s][d]: channel s drawn with alpha a over channel d (16 MB).
extern uint8_t* blend_table;
// alpha_table[a][b]: the alpha of a pixel of alpha b after alpha a is drawn over it.
extern uint8_t* alpha_table;

// Builds both tables the first time; false when there is no memory for them.
bool blend_tables_init();

inline uint8_t blend_entry(uint32_t a, uint32_t s, uint32_t d) {
  return blend_table[(a << 16) | (s << 8) | d];
}
inline uint8_t alpha_entry(uint32_t a, uint32_t b) { return alpha_table[(a << 8) | b]; }

}  // namespace basicrt::internal
