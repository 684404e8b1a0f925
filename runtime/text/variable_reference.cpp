/*
 * Turns a three-byte reference into a value: the first byte picks a storage type, and the next two
 * give a little-endian offset into data_segment. Every read copies bytes one at a time through
 * segment_read, so a read needs no alignment and wraps at the end of the segment. The common codes
 * are read at once. Bit-field codes, and code 133 read as signed, depend on the table the caller
 * passes: the DRAW table allows neither, and the PLAY table allows both. Every accepted value is
 * widened to long double, and an unknown code returns false with *value untouched.
 */
#include "runtime/text/variable_reference.h"

#include <cstring>

#include "runtime/core/basic_string.h"

namespace basicrt::internal {

const VariableReferenceCodes draw_reference_codes = {false, false};
const VariableReferenceCodes play_reference_codes = {true, true};

namespace {

// Copies size bytes from the data segment at offset, wrapping at 65,536.
void segment_read(uint16_t offset, void* out, unsigned size) {
  auto* bytes = static_cast<uint8_t*>(out);
  // Masking wraps the index, so 4 bytes read at 0xFFFE come from 0xFFFE, 0xFFFF, 0 and 1.
  for (unsigned i = 0; i < size; i++) bytes[i] = data_segment[(offset + i) & 0xFFFF];
}

template <typename T>
T segment_value(uint16_t offset) {
  T v;
  // segment_read fills all sizeof v bytes, so v is fully written before it is returned.
  segment_read(offset, &v, sizeof v);
  return v;
}

}  // namespace

bool read_variable_reference(const uint8_t ref[3], const VariableReferenceCodes& codes,
                             long double* value) {
  const uint8_t code = ref[0];
  // For example, ref[1] = 0x34 and ref[2] = 0x12 give offset 0x1234.
  const uint16_t offset = static_cast<uint16_t>(ref[1] | (ref[2] << 8));
  switch (code) {
    case 1: *value = segment_value<int8_t>(offset); return true;
    case 129: *value = segment_value<uint8_t>(offset); return true;
    case 2: *value = segment_value<int16_t>(offset); return true;
    case 130: *value = segment_value<uint16_t>(offset); return true;
    case 20: *value = segment_value<int32_t>(offset); return true;
    case 148: *value = segment_value<uint32_t>(offset); return true;
    case 5: *value = static_cast<long double>(segment_value<int64_t>(offset)); return true;
    case 133:
      if (codes.unsigned64_as_signed)
        *value = static_cast<long double>(segment_value<int64_t>(offset));
      else
        *value = static_cast<long double>(segment_value<uint64_t>(offset));
      return true;
    case 4: *value = segment_value<float>(offset); return true;
    case 8: *value = segment_value<double>(offset); return true;
    case 6: {
      // The 80-bit extended format: 10 bytes, the low part of a long double.
      long double v = 0;
      // raw starts zeroed, so any bytes of the long double beyond the ten read stay zero.
      uint8_t raw[sizeof(long double)] = {};
      segment_read(offset, raw, 10);
      std::memcpy(&v, raw, sizeof v);
      *value = v;
      return true;
    }
    default: break;
  }
  // The low seven bits of the code from 64 to 120 give widths 0 to 56, and bit 7 marks a signed
  // field; for example, 0xC5 is a signed field of 5 bits.
  if (codes.bit_fields && (code & 0x7F) >= 64 && (code & 0x7F) < 64 + 57) {
    const unsigned bits = (code & 0x7F) - 64;
    // All eight bytes are read whatever the width, and the field is their low bits.
    const uint64_t word = segment_value<uint64_t>(offset);
    if (bits == 0) {
      *value = 0;
      return true;
    }
    // With a width of 5, the mask is 0x1F.
    const uint64_t field = word & ((uint64_t{1} << bits) - 1);
    if (code & 0x80) {
      // Sign-extend the n-bit field.
      const uint64_t sign = uint64_t{1} << (bits - 1);
      *value = static_cast<long double>(static_cast<int64_t>((field ^ sign) - sign));
    } else {
      *value = static_cast<long double>(field);
    }
    return true;
  }
  // An unknown code, or a bit-field code when the table refuses them, ends here.
  return false;
}

}  // namespace basicrt::internal
