// The line editor in a real window under a private Xvfb: the time from a
// key pressed with xdotool to its echo on the window (read back from the X
// server), in main-loop passes of 16 ms, and the processor share of a
// program waiting in INPUT. Needs Xvfb, xdotool and tests/prog_editor_probe.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/module_path.h"

namespace {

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

std::string probe_path() {
  std::string self = platform_module_path();
  return self.substr(0, self.find_last_of('/')) + "/../tests/prog_editor_probe";
}

pid_t start_xvfb(std::string* display) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1;
  pid_t server = spawn({"Xvfb", "-displayfd", std::to_string(pipe_fds[1]), "-screen", "0", "1280x1024x24",
                        "-nolisten", "tcp", "-noreset"},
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

bool tools_missing(benchmark::State& state) {
  if (access(probe_path().c_str(), X_OK) == 0 && system("command -v Xvfb xdotool >/dev/null") == 0) return false;
  state.SkipWithError("needs Xvfb, xdotool and tests/prog_editor_probe");
  for (auto _ : state) {
  }
  return true;
}

double seconds_now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void run_tool(const std::vector<std::string>& args, const std::string& display) {
  pid_t tool = spawn(args, display.c_str(), -1);
  waitpid(tool, nullptr, 0);
}

// The probe's window, found by name.
Window probe_window(const std::string& display) {
  int out[2];
  if (pipe(out) != 0) return 0;
  pid_t tool = spawn({"xdotool", "search", "--sync", "--name", "^Editor Probe$"}, display.c_str(), out[1]);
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
  int quiet = open("/dev/null", O_WRONLY);
  pid_t program = spawn({probe_path(), "palette", "$"}, display.c_str(), quiet);
  close(quiet);
  Window window = probe_window(display);
  sleep(2);
  Display* x = XOpenDisplay(display.c_str());
  std::vector<double> latencies;
  if (x != nullptr && window != 0) {
    run_tool({"xdotool", "windowfocus", "--sync", std::to_string(window)}, display);
    for (auto _ : state) {
      for (int i = 0; i < 40; ++i) {
        int column = 3 + i;  // after the prompt "? "
        double wait_end = seconds_now() + 2;
        while (lit_in_cell(x, window, column) != 8 * 16 && seconds_now() < wait_end) usleep(1000);
        usleep(static_cast<useconds_t>(5000 + (i * 7919) % 32000));
        double start = seconds_now();
        run_tool({"xdotool", "key", "--delay", "0", "a"}, display);
        bool echoed = false;
        while (seconds_now() < start + 2) {
          int lit = lit_in_cell(x, window, column);
          if (lit > 0 && lit < 8 * 16) {
            echoed = true;
            break;
          }
        }
        if (!echoed) break;
        latencies.push_back(seconds_now() - start);
      }
    }
    XCloseDisplay(x);
  }
  kill(program, SIGTERM);
  waitpid(program, nullptr, 0);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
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

long process_ticks(pid_t pid) {
  std::string path = "/proc/" + std::to_string(pid) + "/stat";
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return -1;
  char buffer[1024] = {};
  size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  buffer[n] = 0;
  const char* p = std::strrchr(buffer, ')');
  long utime = 0, stime = 0;
  if (p == nullptr || std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime, &stime) != 2)
    return -1;
  return utime + stime;
}

// A program waiting in INPUT, on a text screen and on a 32-bit screen with a
// TrueType font (whose bar cursor blinks): its share of one core.
void BM_IdleCpuWaitingInLineInput(benchmark::State& state) {
  if (tools_missing(state)) return;
  std::string display;
  pid_t server = start_xvfb(&display);
  const char* screen = state.range(0) == 0 ? "text" : "truetype";
  double percent = 0;
  for (auto _ : state) {
    int quiet = open("/dev/null", O_WRONLY);
    pid_t program = spawn({probe_path(), screen, "i"}, display.c_str(), quiet);
    close(quiet);
    sleep(3);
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
  state.SetLabel(screen);
}
BENCHMARK(BM_IdleCpuWaitingInLineInput)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
