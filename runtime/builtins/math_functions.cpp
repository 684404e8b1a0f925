// SQR, LOG, EXP, SGN and FRE.
#include "runtime/builtins/math_functions.h"

#include <sys/sysinfo.h>

#include <cmath>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/return_stack.h"

namespace basicrt::internal {

namespace {
constexpr int32_t ERR_ILLEGAL_CALL = 5;
constexpr int32_t ERR_OVERFLOW = 6;

// Free bytes between the used mark and the heap's size, clamped at 0 rather than wrapping.
int64_t free_string_heap() { return heap_size > heap_used ? static_cast<int64_t>(heap_size - heap_used) : 0; }
}  // namespace

double sqr_value(double x) {
  if (error_pending()) return 0;
  if (x < 0) {
    raise_error(ERR_ILLEGAL_CALL);
    return 0;
  }
  return std::sqrt(x);
}

double log_value(double x) {
  if (error_pending()) return 0;
  // Written as !(x > 0) so that a NaN is rejected as well as 0 and negatives.
  if (!(x > 0)) {
    raise_error(ERR_ILLEGAL_CALL);
    return 0;
  }
  return std::log(x);
}

double exp_value(double x) {
  if (error_pending()) return 0;
  double r = std::exp(x);
  // Only a finite argument that overflows is an error; EXP of +infinity stays infinite, and a
  // large negative argument underflows to 0 without error.
  if (std::isinf(r) && !std::isinf(x)) {
    raise_error(ERR_OVERFLOW);
    return 0;
  }
  return r;
}

// The difference of two comparisons gives -1, 0 or 1; for a NaN both comparisons are false, giving
// 0.
int16_t sgn_integer(int64_t x) { return static_cast<int16_t>((x > 0) - (x < 0)); }

int16_t sgn_float(long double x) { return static_cast<int16_t>((x > 0) - (x < 0)); }

int64_t fre_number(int64_t which) {
  if (error_pending()) return 0;
  if (which == -1) {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    // freeram is counted in units of mem_unit bytes.
    return static_cast<int64_t>(info.freeram) * info.mem_unit;
  }
  if (which == -2) {
    // Each GOSUB level counts as 4 bytes (one int32_t) of the fixed return-stack budget.
    uint64_t used = static_cast<uint64_t>(return_stack_depth) * sizeof(int32_t);
    return static_cast<int64_t>(RETURN_STACK_MAX_BYTES - used);
  }
  return free_string_heap();
}

int64_t fre_string(BasicString*) {
  if (error_pending()) return 0;
  return free_string_heap();
}

}  // namespace basicrt::internal
