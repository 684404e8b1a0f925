// STR$ and VAL against the C library's formatting and scanning of the same
// values in the same run. Prints the ratios (ours / library; below 1 is faster).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/cpu_time_reporter.h"
#include "runtime/core/basic_string.h"
#include "runtime/text/number_text.h"

using namespace basicrt::internal;

namespace {

// The timed loops index with i++ % VALUE_COUNT, so each benchmark cycles through these 4096 values
// in the same order.
constexpr size_t VALUE_COUNT = 4096;

struct Data {
  std::vector<float> singles;
  std::vector<double> doubles;
  std::vector<std::string> texts;          // numbers as a program reads them
  std::vector<BasicString*> text_strings;  // the same as BASIC strings
};

// Values of everyday size: a few to many significant digits, both signs,
// magnitudes from 1e-6 to 1e9, some whole numbers.
Data& data() {
  // The static local runs this lambda once, on the first call. strings_init has to come before
  // string_new. The fixed seed gives every run, and every benchmark, the same values.
  static Data d = [] {
    Data r;
    strings_init();
    std::mt19937_64 rng(2024);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    for (size_t i = 0; i < VALUE_COUNT; ++i) {
      // rng() % 16 gives 0 to 15, so the exponent is -6 to 9. With a mantissa in [1, 10),
      // magnitudes run from 1e-6 to just under 1e10.
      int exponent = static_cast<int>(rng() % 16) - 6;
      double v = mantissa(rng) * std::pow(10.0, exponent);
      // The two roundings never overlap. i % 8 == 1 implies i % 4 == 1, so a quarter of the values
      // become whole numbers and an eighth keep two decimals.
      if (i % 4 == 0) v = std::round(v);
      if (i % 8 == 1) v = std::round(v * 100) / 100;
      if (rng() % 2) v = -v;
      r.singles.push_back(static_cast<float>(v));
      r.doubles.push_back(v);
      char buf[40];
      // The digit count of 1 to 16 varies the text length. A short text need not read back as
      // exactly the value stored in doubles.
      int digits = 1 + static_cast<int>(rng() % 16);
      std::snprintf(buf, sizeof buf, "%.*g", digits, v);
      r.texts.emplace_back(buf);
      // Only the characters are copied, without the terminating zero. The BASIC string holds
      // exactly strlen(buf) bytes.
      BasicString* s = string_new(static_cast<int64_t>(std::strlen(buf)), false);
      std::memcpy(s->data, buf, std::strlen(buf));
      r.text_strings.push_back(s);
    }
    return r;
  }();
  return d;
}

void BM_str_single(benchmark::State& state) {
  Data& d = data();
  // Freeing back to this mark after each call releases whatever the formatting call created. The
  // temporary count then stays at the mark however many iterations run.
  uint32_t mark = temp_count;
  size_t i = 0;
  for (auto _ : state) {
    BasicString* s = number_text_single(d.singles[i++ % VALUE_COUNT]);
    benchmark::DoNotOptimize(s->data[0]);
    free_temporaries(mark, 0);
  }
}
BENCHMARK(BM_str_single);

void BM_snprintf_single(benchmark::State& state) {
  Data& d = data();
  char buf[40];
  size_t i = 0;
  for (auto _ : state) {
    // The float is widened to double, which is what a variadic call gets anyway, and formatted to
    // 7 significant digits.
    int n = std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(d.singles[i++ % VALUE_COUNT]));
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(buf[0]);
  }
}
BENCHMARK(BM_snprintf_single);

void BM_str_double(benchmark::State& state) {
  Data& d = data();
  uint32_t mark = temp_count;
  size_t i = 0;
  for (auto _ : state) {
    BasicString* s = number_text_double(d.doubles[i++ % VALUE_COUNT]);
    benchmark::DoNotOptimize(s->data[0]);
    free_temporaries(mark, 0);
  }
}
BENCHMARK(BM_str_double);

void BM_snprintf_double(benchmark::State& state) {
  Data& d = data();
  char buf[40];
  size_t i = 0;
  for (auto _ : state) {
    int n = std::snprintf(buf, sizeof buf, "%.16g", d.doubles[i++ % VALUE_COUNT]);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(buf[0]);
  }
}
BENCHMARK(BM_snprintf_double);

void BM_val(benchmark::State& state) {
  Data& d = data();
  size_t i = 0;
  for (auto _ : state) {
    // val_text returns long double while strtod returns double, so the two sides also differ in
    // result width.
    long double v = val_text(d.text_strings[i++ % VALUE_COUNT]);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_val);

void BM_strtod(benchmark::State& state) {
  Data& d = data();
  size_t i = 0;
  for (auto _ : state) {
    double v = std::strtod(d.texts[i++ % VALUE_COUNT].c_str(), nullptr);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_strtod);

}  // namespace

int main(int argc, char** argv) {
  CpuTimeReporter reporter;
  // The lambda passed here calls data(), so the values exist before the benchmarks run.
  if (!run_benchmarks(argc, argv, reporter, [] { data(); })) return 1;
  reporter.print_ratio("BM_str_single", "BM_snprintf_single", "STR$ single / snprintf %.7g", 1);
  reporter.print_ratio("BM_str_double", "BM_snprintf_double", "STR$ double / snprintf %.16g", 1);
  reporter.print_ratio("BM_val", "BM_strtod", "VAL / strtod", 1);
  return 0;
}
