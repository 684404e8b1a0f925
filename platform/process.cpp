// Processes through posix_spawn, so that nothing is forked from a process
// that runs several threads.
#include "platform/process.h"

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

extern char** environ;

namespace {
void* reap_child(void* argument) {
  auto pid = static_cast<pid_t>(reinterpret_cast<intptr_t>(argument));
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return nullptr;
}
}  // namespace

bool platform_shell_available() { return access("/bin/sh", X_OK) == 0; }

int32_t platform_spawn(const char* path, const char* const* argv, bool hidden) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  // The child gets the standard streams only: no file, socket or window
  // connection of this process stays open in it.
  bool ready = posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
  if (ready && hidden) {
    ready = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0) == 0;
  }
  pid_t pid = -1;
  // The argument vector is only read by posix_spawn; its type is the C library's.
  int failed = ready ? posix_spawn(&pid, path, &actions, nullptr, const_cast<char* const*>(argv), environ) : -1;
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? static_cast<int32_t>(pid) : -1;
}

int32_t platform_wait(int32_t pid) {
  int status = 0;
  for (;;) {
    if (waitpid(static_cast<pid_t>(pid), &status, 0) >= 0) break;
    if (errno != EINTR) return 1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

void platform_reap_later(int32_t pid) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  pthread_t thread;
  pthread_create(&thread, &attributes, reap_child, reinterpret_cast<void*>(static_cast<intptr_t>(pid)));
  pthread_attr_destroy(&attributes);
}

bool platform_has_terminal() { return isatty(0) == 1; }
