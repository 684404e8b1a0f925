// END: the closing prompt, the wait for a key, and the hand-over to the
// main thread's shutdown.
#pragma once

[[noreturn]] void program_end();
