// END: the closing prompt, the wait for a key, and the hand-over to the
// main thread's shutdown.
#pragma once

namespace basicrt::internal {

[[noreturn]] void program_end();

}  // namespace basicrt::internal
