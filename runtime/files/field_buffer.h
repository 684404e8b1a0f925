// FIELD, LSET and RSET: strings bound to slices of a RANDOM file's record
// buffer. A binding names the file by its number and the stream's serial, so
// a string bound to a file that was closed (and perhaps reopened on the same
// number) is recognised as stale.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

struct FieldBinding {
  int32_t file_number;
  uint64_t stream_serial;
  int64_t width;
  int64_t offset;
};

// FIELD #number, width AS s$, ...: field_begin once, then field_item per item.
void field_begin(int32_t number);
void field_item(BasicString* string, int64_t width);
void lset(BasicString* target, BasicString* source);
void rset(BasicString* target, BasicString* source);
// Ends a string's binding (also when the string is freed).
void field_unbind(BasicString* string);
// Copies the record buffer into every string bound to the file.
void field_refresh(int32_t number);

}  // namespace basicrt::internal
