// Variable references inside command strings (DRAW's and PLAY's "="): a
// type code and a 16-bit little-endian offset into the data segment, where
// a variable of that type lies. The reader reads the value by type; each
// language passes its own table of accepted codes and applies its own rules
// to the value afterwards.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// Which codes a language accepts beyond the common set (1, 2, 4, 5, 6, 8,
// 20, 129, 130, 133, 148).
struct VariableReferenceCodes {
  bool bit_fields;           // 64 + n (n < 57): n-bit unsigned field; +128: signed
  bool unsigned64_as_signed; // code 133 read as a signed 64-bit value
};

extern const VariableReferenceCodes draw_reference_codes;
extern const VariableReferenceCodes play_reference_codes;

// Reads the variable named by the three bytes at ref (type code, offset low,
// offset high). Returns false for a code the table does not accept. Reads
// stay inside the data segment: an offset near its end wraps to its start,
// as a real-mode segment does.
bool read_variable_reference(const uint8_t ref[3], const VariableReferenceCodes& codes,
                             long double* value);

}  // namespace basicrt::internal
