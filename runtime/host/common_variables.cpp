/*
 * Holds the program's COMMON list as a pointer and a count; a null list or a negative count leaves
 * the count at zero.
 */
#include "runtime/host/common_variables.h"

namespace basicrt::internal {

const CommonVariable* common_variables = nullptr;
int32_t common_count = 0;

void common_declare(const CommonVariable* variables, int32_t count) {
  common_variables = variables;
  common_count = variables == nullptr || count < 0 ? 0 : count;
}

}  // namespace basicrt::internal
