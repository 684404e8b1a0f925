// PRINT USING with the drill's picture: one SINGLE value per call, and the
// drill's whole statement (power and axis), against the C library formatting
// the same line in the same run. Prints values per second (the drill needs
// at least 2 million) and the ratio to the library (below 1 is faster).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/cpu_time_reporter.h"
#include "runtime/core/basic_string.h"
#include "runtime/text/print_using.h"

using namespace basicrt::internal;

namespace {

constexpr const char* CYLINDER_PICTURE =
    "     The 1st cylinder over model eye is          ##.## D    axis  ### degree";
constexpr const char* CYLINDER_FORMAT =
    "     The 1st cylinder over model eye is          %5.2f D    axis  %3.0f degree";
constexpr size_t VALUE_COUNT = 1024;

struct Data {
  std::vector<float> powers;  // -10 to +10 D in quarter steps, as the drill shows them
  std::vector<float> axes;    // 0 to 180 degrees
  BasicString* picture;
};

Data& data() {
  static Data d = [] {
    Data r;
    strings_init();
    for (size_t i = 0; i < VALUE_COUNT; ++i) {
      r.powers.push_back(-10.0f + 0.25f * static_cast<float>((i * 37) % 81));
      r.axes.push_back(static_cast<float>((i * 53) % 181));
    }
    r.picture = string_new(0, false);
    string_assign(r.picture, string_from_cstring(CYLINDER_PICTURE));
    return r;
  }();
  return d;
}

void BM_print_using_single(benchmark::State& state) {
  Data& d = data();
  size_t i = 0;
  for (auto _ : state) {
    BasicString* out = string_new(0, false);
    int32_t position = print_using_single(d.picture, d.powers[i++ % VALUE_COUNT], 0, out);
    benchmark::DoNotOptimize(position);
    benchmark::DoNotOptimize(out->data[0]);
    string_free(out);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_print_using_single);

void BM_print_using_statement(benchmark::State& state) {
  Data& d = data();
  size_t i = 0;
  for (auto _ : state) {
    BasicString* out = string_new(0, false);
    size_t k = i++ % VALUE_COUNT;
    int32_t position = print_using_single(d.picture, d.powers[k], 0, out);
    position = print_using_single(d.picture, d.axes[k], position, out);
    benchmark::DoNotOptimize(position);
    benchmark::DoNotOptimize(out->data[0]);
    string_free(out);
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_print_using_statement);

void BM_snprintf_statement(benchmark::State& state) {
  Data& d = data();
  char line[128];
  size_t i = 0;
  for (auto _ : state) {
    size_t k = i++ % VALUE_COUNT;
    int n = std::snprintf(line, sizeof line, CYLINDER_FORMAT, static_cast<double>(d.powers[k]),
                          static_cast<double>(d.axes[k]));
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(line[0]);
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_snprintf_statement);

}  // namespace

int main(int argc, char** argv) {
  CpuTimeReporter reporter;
  if (!run_benchmarks(argc, argv, reporter, [] { data(); })) return 1;
  auto single = reporter.times.find("BM_print_using_single");
  if (single != reporter.times.end() && single->second > 0) {
    double per_second = 1e9 / single->second;  // times are in nanoseconds
    std::printf("PRINT USING single values per second: %.2f million (target 2 million: %s)\n", per_second / 1e6,
                per_second >= 2e6 ? "met" : "NOT MET");
  }
  reporter.print_ratio("BM_print_using_statement", "BM_snprintf_statement", "drill statement / snprintf of the same line", 1);
  return 0;
}
