/*
 * Keeps the capture paths read from the environment at start-up and writes the screen's text and
 * picture to them at shutdown, turning a failed write into a message and, for a run otherwise
 * ending with 0, status 2.
 */
#include "runtime/machine/run_captures.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/core/frame_state.h"
#include "runtime/images/text_shadow.h"
#include "runtime/machine/key_script_player.h"
#include "runtime/screen/screen_picture.h"
#include "runtime/screen/screen_text.h"

namespace basicrt::internal {

namespace {
// Empty means no capture: an unset variable and an empty one are treated alike.
std::string text_path;
std::string picture_path;

void failed(const char* what, const std::string& path, const std::string& error) {
  std::fprintf(stderr, "Cannot write the %s %s: %s\n", what, path.c_str(), error.c_str());
  int64_t zero = 0;
  // Only a status still at 0 is replaced, so an earlier status such as 124 stays.
  exit_code.compare_exchange_strong(zero, EXIT_BAD_SCRIPT, std::memory_order_relaxed);
}
}  // namespace

void run_captures_read() {
  const char* text = std::getenv("BASICRT_SCREEN_TEXT");
  const char* picture = std::getenv("BASICRT_SCREEN_PICTURE");
  text_path = text != nullptr ? text : "";
  picture_path = picture != nullptr ? picture : "";
  if (!text_path.empty()) text_shadow_enabled = 1;
}

void run_captures_at_end() {
  std::string error;
  if (!text_path.empty() && !screen_text_write(text_path, &error)) failed("screen text to", text_path, error);
  // The picture is still attempted when the text write failed.
  if (!picture_path.empty() && !screen_picture_write(picture_path, &error)) failed("picture", picture_path, error);
}

}  // namespace basicrt::internal
