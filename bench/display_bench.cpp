// One frame of the drill's 1060 x 600 32-bit screen against a plain memcpy
// of the same bytes (SDL's dummy video driver: no X server in the way); the
// processor time of a program that waits in INPUT$(1) with its window open
// under a private Xvfb, over 10 seconds; and the time from a key pressed with
// xdotool to INPUT$(1) handing it to that program, in main-loop passes of
// 16 ms (reported as counters; skipped when Xvfb, xdotool or the test
// program is missing).
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/module_path.h"
#include "runtime/screen/display_frame.h"
#include "runtime/screen/image_table.h"
#include "runtime/screen/screen_mode.h"
#include "runtime/text/basic_string.h"

namespace {

constexpr size_t kBytes = 1060u * 600u * 4u;

void prepare_screen() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
  strings_init();
  screen_init();
  ImageHandle screen = new_image(1060, 600, 32, true);
  screen_select(screen, 0, 0, 0, 0, 1);
  auto* pixels = reinterpret_cast<uint32_t*>(display_image.load()->pixels);
  for (size_t i = 0; i < kBytes / 4; ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  display_frame();
}

void BM_MemcpyOfTheScreen(benchmark::State& state) {
  std::vector<uint8_t> from(kBytes, 7), to(kBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_MemcpyOfTheScreen);

void BM_DisplayFrameDrillScreen(benchmark::State& state) {
  prepare_screen();
  for (auto _ : state) {
    display_frame();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_DisplayFrameDrillScreen);

// Clock ticks of user and system time in a /proc stat file.
long stat_ticks(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return -1;
  char buffer[1024] = {};
  size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  buffer[n] = 0;
  const char* p = std::strrchr(buffer, ')');
  if (p == nullptr) return -1;
  long utime = 0, stime = 0;
  // Fields after the command: state is field 3; utime and stime are 14 and 15.
  if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime, &stime) != 2) return -1;
  return utime + stime;
}

// Of a whole process.
long process_ticks(pid_t pid) { return stat_ticks("/proc/" + std::to_string(pid) + "/stat"); }

pid_t spawn(const std::vector<std::string>& args, const char* display, int out_fd) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  if (display != nullptr) setenv("DISPLAY", display, 1);
  unsetenv("SDL_VIDEODRIVER");
  if (out_fd >= 0) dup2(out_fd, 1);
  int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd >= 0) dup2(null_fd, 2);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

std::string window_probe_path() {
  std::string self = platform_module_path();
  return self.substr(0, self.find_last_of('/')) + "/../tests/prog_window_probe";
}

