// GET # and PUT # on files opened FOR RANDOM or BINARY: fixed-size variables,
// variable-length strings (with a length prefix in RANDOM records), and the
// RANDOM record buffer alone. A position, when given, is a record number
// (RANDOM) or a byte number (BINARY), 1 or more. Negative numbers go to the
// TCP/IP streams (runtime/files/net_streams.h) and take no position.
#pragma once
#include <cstdint>

#include "runtime/files/byte_span.h"

namespace basicrt::internal {

struct BasicString;

void file_get_bytes(int32_t number, int64_t position, ByteSpan bytes, bool position_given);
void file_put_bytes(int32_t number, int64_t position, ByteSpan bytes, bool position_given);
void file_get_string(int32_t number, int64_t position, BasicString* variable, bool position_given);
void file_put_string(int32_t number, int64_t position, BasicString* text, bool position_given);
void file_get_record(int32_t number, int64_t record, bool record_given);
void file_put_record(int32_t number, int64_t record, bool record_given);

}  // namespace basicrt::internal
