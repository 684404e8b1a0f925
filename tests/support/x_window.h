// Finding a program's window on a test's X server and reading its pixels.
#pragma once
#include <string>

// The id of the first window whose name matches the pattern (as xdotool's
// --name takes it), waiting up to the given seconds; "" when none appears.
std::string wait_for_window(const std::string& display, const std::string& name_pattern, int seconds = 30);

// A window's pixels as 8-bit RGB rows, through ImageMagick's binary PPM;
// width 0 when the window cannot be read.
struct Screenshot {
  int width = 0, height = 0;
  std::string rgb;
};
Screenshot window_screenshot(const std::string& display, const std::string& id);
