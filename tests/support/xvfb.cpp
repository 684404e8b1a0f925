#include "tests/support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace {
// Starts Xvfb on display :number; the server writes the number to the pipe
// once it accepts connections, or exits (the pipe closes) when the number is
// taken. Explicit numbers make the server claim its lock file, which keeps
// servers started side by side from sharing a socket.
XServer try_display(int number) {
  XServer server{0, ""};
  int ready[2];
  if (pipe(ready) != 0) return server;
  std::string xvfb = "Xvfb", display = ":" + std::to_string(number), displayfd = "-displayfd", fd = "3",
              screen = "-screen", zero = "0", geometry = "1280x1024x24", nolisten = "-nolisten", tcp = "tcp",
              noreset = "-noreset";
  // -noreset: without it the server resets whenever its last client leaves,
  // and a program connecting at that moment is refused.
  char* argv[] = {xvfb.data(), display.data(),  displayfd.data(), fd.data(),  screen.data(),   zero.data(),
                  geometry.data(), nolisten.data(), tcp.data(),   noreset.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The read end may itself be descriptor 3: close it before the write end moves there.
  posix_spawn_file_actions_addclose(&actions, ready[0]);
  posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ready[1]);
  if (spawned != 0) {
    close(ready[0]);
    return server;
  }
  std::string written;
  for (;;) {
    struct pollfd in {
      ready[0], POLLIN, 0
    };
    if (poll(&in, 1, 20000) <= 0) break;
    char c = 0;
    if (read(ready[0], &c, 1) != 1 || c == '\n') break;
    written += c;
  }
  close(ready[0]);
  if (written != std::to_string(number)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return server;
  }
  return {pid, display};
}
}  // namespace

XServer start_xvfb() {
  // Numbers far from the usual :0 and spread by process, tried in turn.
  int first = 200 + static_cast<int>((getpid() * 37) % 20000);
  for (int attempt = 0; attempt < 40; ++attempt) {
    XServer server = try_display(first + attempt * 7);
    if (!server.display.empty()) return server;
  }
  return XServer{0, ""};
}

void stop_xvfb(XServer& server) {
  if (server.pid > 0) {
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
  }
  server = {0, ""};
}
