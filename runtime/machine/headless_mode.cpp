/*
 * Reads the headless setting and sets SDL_VIDEODRIVER before start-up. The user's own value is
 * kept in file-level state so that video_driver_restore can put it back. Restore does nothing
 * unless choose changed the variable.
 */
#include "runtime/machine/headless_mode.h"

#include <strings.h>

#include <cstdlib>
#include <string>

#include "platform/message_box.h"

namespace basicrt::internal {

uint8_t headless_mode = 0;

namespace {
bool driver_changed = false;
bool driver_was_set = false;
std::string driver_before;

bool setting_is_on(const char* value) {
  if (value == nullptr) return false;
  return strcasecmp(value, "1") == 0 || strcasecmp(value, "yes") == 0 || strcasecmp(value, "on") == 0 ||
         strcasecmp(value, "true") == 0;
}
}  // namespace

void headless_mode_read() {
  headless_mode = setting_is_on(std::getenv("BASICRT_HEADLESS")) ? 1 : 0;
  if (headless_mode) platform_message_box_without_window();
}

void video_driver_choose() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  driver_was_set = driver != nullptr;
  // A variable that is set but empty counts as set, so restore writes the empty value back rather
  // than removing it.
  driver_before = driver != nullptr ? driver : "";
  const char* wanted = nullptr;
  if (headless_mode) {
    wanted = "dummy";
  } else if (driver == nullptr || *driver == '\0') {
    const char* display = std::getenv("DISPLAY");
    // With DISPLAY set and no driver named, wanted stays null and the environment is left alone.
    if (display == nullptr || *display == '\0') wanted = "x11";
  }
  if (wanted == nullptr) return;
  setenv("SDL_VIDEODRIVER", wanted, 1);
  driver_changed = true;
}

void video_driver_restore() {
  if (!driver_changed) return;
  if (driver_was_set)
    setenv("SDL_VIDEODRIVER", driver_before.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
  driver_changed = false;
}

}  // namespace basicrt::internal
