// The INPUT # field reader over arbitrary bytes: each input is read as a
// sequence of fields of the kinds chosen by its first byte, until the bytes
// run out. Aborts when a read leaves the buffer, fails to move on, returns a
// value outside its type after reporting success, or raises an error other
// than overflow or the end of the input.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/files/field_reader.h"

using namespace basicrt::internal;

namespace {
// The pending error, cleared: only overflow (6), the end (62) or none.
void take_allowed_error() {
  uint32_t e = pending();
  check(e == 0 || e == 6 || e == 62);
  clear_error();
}

const int32_t TYPES[] = {8, 16, 32, 8 | FIELD_UNSIGNED, 16 | FIELD_UNSIGNED, 32 | FIELD_UNSIGNED,
                         32 | FIELD_FLOATING, 64 | FIELD_FLOATING};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  strings_init();
  if (size == 0) return 0;
  uint8_t kinds = data[0];
  MemoryFieldSource memory{data + 1, size - 1, 0};
  FieldSource source = memory_field_source(&memory);
  uint32_t mark = temp_count;
  BasicString* text = string_new(0, true);
  for (int field = 0; memory.position < memory.length; ++field) {
    size_t before = memory.position;
    int kind = (kinds >> (field % 4 * 2)) & 3;
    if (kind == 0) {
      int32_t type = TYPES[(field + kinds) % 8];
      long double v = 0;
      if (field_read_number(source, type, &v)) {
        int width = type & 0x1FF;
        if ((type & FIELD_FLOATING) == 0) {
          check(v == std::floor(v));
          if ((type & FIELD_UNSIGNED) != 0) {
            check(v >= 0 && v <= std::ldexp(1.0L, width) - 1);
          } else {
            check(v >= -std::ldexp(1.0L, width - 1) && v <= std::ldexp(1.0L, width - 1) - 1);
          }
        }
      }
    } else if (kind == 1) {
      int64_t v = 0;
      field_read_int64(source, &v);
    } else if (kind == 2) {
      uint64_t v = 0;
      field_read_uint64(source, &v);
    } else {
      if (field_read_string(source, text)) check(text->length >= 0 && static_cast<size_t>(text->length) <= memory.length);
    }
    take_allowed_error();
    check(memory.position <= memory.length);
    check(memory.position > before || memory.position == memory.length);
  }
  free_temporaries(mark, 0);
  return 0;
}
