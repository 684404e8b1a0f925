// The field rules of INPUT #, over any source of bytes: a file's sequential
// reader, or a message held in memory (one TCP/IP message is one field).
//
// Numeric fields: spaces skipped, &H and &O prefixes, decimal numbers as VAL
// reads them; the field ends at a comma, a line end (CR LF, LF CR, CR or LF)
// or the end, and a space followed by something else than a space, comma or
// line end ends it too (so "1 2" holds two fields). String fields: spaces and
// tabs skipped, a quoted text keeps its commas and line ends, an unquoted one
// loses its trailing spaces and tabs.
//
// Each function raises its BASIC error (6 overflow, 62 input past end of file,
// or what the source raised) and then returns false; the caller's variable
// keeps its value unless said otherwise.
#pragma once
#include <cstddef>
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

struct FieldSource {
  // The next byte, -1 at the end, -2 after a failure that it has raised.
  int32_t (*next)(void* context);
  // Puts back the byte that `next` has just given.
  void (*back)(void* context);
  void* context;
};

// A source over bytes in memory; `position` advances as they are read.
struct MemoryFieldSource {
  const uint8_t* data;
  size_t length;
  size_t position;
};
FieldSource memory_field_source(MemoryFieldSource* memory);

// Type codes (as the INPUT statement's): bits 0-8 the width in bits, bit 28
// unsigned, bit 29 floating point.
constexpr int32_t FIELD_UNSIGNED = 1 << 28;
constexpr int32_t FIELD_FLOATING = 1 << 29;

// A number for an integer of up to 32 bits, a SINGLE or a DOUBLE. After an
// overflow *value is 0 and the result false.
bool field_read_number(const FieldSource& source, int32_t type_code, long double* value);
bool field_read_int64(const FieldSource& source, int64_t* value);
bool field_read_uint64(const FieldSource& source, uint64_t* value);
// A string field; at the end of the input the variable becomes empty.
bool field_read_string(const FieldSource& source, BasicString* variable);
// Consumes the second byte of a CR LF or LF CR pair after `first` (CR or LF).
void field_finish_line_end(const FieldSource& source, int32_t first);

}  // namespace basicrt::internal
