// A test suite with a private X server of its own: started before the
// suite's first test, stopped after its last. When Xvfb or the tools a test
// names cannot run here, the test fails in CI (BASICRT_CI set, as
// scripts/test.sh does, which installs them) and is skipped, with the
// reason, elsewhere.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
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
    if (server.display.empty()) return missing("Xvfb is not available");
    if (!tools.empty() && shell("command -v " + tools + " >/dev/null") != 0)
      return missing("one of these is not available: " + tools);
  }
  static bool in_ci() {
    const char* ci = std::getenv("BASICRT_CI");
    return ci != nullptr && *ci != '\0';
  }
  static void missing(const std::string& reason) {
    if (in_ci()) GTEST_FAIL() << reason << " (CI installs it)";
    GTEST_SKIP() << reason;
  }
  void SetUp() override { require("xdotool"); }
  // A shell command run against this suite's display.
  static std::string x(const std::string& command) { return "DISPLAY=" + server.display + " " + command; }
  static inline XServer server{};
};
