// DRAW: the drawing language of moves, angles, scale, colour, fills and
// sub-strings.
#pragma once
#include <cstdint>

#include "runtime/core/basic_string.h"

namespace basicrt::internal {

// Sub-strings (X) may be open this deep; one more is error 6.
constexpr uint32_t DRAW_CALL_LIMIT = 8192;

void draw_statement(BasicString* commands);

}  // namespace basicrt::internal
