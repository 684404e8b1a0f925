// The return stack of GOSUB, RETURN and the event routines.
#include "runtime/core/return_stack.h"

#include <cstdlib>

#include "runtime/core/errors.h"

namespace basicrt::internal {

namespace {
int32_t* allocate_initial() {
  return static_cast<int32_t*>(std::malloc(RETURN_STACK_INITIAL_BYTES));
}

// Doubles the stack; false (with error 256 raised) when it cannot.
bool grow() {
  uint64_t bytes = return_stack_bytes == 0 ? RETURN_STACK_INITIAL_BYTES : return_stack_bytes * 2;
  void* grown = bytes > RETURN_STACK_MAX_BYTES ? nullptr : std::realloc(return_stack, bytes);
  if (grown == nullptr) {
    raise_error(256);
    return false;
  }
  return_stack = static_cast<int32_t*>(grown);
  return_stack_bytes = bytes;
  return true;
}

void push(int32_t point) {
  if ((return_stack_depth + 1ull) * sizeof(int32_t) > return_stack_bytes && !grow()) return;
  return_stack[return_stack_depth++] = point;
}
}  // namespace

// Allocated before the program starts, as the runtime's other fixed tables.
int32_t* return_stack = allocate_initial();
uint64_t return_stack_bytes = return_stack != nullptr ? RETURN_STACK_INITIAL_BYTES : 0;
uint32_t return_stack_depth = 0;

void gosub_push(int32_t point) {
  if (error_pending()) return;
  push(point);
}

int32_t gosub_return() {
  if (error_pending()) return 0;
  if (return_stack_depth == 0) {
    raise_error(3);
    return 0;
  }
  return return_stack[--return_stack_depth];
}

void return_stack_push_event() { push(RETURN_TO_EVENT); }

void return_stack_trim(uint32_t depth) {
  if (return_stack_depth > depth) return_stack_depth = depth;
}

}  // namespace basicrt::internal
