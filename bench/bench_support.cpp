/*
 * Implements the shared benchmark helpers over POSIX and Linux calls: clocks from clock_gettime
 * and getrusage, processor ticks parsed from /proc stat files, children started by posix_spawnp
 * with a rebuilt environment and redirected descriptors, and a private Xvfb that reports its
 * display number through a pipe. spawn_on_display and start_xvfb each fill a ChildSetup and hand
 * it to spawn_child, and stop_child ends and reaps what they start.
 */
#include "bench/bench_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/module_path.h"

using namespace basicrt::internal;

extern char** environ;

double monotonic_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double own_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Seconds and microseconds are summed apart, then joined: 1 s 600000 us user plus 0 s 500000 us
  // system gives 1 + 1.1 = 2.1 s.
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

long stat_ticks(const std::string& stat_path) {
  FILE* f = std::fopen(stat_path.c_str(), "r");
  if (f == nullptr) return -1;
  char buffer[1024] = {};
  size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  buffer[n] = 0;
  // The command name may hold spaces and parentheses: the fields start after
  // the last ')'. utime and stime are fields 14 and 15.
  const char* p = std::strrchr(buffer, ')');
  long utime = 0, stime = 0;
  // Past ') ' come the state letter (field 3) and ten skipped fields, so the two %ld take fields
  // 14 and 15; a missing ')' or fewer than two matches gives -1.
  if (p == nullptr || std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime, &stime) != 2)
    return -1;
  return utime + stime;
}

long process_ticks(pid_t pid) { return stat_ticks("/proc/" + std::to_string(pid) + "/stat"); }

double ticks_to_seconds(long ticks) { return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)); }

pid_t spawn_child(const std::vector<std::string>& args, const ChildSetup& setup) {
  // posix_spawnp wants non-const char pointers, so argv and envp point into these copies, which
  // must outlive the spawn call.
  std::vector<std::string> arg_strings = args;
  std::vector<char*> argv;
  for (std::string& a : arg_strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    // DISPLAY is dropped only when a new one is added below, and SDL_VIDEODRIVER only when
    // real_video is set, so such a child does not inherit a dummy driver set in this process.
    if (!setup.display.empty() && entry.rfind("DISPLAY=", 0) == 0) continue;
    if (setup.real_video && entry.rfind("SDL_VIDEODRIVER=", 0) == 0) continue;
    env_strings.push_back(entry);
  }
  if (!setup.display.empty()) env_strings.push_back("DISPLAY=" + setup.display);
  for (const std::string& e : setup.extra_env) env_strings.push_back(e);
  std::vector<char*> envp;
  for (std::string& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (setup.stdin_fd >= 0)
    posix_spawn_file_actions_adddup2(&actions, setup.stdin_fd, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (!setup.stdout_path.empty())
    posix_spawn_file_actions_addopen(&actions, 1, setup.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  else if (setup.stdout_fd >= 0)
    posix_spawn_file_actions_adddup2(&actions, setup.stdout_fd, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (setup.fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, setup.fd3, 3);
  pid_t pid = -1;
  // posix_spawnp reports failure by its return value, not through pid, so any failure becomes -1
  // here.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void stop_child(pid_t pid) {
  // A failed spawn's -1 must not reach kill, where -1 would signal every process this one may
  // signal.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

pid_t start_xvfb(std::string* display) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  ChildSetup setup;
  setup.fd3 = ready[1];
  pid_t server = spawn_child({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                             setup);
  // Closing this end lets the read below see end of file if Xvfb exits without writing, instead of
  // waiting forever.
  close(ready[1]);
  char number[16] = {};
  ssize_t got = server > 0 ? read(ready[0], number, sizeof number - 1) : 0;
  close(ready[0]);
  display->assign(":");
  // Xvfb writes its number and a newline, so 99 and a newline become :99; nothing read leaves ':'
  // alone.
  display->append(number, got > 0 ? static_cast<size_t>(got) : 0);
  if (!display->empty() && display->back() == '\n') display->pop_back();
  return server;
}

std::string build_path(const std::string& relative) {
  std::string self = platform_module_path();
  return self.substr(0, self.find_last_of('/')) + "/../" + relative;
}

Spread median_and_max(std::vector<double> values) {
  if (values.empty()) return {0, 0};
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  // Odd counts take the middle value, even counts the mean of the two middles: {1, 3, 4, 9} gives
  // 3.5.
  double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.back()};
}

bool program_and_tools_present(const std::string& program, const std::string& tools) {
  std::string check = "command -v " + tools + " >/dev/null";
  return access(program.c_str(), X_OK) == 0 && std::system(check.c_str()) == 0;
}

pid_t spawn_on_display(const std::vector<std::string>& args, const std::string& display, int out_fd) {
  ChildSetup setup;
  setup.display = display;
  setup.real_video = true;
  setup.stdout_fd = out_fd;
  return spawn_child(args, setup);
}
