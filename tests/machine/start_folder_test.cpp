// The folder a program runs in: the executable's own, unless
// BASICRT_KEEP_FOLDER keeps the one it was started in.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/child_process.h"

namespace {

TEST(StartFolder, TheExecutablesFolderUnlessAskedToKeepTheStartingOne) {
  const std::string program = program_path("folder_probe");
  const std::string own = program.substr(0, program.rfind('/'));
  struct Case {
    const char* environment;
    std::string folder;
  } cases[] = {
      {"", own},
      {"BASICRT_KEEP_FOLDER=0", own},
      {"BASICRT_KEEP_FOLDER=1", "/tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment);
    std::string output;
    int status = shell("cd /tmp && env -u DISPLAY SDL_VIDEODRIVER=dummy " + std::string(c.environment) + " timeout 30 " +
                           program,
                       &output);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "folder:" + c.folder + "\n");
  }
}

}  // namespace
