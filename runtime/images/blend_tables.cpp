/*
 * Builds, on the first successful call, the two tables for alpha blending: one channel result per
 * alpha, source and destination value (16 MB), and one resulting alpha per pair of alphas (64 KB).
 * The globals are set only after both tables are fully filled.
 */
#include "runtime/images/blend_tables.h"

#include <cmath>
#include <cstdlib>

namespace basicrt::internal {

uint8_t* blend_table = nullptr;
uint8_t* alpha_table = nullptr;

bool blend_tables_init() {
  if (blend_table && alpha_table) return true;
  auto* blend = static_cast<uint8_t*>(malloc(256u * 256u * 256u));
  auto* alpha = static_cast<uint8_t*>(malloc(256u * 256u));
  if (!blend || !alpha) {
    free(blend);
    free(alpha);
    return false;
  }
  for (uint32_t a = 0; a < 256; ++a) {
    float f = static_cast<float>(a) / 255.0f;
    float g = 1.0f - f;
    for (uint32_t s = 0; s < 256; ++s) {
      float fs = f * static_cast<float>(s);
      uint8_t* row = blend + ((a << 16) | (s << 8));
      for (uint32_t d = 0; d < 256; ++d) {
        float v = fs + g * static_cast<float>(d);
        row[d] = static_cast<uint8_t>(std::nearbyintf(v));
      }
    }
    for (uint32_t b = 0; b < 256; ++b) {
      // Resulting alpha is 255 * (1 - (1 - a/255)(1 - b/255)); for example, a = 128 and b = 128
      // give 191.75, which rounds to 192.
      float v = 255.0f * (1.0f - g * (1.0f - static_cast<float>(b) / 255.0f));
      alpha[(a << 8) | b] = static_cast<uint8_t>(std::nearbyintf(v));
    }
  }
  blend_table = blend;
  alpha_table = alpha;
  return true;
}

}  // namespace basicrt::internal
