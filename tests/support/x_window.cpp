/*
 * Finds a program's window through xdotool and reads its pixels through ImageMagick's import as
 * binary PPM. wait_for_window polls xdotool search every 50 ms and returns the first id it prints.
 * window_screenshot writes the image to a temporary file, parses the P6 header and checks the
 * pixel byte count. Any failure gives an empty Screenshot with width 0.
 */
#include "tests/support/x_window.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/support/child_process.h"

std::string wait_for_window(const std::string& display, const std::string& name_pattern, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::string ids;
  while (std::chrono::steady_clock::now() < deadline) {
    // xdotool exits with a nonzero status when nothing matches. When several windows match, only
    // the first line of its output is kept.
    if (shell("DISPLAY=" + display + " xdotool search --name '" + name_pattern + "' 2>/dev/null", &ids) == 0 &&
        !ids.empty())
      return ids.substr(0, ids.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "";
}

Screenshot window_screenshot(const std::string& display, const std::string& id) {
  Screenshot shot;
  std::string path = temp_path("shot") + ".ppm";
  // import waits for a mouse click when the window is gone: a program that
  // ended too early must fail the test, not hang it.
  if (shell("DISPLAY=" + display + " timeout 10 import -window " + id + " -depth 8 ppm:" + path + " 2>/dev/null") !=
      0) {
    std::remove(path.c_str());
    return shot;
  }
  std::string data = read_file(path);
  std::remove(path.c_str());
  int maxval = 0, consumed = 0;
  // %n records where maxval ends, and the +1 skips the single whitespace byte after it. For
  // "P6\n640 480\n255\n", consumed is 14 and the pixels start at byte 15. A maxval of 255 means
  // one byte per sample.
  if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &shot.width, &shot.height, &maxval, &consumed) != 3 ||
      maxval != 255 || data.size() < static_cast<size_t>(consumed) + 1)
    return Screenshot{};
  shot.rgb = data.substr(static_cast<size_t>(consumed) + 1);
  // A 640 by 480 image needs 921600 bytes; a shorter or longer tail is rejected.
  if (shot.rgb.size() != static_cast<size_t>(shot.width) * shot.height * 3) return Screenshot{};
  return shot;
}
