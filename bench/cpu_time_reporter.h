// Console output as usual, plus the CPU time per iteration of each benchmark
// (CPU time: other builds on the machine disturb wall-clock time), for
// benchmark programs that print ratios of one benchmark to another.
#pragma once
#include <benchmark/benchmark.h>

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
  std::map<std::string, double> times;
};
