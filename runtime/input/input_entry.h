// The entries of a line typed for INPUT: the line split at its commas and
// quotes, each entry checked against its variable's type code and stored.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// Type codes of INPUT's variables.
constexpr uint32_t INPUT_WIDTH_MASK = 0x1FF;    // width in bits: 8-64 integers, 32, 64 or 256 floats
constexpr uint32_t INPUT_WHOLE_LINE = 1u << 9;  // on the first (string) variable: LINE INPUT
constexpr uint32_t INPUT_NOT_CLEARED = 1u << 24;  // not set to zero when the input starts
constexpr uint32_t INPUT_UNSIGNED = 1u << 28;
constexpr uint32_t INPUT_FLOAT = 1u << 29;
constexpr uint32_t INPUT_STRING = 1u << 30;

// Whether a type code is one the editor knows.
bool input_type_valid(uint32_t type);

struct EntrySpan {
  int32_t start;
  int32_t length;
};

// Splits a line into at most `count` entries (a comma outside quotes starts
// the next one; a quoted entry's quotes are not part of it). With whole_line
// the line is one entry. Returns the number of entries (at least 1), or 0
// when the line cannot be valid: a comma after the last entry, or anything
// but a comma after a closing quote.
int32_t split_input_line(const uint8_t* line, int32_t length, int32_t count, bool whole_line,
                         EntrySpan* entries);

// Whether an entry is valid for a variable of the type while it is being
// typed. The target matters only for a fixed-length string (its length).
bool entry_valid(const uint8_t* text, int32_t length, uint32_t type, const void* target);
// Stores a valid entry into the variable: integers as their bit pattern in
// width / 8 bytes, SINGLE as float, DOUBLE as double, the extended float as
// long double, strings by assignment (a BasicString*).
void entry_store(const uint8_t* text, int32_t length, uint32_t type, void* target);
// Sets the variable to 0, an empty string, or spaces for a fixed-length string.
void entry_clear(uint32_t type, void* target);

}  // namespace basicrt::internal
