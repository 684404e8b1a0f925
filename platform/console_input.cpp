/*
 * Reads standard input a byte at a time, bounding each wait with poll; once end of file or an
 * error is seen, a flag makes every later call report end of input.
 */
#include "platform/console_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace basicrt::internal {

namespace {
bool ended = false;
}

int32_t platform_console_read(uint32_t wait_ms) {
  if (ended) return CONSOLE_END_OF_INPUT;
  struct pollfd watch {
    STDIN_FILENO, POLLIN, 0
  };
  int ready = poll(&watch, 1, static_cast<int>(wait_ms));
  // A signal interrupting the wait counts as no character, not as the end of input.
  if (ready == 0 || (ready < 0 && errno == EINTR)) return CONSOLE_NO_CHARACTER;
  if (ready < 0) {
    ended = true;
    return CONSOLE_END_OF_INPUT;
  }
  unsigned char c;
  for (;;) {
    ssize_t got = read(STDIN_FILENO, &c, 1);
    if (got == 1) return c;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return CONSOLE_NO_CHARACTER;
    ended = true;
    return CONSOLE_END_OF_INPUT;
  }
}

}  // namespace basicrt::internal
