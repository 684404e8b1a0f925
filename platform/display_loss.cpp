// The X library's I/O error handler, standing for the loss of the display.
#include "platform/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

namespace basicrt::internal {

namespace {
void (*loss_handler)() = nullptr;
pid_t installing_process = 0;

int display_lost(Display*) {
  if (loss_handler != nullptr && getpid() == installing_process) loss_handler();
  _exit(1);
}
}  // namespace

void platform_on_display_loss(void (*handler)()) {
  loss_handler = handler;
  installing_process = getpid();
  XSetIOErrorHandler(display_lost);
}

}  // namespace basicrt::internal
