// The error paths of the checked arithmetic.
#include "runtime/text/checked_arithmetic.h"

#include "runtime/core/errors.h"

namespace basicrt::internal {

int64_t raise_overflow() {
  raise_error(6);
  return 0;
}

int64_t raise_division_by_zero() {
  raise_trappable_error(11);
  return 0;
}

}  // namespace basicrt::internal
