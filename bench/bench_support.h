// What the benchmarks share: clocks, the processor time of this process and
// of children, starting children (optionally on a display), a private X
// server, and the median of repeated figures.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// Seconds of a steady clock.
double monotonic_seconds();

// User plus system processor seconds of this process so far.
double own_cpu_seconds();

// User plus system clock ticks of a process (or of one thread, given its
// /proc/PID/task/TID/stat path); -1 when it cannot be read.
long stat_ticks(const std::string& stat_path);
long process_ticks(pid_t pid);
double ticks_to_seconds(long ticks);

struct ChildSetup {
  std::vector<std::string> extra_env;  // NAME=VALUE added to this process's environment
  std::string display;                 // DISPLAY for the child; empty keeps this process's
  bool real_video = false;             // drop SDL_VIDEODRIVER, so the child opens a real window
  int stdin_fd = -1;                   // -1: /dev/null
  int stdout_fd = -1;                  // -1: /dev/null
  std::string stdout_path;             // when set, standard output goes to this file (truncated)
  int fd3 = -1;                        // when set, handed to the child as descriptor 3
};

// Starts args[0] (searched on PATH) with standard error to /dev/null; its
// pid, or -1.
pid_t spawn_child(const std::vector<std::string>& args, const ChildSetup& setup = {});

// Ends a child with SIGTERM and reaps it.
void stop_child(pid_t pid);

// Starts a private Xvfb (1280 x 1024, no reset when clients leave); its pid,
// and its display name in *display.
pid_t start_xvfb(std::string* display);

// A path relative to the build folder (the parent of the benchmarks' folder).
std::string build_path(const std::string& relative);

struct Spread {
  double median, max;
};
Spread median_and_max(std::vector<double> values);

// Whether the program is built and every tool (words of `tools`) is on PATH.
bool program_and_tools_present(const std::string& program, const std::string& tools);

// Starts a program in a real window on the display (SDL_VIDEODRIVER
// dropped), standard output to out_fd (-1: /dev/null).
pid_t spawn_on_display(const std::vector<std::string>& args, const std::string& display, int out_fd = -1);
