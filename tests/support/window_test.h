// A test suite with a private X server of its own: started before the
// suite's first test, stopped after its last. Tests skip when Xvfb or the
// tools they name cannot run here.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/xvfb.h"

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = start_xvfb(); }
  static void TearDownTestSuite() { stop_xvfb(server); }
  // Skips unless the server runs and every command in tools (a list
  // separated by spaces) is installed.
  static void require(const std::string& tools) {
    if (server.display.empty()) GTEST_SKIP() << "Xvfb is not available";
    if (!tools.empty() && shell("command -v " + tools + " >/dev/null") != 0)
      GTEST_SKIP() << "one of these is not available: " << tools;
  }
  void SetUp() override { require("xdotool"); }
  // A shell command run against this suite's display.
  static std::string x(const std::string& command) { return "DISPLAY=" + server.display + " " + command; }
  static inline XServer server{};
};
