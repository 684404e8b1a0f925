// STRING$ with a string argument.
#include "runtime/builtins/string_extras.h"

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"

namespace basicrt::internal {

BasicString* string_repeat_text(int64_t n, BasicString* s) {
  if (error_pending()) return string_new(0, true);
  // An empty source is rejected before its first byte is read; n of 0 is allowed and gives an
  // empty string.
  if (s->length == 0 || n < 0) {
    raise_error(5);
    return string_new(0, true);
  }
  return string_repeat(n, s->data[0]);
}

}  // namespace basicrt::internal
