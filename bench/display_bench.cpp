// One frame of the drill's 1060 x 600 32-bit screen against a plain memcpy
// of the same bytes (SDL's dummy video driver: no X server in the way); the
// processor time of a program that waits in INPUT$(1) with its window open
// under a private Xvfb, over 10 seconds; and the time from a key pressed with
// xdotool to INPUT$(1) handing it to that program, in main-loop passes of
// 16 ms (reported as counters; skipped when Xvfb, xdotool or the test
// program is missing).
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "runtime/core/basic_string.h"
#include "runtime/images/image_table.h"
#include "runtime/screen/display_frame.h"
#include "runtime/screen/screen_mode.h"

using namespace basicrt::internal;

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

std::string window_probe_path() { return build_path("tests/prog_window_probe"); }

bool window_tools_missing(benchmark::State& state, const char* tools) {
  if (program_and_tools_present(window_probe_path(), tools)) return false;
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
    pid_t program = spawn_on_display({probe, "input"}, display);
    sleep(3);  // start-up and the first frames
    long before = process_ticks(program);
    sleep(10);
    long after = process_ticks(program);
    percent = 100.0 * ticks_to_seconds(after - before) / 10.0;
    stop_child(program);
  }
  stop_child(server);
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
  std::string build = build_path("");
  std::string drill = build + "drill";
  if (access(drill.c_str(), X_OK) != 0) {
    state.SkipWithError("needs the drill built beside the benchmarks");
    return;
  }
  // The drill's font, as the launcher provides it.
  std::string fonts = build + "systemroot/fonts";
  std::string make_font = "mkdir -p '" + fonts + "' && ln -sf /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf '" +
                          fonts + "/lucon.ttf'";
  if (system(make_font.c_str()) != 0) return;
  setenv("SYSTEMROOT", (build + "systemroot").c_str(), 1);
  std::string display;
  pid_t server = start_xvfb(&display);
  std::vector<std::pair<int, long>> before, after;
  for (auto _ : state) {
    pid_t program = spawn_on_display({drill}, display);
    sleep(4);  // start-up, the title screen and its first frames
    before = thread_ticks(program);
    sleep(10);
    after = thread_ticks(program);
    stop_child(program);
  }
  stop_child(server);
  double total = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    long start = 0;
    for (const auto& [tid, value] : before)
      if (tid == after[i].first) start = value;
    double percent = 100.0 * ticks_to_seconds(after[i].second - start) / 10.0;
    total += percent;
    state.counters["thread" + std::to_string(i) + (i == 0 ? "_main_percent" : "_percent")] = percent;
  }
  state.counters["cpu_percent_of_one_core"] = total;
}
BENCHMARK(BM_IdleCpuDrillOnItsTitle)->Iterations(1)->Unit(benchmark::kSecond);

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
  pid_t program = spawn_on_display({window_probe_path(), "input"}, display, out[1]);
  close(out[1]);
  FILE* from = fdopen(out[0], "r");
  bool ready = read_until(from, "ready");
  sleep(2);
  std::vector<double> latencies, after_exit;
  auto run = [&](const std::vector<std::string>& args) {
    pid_t tool = spawn_on_display(args, display);
    waitpid(tool, nullptr, 0);
  };
  run({"xdotool", "search", "--sync", "--name", "Window Probe", "windowfocus", "--sync"});
  for (auto _ : state) {
    for (int i = 0; ready && i < 40; ++i) {
      usleep(static_cast<useconds_t>(20000 + (i * 7919) % 32000));
      double start = monotonic_seconds();
      run({"xdotool", "key", "--delay", "0", "a"});
      double sent = monotonic_seconds();
      if (!read_until(from, "input:")) break;
      latencies.push_back(monotonic_seconds() - start);
      after_exit.push_back(monotonic_seconds() - sent);
    }
  }
  stop_child(program);
  std::fclose(from);
  stop_child(server);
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