// Starts a private Xvfb; its process, and its display name in *display.
pid_t start_xvfb(std::string* display) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1;
  pid_t server = spawn({"Xvfb", "-displayfd", std::to_string(pipe_fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                       nullptr, -1);
  close(pipe_fds[1]);
  char number[16] = {};
  ssize_t got = read(pipe_fds[0], number, sizeof number - 1);
  close(pipe_fds[0]);
  display->assign(":");
  display->append(number, got > 0 ? static_cast<size_t>(got) : 0);
  if (!display->empty() && display->back() == '\n') display->pop_back();
  return server;
}

bool window_tools_missing(benchmark::State& state, const char* tools) {
  std::string check = std::string("command -v ") + tools + " >/dev/null";
  if (access(window_probe_path().c_str(), X_OK) == 0 && system(check.c_str()) == 0) return false;
  state.SkipWithError("needs the window tools and tests/prog_window_probe");
  for (auto _ : state) {
  }
  return true;
}

void BM_IdleCpuWaitingInInput(benchmark::State& state) {
  if (window_tools_missing(state, "Xvfb")) return;
  std::string probe = window_probe_path();
  std::string display;
  pid_t server = start_xvfb(&display);
  double percent = 0;
  for (auto _ : state) {
    int quiet = open("/dev/null", O_WRONLY);
    pid_t program = spawn({probe, "input"}, display.c_str(), quiet);
    close(quiet);
    sleep(3);  // start-up and the first frames
    long before = process_ticks(program);
    sleep(10);
    long after = process_ticks(program);
    percent = 100.0 * static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / 10.0;
    kill(program, SIGTERM);
    waitpid(program, nullptr, 0);
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  state.counters["cpu_percent_of_one_core"] = percent;
  state.SetLabel("display " + display);
}
BENCHMARK(BM_IdleCpuWaitingInInput)->Iterations(1)->Unit(benchmark::kSecond);

// Clock ticks of each thread of a process, by thread id.
std::vector<std::pair<int, long>> thread_ticks(pid_t pid) {
  std::vector<std::pair<int, long>> ticks;
  std::string folder = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return ticks;
  while (dirent* entry = readdir(dir)) {
    int tid = std::atoi(entry->d_name);
    if (tid > 0) ticks.emplace_back(tid, 0);
  }
  closedir(dir);
  std::sort(ticks.begin(), ticks.end());
  for (auto& [tid, value] : ticks) value = stat_ticks(folder + "/" + std::to_string(tid) + "/stat");
  return ticks;
}

// The drill waiting on its title screen for a key, in a real window: the
// share of one core used over 10 seconds, in all and per thread (the main
// thread, then the others in the order they were made: the program thread
// and the timer thread).
void BM_IdleCpuDrillOnItsTitle(benchmark::State& state) {
  if (window_tools_missing(state, "Xvfb")) return;
  std::string self = platform_module_path();
  std::string build = self.substr(0, self.find_last_of('/')) + "/..";
  std::string drill = build + "/drill";
  if (access(drill.c_str(), X_OK) != 0) {
    state.SkipWithError("needs the drill built beside the benchmarks");
    return;
  }
  // The drill's font, as the launcher provides it.
  std::string fonts = build + "/systemroot/fonts";
  std::string make_font = "mkdir -p '" + fonts + "' && ln -sf /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf '" +
                          fonts + "/lucon.ttf'";
  if (system(make_font.c_str()) != 0) return;
  setenv("SYSTEMROOT", (build + "/systemroot").c_str(), 1);
  std::string display;
  pid_t server = start_xvfb(&display);
  std::vector<std::pair<int, long>> before, after;
  for (auto _ : state) {
    int quiet = open("/dev/null", O_WRONLY);
    pid_t program = spawn({drill}, display.c_str(), quiet);
    close(quiet);
    sleep(4);  // start-up, the title screen and its first frames
    before = thread_ticks(program);
    sleep(10);
    after = thread_ticks(program);
    kill(program, SIGTERM);
    waitpid(program, nullptr, 0);
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
  double total = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    long start = 0;
    for (const auto& [tid, value] : before)
      if (tid == after[i].first) start = value;
    double percent = 100.0 * static_cast<double>(after[i].second - start) / hz / 10.0;
    total += percent;
    state.counters["thread" + std::to_string(i) + (i == 0 ? "_main_percent" : "_percent")] = percent;
  }
  state.counters["cpu_percent_of_one_core"] = total;
}
BENCHMARK(BM_IdleCpuDrillOnItsTitle)->Iterations(1)->Unit(benchmark::kSecond);

double seconds_now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Reads lines from the program until one starts with prefix; false at its end.
bool read_until(FILE* from, const char* prefix) {
  char line[256];
  while (std::fgets(line, sizeof line, from) != nullptr) {
    if (std::strncmp(line, prefix, std::strlen(prefix)) == 0) return true;
  }
  return false;
}

// Keys pressed at moments spread over the main loop's cycle. Each latency is
// measured from the start of the xdotool that presses it (an upper bound: it
// holds xdotool's own start-up) and from its exit (a lower bound).
void BM_KeyLatencyToInput(benchmark::State& state) {
  if (window_tools_missing(state, "Xvfb xdotool")) return;
  std::string display;
  pid_t server = start_xvfb(&display);
  int out[2];
  if (pipe(out) != 0) return;
  pid_t program = spawn({window_probe_path(), "input"}, display.c_str(), out[1]);
  close(out[1]);
  FILE* from = fdopen(out[0], "r");
  bool ready = read_until(from, "ready");
  sleep(2);
  std::vector<double> latencies, after_exit;
  auto run = [&](const std::vector<std::string>& args) {
    pid_t tool = spawn(args, display.c_str(), -1);
    waitpid(tool, nullptr, 0);
  };
  run({"xdotool", "search", "--sync", "--name", "Window Probe", "windowfocus", "--sync"});
  for (auto _ : state) {
    for (int i = 0; ready && i < 40; ++i) {
      usleep(static_cast<useconds_t>(20000 + (i * 7919) % 32000));
      double start = seconds_now();
      run({"xdotool", "key", "--delay", "0", "a"});
      double sent = seconds_now();
      if (!read_until(from, "input:")) break;
      latencies.push_back(seconds_now() - start);
      after_exit.push_back(seconds_now() - sent);
    }
  }
  kill(program, SIGTERM);
  waitpid(program, nullptr, 0);
  std::fclose(from);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  if (latencies.empty()) {
    state.SkipWithError("no key reached the program");
    return;
  }
  std::sort(latencies.begin(), latencies.end());
  std::sort(after_exit.begin(), after_exit.end());
  constexpr double PASS = 0.016;
  state.counters["keys"] = static_cast<double>(latencies.size());
  state.counters["median_ms"] = 1000 * latencies[latencies.size() / 2];
  state.counters["max_ms"] = 1000 * latencies.back();
  state.counters["max_passes"] = latencies.back() / PASS;
  // From xdotool's exit (the key is with the server by then): a lower bound.
  state.counters["max_ms_from_sent"] = 1000 * after_exit.back();
  state.counters["max_passes_from_sent"] = after_exit.back() / PASS;
}
BENCHMARK(BM_KeyLatencyToInput)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
