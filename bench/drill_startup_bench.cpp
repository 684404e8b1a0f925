// Time from starting the drill's launcher to its title screen in the window,
// over several runs on a private Xvfb, and the processor share of the drill
// while it then waits for a key (10 seconds, from /proc). Start-up waits for the next whole
// second of the clock (up to 1 s) before the program runs; the figure that
// matters is what comes on top of that wait.
//   drill_startup_bench <source dir> <build dir> [runs]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

pid_t spawn(std::vector<std::string> args, const std::vector<std::string>& extra_env, int fd3 = -1) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) env_strings.emplace_back(*e);
  for (const std::string& e : extra_env) env_strings.push_back(e);
  std::vector<char*> envp;
  for (std::string& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
  pid_t pid = 0;
  int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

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

// User plus system processor seconds of a process so far.
double cpu_seconds_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::atof(field.c_str());
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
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
  int ready[2];
  if (pipe(ready) != 0) return 1;
  pid_t server = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}, {}, ready[1]);
  close(ready[1]);
  std::string number;
  char c = 0;
  while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  std::string display = ":" + number;
  Display* d = XOpenDisplay(display.c_str());
  if (server < 0 || d == nullptr) {
    std::fprintf(stderr, "no Xvfb\n");
    return 1;
  }
  std::vector<double> totals, beyond_second;
  for (int run = 0; run < runs; ++run) {
    auto start = Clock::now();
    pid_t drill = spawn({source + "/scripts/launch.sh"}, {"DISPLAY=" + display, "BASICRT_BUILD_DIR=" + build});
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
      double before = cpu_seconds_of(drill);
      auto wait_start = Clock::now();
      sleep(10);
      double used = cpu_seconds_of(drill) - before;
      double wall = std::chrono::duration<double>(Clock::now() - wait_start).count();
      std::printf("waiting for a key: %.2f s of processor time in %.1f s = %.2f%% of one core (target < 2%%)\n", used,
                  wall, 100 * used / wall);
    }
    kill(drill, SIGTERM);
    waitpid(drill, nullptr, 0);
    if (!shown) {
      std::fprintf(stderr, "run %d: no title screen\n", run);
      continue;
    }
    totals.push_back(ms);
    std::printf("run %d: title after %.0f ms\n", run, ms);
    usleep(137000);  // start the next run at another point of the second
  }
  XCloseDisplay(d);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  if (totals.empty()) return 1;
  std::sort(totals.begin(), totals.end());
  std::printf("launcher to title screen over %zu runs: median %.0f ms, max %.0f ms (includes the wait for the next whole second, up to 1000 ms)\n",
              totals.size(), totals[totals.size() / 2], totals.back());
  return 0;
}
