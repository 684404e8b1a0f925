// The line editor in a real window under a private Xvfb: the time from a
// key pressed with xdotool to its echo on the window (read back from the X
// server), in main-loop passes of 16 ms, and the processor share of a
// program waiting in INPUT. Needs Xvfb, xdotool and tests/prog_editor_probe.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {

std::string probe_path() { return build_path("tests/prog_editor_probe"); }

bool tools_missing(benchmark::State& state) {
  if (program_and_tools_present(probe_path(), "Xvfb xdotool")) return false;
  state.SkipWithError("needs Xvfb, xdotool and tests/prog_editor_probe");
  for (auto _ : state) {
  }
  return true;
}

void run_tool(const std::vector<std::string>& args, const std::string& display) {
  pid_t tool = spawn_on_display(args, display);
  waitpid(tool, nullptr, 0);
}

// The probe's window, found by name.
Window probe_window(const std::string& display) {
  int out[2];
  if (pipe(out) != 0) return 0;
  pid_t tool = spawn_on_display({"xdotool", "search", "--sync", "--name", "^Editor Probe$"}, display, out[1]);
  close(out[1]);
  char text[64] = {};
  ssize_t got = read(out[0], text, sizeof text - 1);
  close(out[0]);
  waitpid(tool, nullptr, 0);
  return got > 0 ? static_cast<Window>(std::strtoul(text, nullptr, 10)) : 0;
}

// Lit pixels of the 8 x 16 cell at text column `column` of the first row.
int lit_in_cell(Display* x, Window w, int column) {
  XImage* image = XGetImage(x, w, (column - 1) * 8, 0, 8, 16, AllPlanes, ZPixmap);
  if (image == nullptr) return -1;
  int lit = 0;
  for (int y = 0; y < 16; ++y)
    for (int c = 0; c < 8; ++c)
      if (((XGetPixel(image, c, y) >> 16) & 0xFF) > 128) ++lit;
  XDestroyImage(image);
  return lit;
}

// Keys at moments spread over the main loop's cycle, typed into INPUT on a
// SCREEN 12 window (its block cursor stays lit, so the echo is the moment
// the cell at the cursor stops being a full block and shows a glyph).
void BM_KeyToEchoLatency(benchmark::State& state) {
  if (tools_missing(state)) return;
  std::string display;
  pid_t server = start_xvfb(&display);
  pid_t program = spawn_on_display({probe_path(), "palette", "$"}, display);
  Window window = probe_window(display);
  sleep(2);
  Display* x = XOpenDisplay(display.c_str());
  std::vector<double> latencies;
  if (x != nullptr && window != 0) {
    run_tool({"xdotool", "windowfocus", "--sync", std::to_string(window)}, display);
    for (auto _ : state) {
      for (int i = 0; i < 40; ++i) {
        int column = 3 + i;  // after the prompt "? "
        double wait_end = monotonic_seconds() + 2;
        while (lit_in_cell(x, window, column) != 8 * 16 && monotonic_seconds() < wait_end) usleep(1000);
        usleep(static_cast<useconds_t>(5000 + (i * 7919) % 32000));
        double start = monotonic_seconds();
        run_tool({"xdotool", "key", "--delay", "0", "a"}, display);
        bool echoed = false;
        while (monotonic_seconds() < start + 2) {
          int lit = lit_in_cell(x, window, column);
          if (lit > 0 && lit < 8 * 16) {
            echoed = true;
            break;
          }
        }
        if (!echoed) break;
        latencies.push_back(monotonic_seconds() - start);
      }
    }
    XCloseDisplay(x);
  }
  stop_child(program);
  stop_child(server);
  if (latencies.empty()) {
    state.SkipWithError("no echo was seen");
    return;
  }
  std::sort(latencies.begin(), latencies.end());
  constexpr double PASS = 0.016;
  state.counters["keys"] = static_cast<double>(latencies.size());
  state.counters["median_ms"] = 1000 * latencies[latencies.size() / 2];
  state.counters["max_ms"] = 1000 * latencies.back();
  state.counters["max_passes"] = latencies.back() / PASS;
}
BENCHMARK(BM_KeyToEchoLatency)->Iterations(1)->Unit(benchmark::kSecond);

// A program waiting in INPUT, on a text screen and on a 32-bit screen with a
// TrueType font (whose bar cursor blinks): its share of one core.
void BM_IdleCpuWaitingInLineInput(benchmark::State& state) {
  if (tools_missing(state)) return;
  std::string display;
  pid_t server = start_xvfb(&display);
  const char* screen = state.range(0) == 0 ? "text" : "truetype";
  double percent = 0;
  for (auto _ : state) {
    pid_t program = spawn_on_display({probe_path(), screen, "i"}, display);
    sleep(3);
    long before = process_ticks(program);
    sleep(10);
    long after = process_ticks(program);
    percent = 100.0 * ticks_to_seconds(after - before) / 10.0;
    stop_child(program);
  }
  stop_child(server);
  state.counters["cpu_percent_of_one_core"] = percent;
  state.SetLabel(screen);
}
BENCHMARK(BM_IdleCpuWaitingInLineInput)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
