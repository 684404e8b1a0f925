// Processes through posix_spawn, so that nothing is forked from a process
// that runs several threads.
#include "platform/process.h"

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>

#include "platform/sleep.h"

extern char** environ;

namespace basicrt::internal {

namespace {
void* reap_child(void* argument) {
  auto pid = static_cast<pid_t>(reinterpret_cast<intptr_t>(argument));
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return nullptr;
}

// In the foreground of a terminal a child stays in this process group: it
// may read the terminal, and the terminal's Ctrl+C reaches it as well.
bool foreground_of_terminal() {
  pid_t group = tcgetpgrp(STDIN_FILENO);
  return group >= 0 && group == getpgrp();
}

bool set_child_signals(posix_spawnattr_t* attributes, bool own_group) {
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (own_group) flags = static_cast<short>(flags | POSIX_SPAWN_SETPGROUP);
  return posix_spawnattr_setsigmask(attributes, &none) == 0 && posix_spawnattr_setsigdefault(attributes, &all) == 0 &&
         (!own_group || posix_spawnattr_setpgroup(attributes, 0) == 0) &&
         posix_spawnattr_setflags(attributes, flags) == 0;
}

int32_t decode_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

// Polls for the child's end for up to `ms` milliseconds; true when it ended.
bool reaped_within(pid_t pid, int ms, int* status) {
  for (int waited = 0;; waited += 10) {
    pid_t done = waitpid(pid, status, WNOHANG);
    if (done == pid) return true;
    if (done < 0 && errno != EINTR) {
      *status = 1 << 8;  // nothing to wait for: a failure code
      return true;
    }
    if (waited >= ms) return false;
    platform_sleep_ms(10);
  }
}

void stop_child(pid_t pid, bool own_group, int signal) {
  if (own_group) kill(-pid, signal);
  kill(pid, signal);
}
}  // namespace

bool platform_shell_available() { return access("/bin/sh", X_OK) == 0; }

int32_t platform_spawn(const char* path, const char* const* argv, bool hidden, bool own_group) {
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
  own_group = own_group && !foreground_of_terminal();
  posix_spawnattr_t attributes;
  bool attributes_made = ready && posix_spawnattr_init(&attributes) == 0;
  ready = attributes_made && set_child_signals(&attributes, own_group);
  pid_t pid = -1;
  // The argument vector is only read by posix_spawn; its type is the C library's.
  int failed = ready ? posix_spawn(&pid, path, &actions, &attributes, const_cast<char* const*>(argv), environ) : -1;
  if (attributes_made) posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? static_cast<int32_t>(pid) : -1;
}

int32_t platform_wait(int32_t pid, bool (*abandon)()) {
  auto child = static_cast<pid_t>(pid);
  int status = 0;
  while (!reaped_within(child, 50, &status)) {
    if (abandon == nullptr || !abandon()) continue;
    // A child that leads its own group is stopped with all it started.
    bool own_group = getpgid(child) == child;
    stop_child(child, own_group, SIGTERM);
    if (!reaped_within(child, 500, &status)) {
      stop_child(child, own_group, SIGKILL);
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }
    break;
  }
  return decode_status(status);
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

}  // namespace basicrt::internal
