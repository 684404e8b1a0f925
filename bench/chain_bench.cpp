// CHAIN against a plain start: the time from the first program's CHAIN
// statement to the chained program's first statement (its screen restored),
// beside the time from starting that program alone to its first statement,
// over several runs (SDL's dummy video driver). Both include the start-up's
// wait for the next whole second of the clock (up to 1 s), which dominates;
// the part after that wait (threads, screen and, when chained, the state
// file read and the screen restored) is reported beside it.
//   chain_bench <build dir> [runs]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {
long long now_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

pid_t spawn(std::vector<std::string> args, const std::string& output) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The clock values a run reported, once `count` of them are there (10 s at
// most), and the chained program's time since the whole-second wait.
std::vector<long long> clocks(const std::string& output, size_t count, long long* after_wait) {
  std::vector<long long> found;
  for (int i = 0; i < 2000 && found.size() < count; ++i) {
    found.clear();
    std::ifstream in(output);
    std::string word;
    long long value;
    while (in >> word >> value) {
      if (word == "clock") found.push_back(value);
      if (word == "since-second") *after_wait = value;
    }
    if (found.size() < count) usleep(5000);
  }
  return found;
}

struct Figures {
  double median_ms, max_ms;
};

Figures figures(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  size_t n = ms.size();
  double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
  return {median, ms.back()};
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: chain_bench <build dir> [runs]\n");
    return 2;
  }
  std::string programs = std::string(argv[1]) + "/tests/";
  int runs = argc > 2 ? std::atoi(argv[2]) : 10;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string output = "/tmp/chain_bench_" + std::to_string(getpid());
  std::vector<double> alone, chained, alone_after, chained_after;
  long long after = 0;
  for (int run = 0; run < runs; ++run) {
    long long start = now_ns();
    pid_t pid = spawn({programs + "prog_chain_second", "bench"}, output);
    if (pid < 0) return 1;
    std::vector<long long> c = clocks(output, 1, &after);
    waitpid(pid, nullptr, 0);
    if (c.size() != 1) return 1;
    alone.push_back((c[0] - start) / 1e6);
    alone_after.push_back(after / 1e6);

    pid = spawn({programs + "prog_chain_first", "bench", "prog_chain_second", "bench"}, output);
    if (pid < 0) return 1;
    c = clocks(output, 2, &after);
    waitpid(pid, nullptr, 0);
    if (c.size() != 2) return 1;
    chained.push_back((c[1] - c[0]) / 1e6);
    chained_after.push_back(after / 1e6);
    std::printf("run %d: alone %.1f ms (%.1f after the wait), chain %.1f ms (%.1f after the wait)\n", run + 1,
                alone.back(), alone_after.back(), chained.back(), chained_after.back());
  }
  std::remove(output.c_str());
  Figures a = figures(alone), c = figures(chained);
  std::printf("start alone: median %.1f ms, max %.1f ms\n", a.median_ms, a.max_ms);
  std::printf("chain:       median %.1f ms, max %.1f ms\n", c.median_ms, c.max_ms);
  std::printf("ratio of medians %.2f, of maxima %.2f\n", c.median_ms / a.median_ms, c.max_ms / a.max_ms);
  Figures aa = figures(alone_after), ca = figures(chained_after);
  std::printf("after the whole-second wait: alone median %.1f ms, max %.1f ms; chain median %.1f ms, max %.1f ms\n",
              aa.median_ms, aa.max_ms, ca.median_ms, ca.max_ms);
  return 0;
}
