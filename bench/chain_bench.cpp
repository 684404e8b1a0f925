// CHAIN against a plain start: the time from the first program's CHAIN
// statement to the chained program's first statement (its screen restored),
// beside the time from starting that program alone to its first statement,
// over several runs (SDL's dummy video driver). Both include the start-up's
// wait for the next whole second of the clock (up to 1 s), which dominates;
// the part after that wait (threads, screen and, when chained, the state
// file read and the screen restored) is reported beside it.
//   chain_bench <build dir> [runs]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {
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
    double start = monotonic_seconds();
    ChildSetup to_output;
    to_output.stdout_path = output;
    pid_t pid = spawn_child({programs + "prog_chain_second", "bench"}, to_output);
    if (pid < 0) return 1;
    std::vector<long long> c = clocks(output, 1, &after);
    waitpid(pid, nullptr, 0);
    if (c.size() != 1) return 1;
    alone.push_back((static_cast<double>(c[0]) / 1e9 - start) * 1e3);
    alone_after.push_back(after / 1e6);

    pid = spawn_child({programs + "prog_chain_first", "bench", "prog_chain_second", "bench"}, to_output);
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
  Spread a = median_and_max(alone), c = median_and_max(chained);
  std::printf("start alone: median %.1f ms, max %.1f ms\n", a.median, a.max);
  std::printf("chain:       median %.1f ms, max %.1f ms\n", c.median, c.max);
  std::printf("ratio of medians %.2f, of maxima %.2f\n", c.median / a.median, c.max / a.max);
  Spread aa = median_and_max(alone_after), ca = median_and_max(chained_after);
  std::printf("after the whole-second wait: alone median %.1f ms, max %.1f ms; chain median %.1f ms, max %.1f ms\n",
              aa.median, aa.max, ca.median, ca.max);
  return 0;
}
