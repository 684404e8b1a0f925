/*
 * Reads BASICRT_RANDOMIZE_SEED on the first call only; later calls reuse the cached flag and
 * value.
 */
#include "runtime/text/fixed_seed.h"

#include <cstdlib>

namespace basicrt::internal {

namespace {
bool read_done = false;
bool given = false;
double value = 0;
}  // namespace

bool randomize_fixed_seed(double* seed) {
  if (!read_done) {
    read_done = true;
    const char* text = std::getenv("BASICRT_RANDOMIZE_SEED");
    if (text != nullptr && *text != '\0') {
      char* end = nullptr;
      value = std::strtod(text, &end);
      // Text that does not start with a number, such as "abc", leaves the setting not given.
      given = end != text;
    }
  }
  if (given) *seed = value;
  return given;
}

}  // namespace basicrt::internal
