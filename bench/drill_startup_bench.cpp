// Time from starting the drill's launcher to its title screen in the window,
// over several runs on a private Xvfb, and the processor share of the drill
// while it then waits for a key (10 seconds, from /proc). Start-up waits for the next whole
// second of the clock (up to 1 s) before the program runs; the figure that
// matters is what comes on top of that wait.
//   drill_startup_bench <source dir> <build dir> [runs]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {
using Clock = std::chrono::steady_clock;

Window find_named(Display* d, Window w, const char* name) {
  char* title = nullptr;
  if (XFetchName(d, w, &title) && title != nullptr) {
    bool match = std::strcmp(title, name) == 0;
    XFree(title);
    if (match) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n && found == 0; ++i) found = find_named(d, children[i], name);
    if (children != nullptr) XFree(children);
  }
  return found;
}

// Whether the title's first line (row 7) has ink in the window.
bool title_shown(Display* d, Window w) {
  XErrorHandler old = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XImage* image = XGetImage(d, w, 250, 120, 400, 20, AllPlanes, ZPixmap);
  XSync(d, False);
  XSetErrorHandler(old);
  if (image == nullptr) return false;
  bool ink = false;
  for (int y = 0; y < 20 && !ink; ++y)
    for (int x = 0; x < 400 && !ink; ++x) ink = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return ink;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <source dir> <build dir> [runs]\n", argv[0]);
    return 2;
  }
  std::string source = argv[1], build = argv[2];
  int runs = argc > 3 ? std::atoi(argv[3]) : 10;
  std::string display;
  pid_t server = start_xvfb(&display);
  Display* d = XOpenDisplay(display.c_str());
  if (server < 0 || d == nullptr) {
    std::fprintf(stderr, "no Xvfb\n");
    return 1;
  }
  std::vector<double> totals, beyond_second;
  for (int run = 0; run < runs; ++run) {
    auto start = Clock::now();
    ChildSetup on_display;
    on_display.display = display;
    on_display.extra_env = {"BASICRT_BUILD_DIR=" + build};
    pid_t drill = spawn_child({source + "/scripts/launch.sh"}, on_display);
    Window w = 0;
    bool shown = false;
    while (Clock::now() - start < std::chrono::seconds(10) && !shown) {
      if (w == 0) w = find_named(d, DefaultRootWindow(d), "Vandrelle");
      if (w != 0) shown = title_shown(d, w);
      if (!shown) usleep(1000);
    }
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (shown && run == runs - 1) {
      // The last run stays on its title screen: the drill waits for a key.
      double before = ticks_to_seconds(process_ticks(drill));
      auto wait_start = Clock::now();
      sleep(10);
      double used = ticks_to_seconds(process_ticks(drill)) - before;
      double wall = std::chrono::duration<double>(Clock::now() - wait_start).count();
      std::printf("waiting for a key: %.2f s of processor time in %.1f s = %.2f%% of one core (target < 2%%)\n", used,
                  wall, 100 * used / wall);
    }
    stop_child(drill);
    if (!shown) {
      std::fprintf(stderr, "run %d: no title screen\n", run);
      continue;
    }
    totals.push_back(ms);
    std::printf("run %d: title after %.0f ms\n", run, ms);
    usleep(137000);  // start the next run at another point of the second
  }
  XCloseDisplay(d);
  stop_child(server);
  if (totals.empty()) return 1;
  Spread spread = median_and_max(totals);
  std::printf("launcher to title screen over %zu runs: median %.0f ms, max %.0f ms (includes the wait for the next whole second, up to 1000 ms)\n",
              totals.size(), spread.median, spread.max);
  return 0;
}
