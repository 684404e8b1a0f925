// What happens when the connection to the X display is lost: the X library
// would end the process at once from the thread that noticed it. Instead the
// handler given here runs there; it must not return (if it does, the process
// ends with status 1). Install it before the video output starts, which keeps
// it as the handler it passes the loss on to. A child forked from this
// process that loses its own connection just ends with status 1.
#pragma once

namespace basicrt::internal {

void platform_on_display_loss(void (*handler)());

}  // namespace basicrt::internal
