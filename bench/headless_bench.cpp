// Headless runs against windowed ones, as ratios of one run:
//   headless_bench [runs] [seconds]
// Start-up waits for the clock's next whole second (TIMER starts on one),
// so a start's length varies by up to a second; the benchmark measures the
// parts around that wait instead, each as the median of `runs` starts,
// headless and in the window of $DISPLAY (skipped without one): SDL's video
// start (SDL_Init and the first SDL_SetVideoMode of the drill's size), and
// the start-up from the whole second to the program's first statement.
// Then one headless run waiting in INPUT$(1) on the drill's 1060 x 600
// screen for `seconds` (a key script presses the key afterwards) reports
// its processor share.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <basicrt.h>

#include "bench/bench_support.h"

using namespace basicrt::internal;

namespace {
double now_ms() { return monotonic_seconds() * 1e3; }

BasicString* literal(const char* text) { return string_from_literal(text, static_cast<int32_t>(std::strlen(text))); }

// Child "start": writes the milliseconds from the whole second of start-up
// to its first statement, and ends.
void first_statement_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  BASIC_STATEMENT(10, std::printf("%u\n", SDL_GetTicks() - start_ticks); std::fflush(stdout));
  end_requested.store(1);
  program_thread_finish();
}

// Child "wait": the drill's screen with some text, then INPUT$(1).
void waiting_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  ImageHandle screen = 0;
  BASIC_STATEMENT(10, screen = new_image(1060, 600, 32, true));
  BASIC_STATEMENT(20, screen_select(screen, 0, 0, 0, 0, 1));
  BASIC_STATEMENT(30, print_string(literal("Press any key to continue..."), true));
  SDL_Delay(500);  // let start-up settle
  double cpu = own_cpu_seconds(), wall = now_ms();
  BASIC_STATEMENT(40, input_chars(1, 0, false));
  cpu = own_cpu_seconds() - cpu;
  wall = (now_ms() - wall) * 1e-3;
  std::printf("headless, waiting in INPUT$(1): %.3f s of processor time in %.1f s = %.2f%% of one core\n", cpu, wall,
              100.0 * cpu / wall);
  std::fflush(stdout);
  end_requested.store(1);
  program_thread_finish();
}

// Runs this program with the mode and extra environment; gives its output.
std::string run_child(const char* self, const char* mode, const std::vector<std::string>& extra) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  ChildSetup setup;
  setup.extra_env = extra;
  setup.stdout_fd = fds[1];
  pid_t pid = spawn_child({self, mode}, setup);
  close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while (pid > 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return out;
}

// Child "video": SDL's video start as the runtime makes it, in milliseconds.
int video_start() {
  double t = now_ms();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0) return 1;
  if (SDL_SetVideoMode(1060, 600, 32, 0) == nullptr) return 1;
  std::printf("%.3f\n", now_ms() - t);
  SDL_Quit();
  return 0;
}

double median(const char* self, const char* mode, const std::vector<std::string>& extra, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    std::string out = run_child(self, mode, extra);
    if (!out.empty()) times.push_back(std::atof(out.c_str()));
  }
  return times.empty() ? -1 : median_and_max(times).median;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "start") == 0) return runtime_main(argc, argv, first_statement_program);
  if (argc > 1 && std::strcmp(argv[1], "wait") == 0) return runtime_main(argc, argv, waiting_program);
  if (argc > 1 && std::strcmp(argv[1], "video") == 0) return video_start();
  int runs = argc > 1 ? std::atoi(argv[1]) : 9;
  double seconds = argc > 2 ? std::atof(argv[2]) : 10;
  char self[4096];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return 1;
  self[length] = '\0';
  double video_h = median(self, "video", {"SDL_VIDEODRIVER=dummy"}, runs);
  double start_h = median(self, "start", {"BASICRT_HEADLESS=1"}, runs);
  std::printf("headless: SDL video start %.2f ms, whole second to first statement %.1f ms (medians of %d)\n", video_h,
              start_h, runs);
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != '\0') {
    double video_w = median(self, "video", {"SDL_VIDEODRIVER=x11"}, runs);
    double start_w = median(self, "start", {"BASICRT_HEADLESS=0", "SDL_VIDEODRIVER=x11"}, runs);
    std::printf("windowed: SDL video start %.2f ms, whole second to first statement %.1f ms\n", video_w, start_w);
    std::printf("headless / windowed: video start %.2f, to first statement %.2f\n", video_h / video_w,
                start_h / start_w);
  } else {
    std::printf("no DISPLAY: the windowed start is not measured\n");
  }
  std::fflush(stdout);
  std::string keys = "BASICRT_KEYS=wait " + std::to_string(seconds + 1) + " s; x";
  std::fputs(run_child(self, "wait", {"BASICRT_HEADLESS=1", keys}).c_str(), stdout);
  return 0;
}
