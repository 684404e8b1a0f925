// SLEEP [seconds]: waits for a key press, a trapped event or the time; the key stays in the buffer.
#pragma once
#include <cstdint>

namespace basicrt::internal {

void sleep_statement(int32_t seconds, bool seconds_given);

}  // namespace basicrt::internal
