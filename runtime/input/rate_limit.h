// RATE n: holds a loop to at most n passes a second. Each call waits until
// 1/n seconds have passed since the previous pass was due, sleeping rather
// than spinning, so that a waiting loop leaves the processor alone. A loop
// that falls behind by more than one pass starts counting afresh instead of
// hurrying to catch up. n that is not a positive number is error 5.
#pragma once

namespace basicrt::internal {

void rate_limit(double per_second);

}  // namespace basicrt::internal
