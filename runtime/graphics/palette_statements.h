// PALETTE and PALETTE USING: which colour an attribute of dest_image shows,
// in the colour numbering of its screen mode.
#pragma once
#include <cstdint>

#include "runtime/graphics/array_descriptor.h"

namespace basicrt::internal {

// PALETTE attribute, colour; with given false, PALETTE alone (the mode's defaults).
void palette_set(int32_t attribute, uint32_t colour, bool given);
// PALETTE USING: one element per attribute, element_bits 16 or 32; -1 keeps an attribute.
void palette_using(ArrayDescriptor array, int32_t element_bits);

}  // namespace basicrt::internal
