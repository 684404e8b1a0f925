// Printing the output of a PRINT USING statement.
#include "runtime/screen/print_using_statement.h"

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/screen/text_output.h"

namespace basicrt::internal {

void print_using_finish(BasicString* picture, BasicString* out, bool new_line) {
  if (out != nullptr) {
    // The error number is cleared only for the print and then restored, so the partial output
    // appears without its line end; string_free is called on both strings on every path.
    uint32_t pending = error_state.error_number.load(std::memory_order_relaxed);
    if (pending != 0) {
      error_state.error_number.store(0, std::memory_order_relaxed);
      print_string(out, false);
      error_state.error_number.store(pending, std::memory_order_relaxed);
    } else {
      print_string(out, new_line);
    }
  }
  string_free(out);
  string_free(picture);
}

}  // namespace basicrt::internal
