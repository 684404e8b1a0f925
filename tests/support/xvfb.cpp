#include "tests/support/xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/child_process.h"

extern char** environ;

XServer start_xvfb() {
  XServer server{0, ""};
  for (int number = 90 + getpid() % 200; number < 400; ++number) {
    std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    if (access(lock.c_str(), F_OK) == 0) continue;
    std::string display = ":" + std::to_string(number);
    std::string xvfb = "Xvfb", screen = "-screen", zero = "0", geometry = "1280x1024x24", nolisten = "-nolisten",
                tcp = "tcp";
    char* argv[] = {xvfb.data(), display.data(), screen.data(), zero.data(), geometry.data(), nolisten.data(),
                    tcp.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return server;
    for (int i = 0; i < 100; ++i) {
      if (shell("DISPLAY=" + display + " xdpyinfo >/dev/null 2>&1") == 0) return {pid, display};
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) break;  // lost the race for this number
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return server;
}

void stop_xvfb(XServer& server) {
  if (server.pid > 0) {
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
  }
  server = {0, ""};
}
