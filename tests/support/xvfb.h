// A private X server for tests that need a display.
#pragma once
#include <sys/types.h>

#include <string>

struct XServer {
  pid_t pid;
  std::string display;  // ":N", empty when the server could not start
};

// Starts Xvfb on a free display number (1280 x 1024, 24 bits) and waits until it answers.
XServer start_xvfb();
void stop_xvfb(XServer& server);
