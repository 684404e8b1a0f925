// The seam through which the file statements reach TCP/IP streams.
//
// File numbers are positive; a NEGATIVE number names a TCP/IP stream. Every
// file statement that accepts one (PRINT #, INPUT #, LINE INPUT #, GET #,
// PUT #, EOF, CLOSE) hands a negative number to the calls below, which the
// net layer installs by setting `net_stream_calls` when it starts. Until it
// does, a negative number is "Bad file name or number" (error 52).
// The INPUT # field parser (runtime/files/field_reader.h) reads from any
// byte source, so the net layer parses one message as one field with it.
#pragma once
#include <cstdint>

#include "runtime/files/byte_span.h"

namespace basicrt::internal {

struct BasicString;

struct NetStreamCalls {
  void (*print)(int32_t handle, BasicString* text, bool extra_space, bool tab, bool newline);
  // One INPUT # variable: type_code as for file_input_integer; `keep` is the
  // variable's value, returned when no message is there to read.
  long double (*input_number)(int32_t handle, int32_t type_code, long double keep);
  int64_t (*input_int64)(int32_t handle, int64_t keep);
  uint64_t (*input_uint64)(int32_t handle, uint64_t keep);
  void (*input_string)(int32_t handle, BasicString* variable);
  void (*line_input)(int32_t handle, BasicString* variable);
  // After the last variable of an INPUT # or LINE INPUT # statement.
  void (*input_end)(int32_t handle);
  void (*get_bytes)(int32_t handle, ByteSpan bytes);
  void (*put_bytes)(int32_t handle, ByteSpan bytes);
  void (*get_string)(int32_t handle, BasicString* variable);
  void (*put_string)(int32_t handle, BasicString* text);
  int32_t (*eof)(int32_t handle);
  void (*close)(int32_t handle);
  void (*close_all)();
};

extern const NetStreamCalls* net_stream_calls;

}  // namespace basicrt::internal
