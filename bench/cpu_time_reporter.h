// Console output as usual, plus the CPU time per iteration of each benchmark
// (CPU time: other builds on the machine disturb wall-clock time), for
// benchmark programs that print ratios of one benchmark to another.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class CpuTimeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.iterations > 0) times[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
  }

  // The time of one benchmark over another's; 0 when either did not run.
  double ratio(const std::string& ours, const std::string& baseline) const {
    auto a = times.find(ours);
    auto b = times.find(baseline);
    if (a == times.end() || b == times.end() || b->second <= 0) return 0;
    return a->second / b->second;
  }

  // Prints "ratio LABEL R (within Nx)" or "(OVER Nx)"; nothing when either
  // benchmark did not run.
  void print_ratio(const std::string& ours, const std::string& baseline, const char* label, double limit) const {
    double r = ratio(ours, baseline);
    if (r <= 0) return;
    std::printf("ratio %-44s %.3f  (%s %gx)\n", label, r, r <= limit ? "within" : "OVER", limit);
  }

  std::map<std::string, double> times;
};

// Runs this program's benchmarks into the reporter, after `prepare` (which
// makes their data outside the timing); false when the command line holds
// an argument that the benchmark library does not know.
inline bool run_benchmarks(int argc, char** argv, CpuTimeReporter& reporter, void (*prepare)() = nullptr) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  if (prepare != nullptr) prepare();
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return true;
}
