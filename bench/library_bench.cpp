// The dialect's checks against the same work without them, and READ, WRITE #
// and PRINT # of numbers against the C library, in one run. Prints the
// ratios (ours / baseline; below 1 is faster).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/cpu_time_reporter.h"
#include "runtime/arrays/basic_array.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/statement_check.h"
#include "runtime/data/data_statements.h"
#include "runtime/files/file_print_items.h"
#include "runtime/files/file_statements.h"
#include "runtime/files/sequential_io.h"
#include "runtime/text/checked_arithmetic.h"
#include "runtime/text/number_forms.h"

using namespace basicrt::internal;

namespace {

// Length of every table below and of the array.
constexpr int32_t COUNT = 4096;

struct Data {
  // Values 0 to 99, so A% * B% + 7 is at most 9808 and the checked arithmetic never raises an
  // error.
  std::vector<int16_t> small;        // INTEGER operands whose sums and products fit
  std::vector<int32_t> longs;
  std::vector<double> doubles;
  std::vector<std::string> texts;    // numbers as DATA holds them
  std::vector<DataItem> items;
  BasicArray array{};
  // Left empty when mkdtemp fails.
  std::string folder;
};

Data& data() {
  static Data d = [] {
    Data r;
    strings_init();
    // A fixed seed gives the same numbers on every run.
    std::mt19937_64 rng(24);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    for (int32_t i = 0; i < COUNT; ++i) {
      r.small.push_back(static_cast<int16_t>(rng() % 100));
      r.longs.push_back(static_cast<int32_t>(rng() % 20000) - 10000);
      // A mantissa from 1 to 10 times a power of ten from 10^-4 to 10^7; every fourth value is
      // then rounded, so some numbers are whole.
      double v = mantissa(rng) * std::pow(10.0, static_cast<int>(rng() % 12) - 4);
      if (i % 4 == 0) v = std::round(v);
      if (rng() % 2) v = -v;
      r.doubles.push_back(v);
      char buf[40];
      // Each text has 1 to 15 significant digits.
      std::snprintf(buf, sizeof buf, "%.*g", 1 + static_cast<int>(rng() % 15), v);
      r.texts.emplace_back(buf);
    }
    for (int32_t i = 0; i < COUNT; ++i)
      r.items.push_back({10 + i / 8, r.texts[static_cast<size_t>(i)].c_str(),
                         static_cast<int32_t>(r.texts[static_cast<size_t>(i)].size()), 0});
    // One dimension, subscripts 1 to COUNT, four-byte elements.
    array_dim(&r.array, sizeof(int32_t), ARRAY_BYTES, false, {1, COUNT});
    for (int32_t i = 1; i <= COUNT; ++i) array_at<int32_t>(&r.array, i) = r.longs[static_cast<size_t>(i - 1)];
    char pattern[] = "/tmp/library_bench_XXXXXX";
    if (mkdtemp(pattern) != nullptr) r.folder = pattern;
    return r;
  }();
  return d;
}

// The loops are written as translated code runs them: one statement a
// pass, each followed by its statement check.

// 100 S% = A%(I) * B%(I) + 7: T& = T& + S% - 100, every operation checked.
void BM_integer_checked(benchmark::State& state) {
  Data& d = data();
  // Declared for the BASIC_STATEMENT macro, the only code here that can use it.
  uint32_t statement_mark = temp_count;
  for (auto _ : state) {
    int32_t total = 0;
    int16_t s = 0;
    // Stops one short, so i + 1 stays within the table: 4095 passes.
    for (int32_t i = 0; i + 1 < COUNT; ++i) {
      BASIC_STATEMENT(100, s = add_int16(mul_int16(d.small[static_cast<size_t>(i)], d.small[static_cast<size_t>(i + 1)]), 7));
      BASIC_STATEMENT(100, total = add_int32(total, sub_int32(s, 100)));
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_integer_checked);

void BM_integer_unchecked(benchmark::State& state) {
  Data& d = data();
  uint32_t statement_mark = temp_count;
  for (auto _ : state) {
    int32_t total = 0;
    int16_t s = 0;
    for (int32_t i = 0; i + 1 < COUNT; ++i) {
      // Same statements without checks; the sum goes through uint32_t so it wraps instead of
      // overflowing a signed int.
      BASIC_STATEMENT(100, s = static_cast<int16_t>(d.small[static_cast<size_t>(i)] * d.small[static_cast<size_t>(i + 1)] + 7));
      BASIC_STATEMENT(100, total = static_cast<int32_t>(static_cast<uint32_t>(total) + static_cast<uint32_t>(s - 100)));
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_integer_unchecked);

// 200 T& = T& + A&(I), the subscript checked.
void BM_subscript_checked(benchmark::State& state) {
  Data& d = data();
  uint32_t statement_mark = temp_count;
  for (auto _ : state) {
    int64_t total = 0;
    // array_at checks the subscript against the array's bounds on every element.
    for (int32_t i = 1; i <= COUNT; ++i) BASIC_STATEMENT(200, total += array_at<int32_t>(&d.array, i));
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_subscript_checked);

void BM_subscript_unchecked(benchmark::State& state) {
  Data& d = data();
  uint32_t statement_mark = temp_count;
  // The same element address from the same descriptor, with no bound check.
  auto element = [](const BasicArray* a, int64_t i) -> int32_t& {
    // The offset is (i - lower bound) × element size: i = 1 gives 0 and i = 4096 gives 16380.
    return *reinterpret_cast<int32_t*>(a->data + (static_cast<uint64_t>(i) - static_cast<uint64_t>(a->lower[0])) *
                                                     static_cast<uint64_t>(a->element_size));
  };
  for (auto _ : state) {
    int64_t total = 0;
    for (int32_t i = 1; i <= COUNT; ++i) BASIC_STATEMENT(200, total += element(&d.array, i));
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_subscript_unchecked);

// READ X# over a table of numbers.
void BM_read_double(benchmark::State& state) {
  Data& d = data();
  // Points READ at the table before the loop.
  data_table_set(d.items.data(), COUNT);
  int32_t left = COUNT;
  for (auto _ : state) {
    // After COUNT reads the table is spent, so RESTORE goes back to the first item; that read then
    // leaves COUNT - 1.
    if (left-- == 0) {
      data_restore(0, false);
      left = COUNT - 1;
    }
    double v = data_read_double();
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_read_double);

void BM_strtod(benchmark::State& state) {
  Data& d = data();
  size_t i = 0;
  for (auto _ : state) {
    // Cycles over the same texts that the DATA items point to.
    double v = std::strtod(d.texts[i++ % COUNT].c_str(), nullptr);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_strtod);

BasicString* path_of(const std::string& name) {
  std::string p = data().folder + "/" + name;
  BasicString* s = string_new(static_cast<int64_t>(p.size()), false);
  std::memcpy(s->data, p.data(), p.size());
  return s;
}

// WRITE #1, X#, Y#, Z#, W#: four numbers a line.
void BM_write_file(benchmark::State& state) {
  Data& d = data();
  BasicString* name = path_of("write.txt");
  file_open(name, 4, 0, 0, 1, 0, false);
  // Each pass frees the temporaries made by number_write_double, so they do not pile up across
  // iterations.
  uint32_t mark = temp_count;
  size_t i = 0;
  for (auto _ : state) {
    // The flag ends the line after every fourth item (i % 4 == 3), four numbers a line.
    file_write_item(1, number_write_double(d.doubles[i % COUNT]), i % 4 == 3);
    free_temporaries(mark, 0);
    ++i;
  }
  // Closes file number 1, the one every write used.
  file_close(1, true);
  string_free(name);
}
BENCHMARK(BM_write_file);

// PRINT #1, X#; Y#; Z#; W#
void BM_print_file(benchmark::State& state) {
  Data& d = data();
  BasicString* name = path_of("print.txt");
  file_open(name, 4, 0, 0, 1, 0, false);
  uint32_t mark = temp_count;
  size_t i = 0;
  for (auto _ : state) {
    file_print(1, number_print_double(d.doubles[i % COUNT]), false, false, i % 4 == 3);
    free_temporaries(mark, 0);
    ++i;
  }
  file_close(1, true);
  string_free(name);
}
BENCHMARK(BM_print_file);

// The C library's nearest call: one number with a separator to a buffered file.
void BM_fprintf(benchmark::State& state) {
  Data& d = data();
  std::string path = d.folder + "/fprintf.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  size_t i = 0;
  for (auto _ : state) {
    // Matches WRITE #'s layout: a comma between numbers and CR LF after every fourth.
    std::fprintf(f, i % 4 == 3 ? "%.16g\r\n" : "%.16g,", d.doubles[i % COUNT]);
    ++i;
  }
  std::fclose(f);
}
BENCHMARK(BM_fprintf);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Builds the shared data before any timing starts.
  data();
  CpuTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto ratio = [&](const char* ours, const char* baseline, const char* label, double target) {
    auto a = reporter.times.find(ours);
    auto b = reporter.times.find(baseline);
    // Prints nothing for a missing result or a baseline time of zero.
    if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) return;
    double r = a->second / b->second;
    // For example, a ratio of 1.25 against a target of 1.3 prints "met".
    std::printf("ratio %-40s %.3f  (target %.1f: %s)\n", label, r, target, r <= target ? "met" : "MISSED");
  };
  ratio("BM_integer_checked", "BM_integer_unchecked", "checked / unchecked integer arithmetic", 1.3);
  ratio("BM_subscript_checked", "BM_subscript_unchecked", "checked / unchecked subscript", 1.3);
  ratio("BM_read_double", "BM_strtod", "READ of a number / strtod", 2.0);
  ratio("BM_write_file", "BM_fprintf", "WRITE # of a number / fprintf", 2.0);
  ratio("BM_print_file", "BM_fprintf", "PRINT # of a number / fprintf", 2.0);
  // Removes the temporary folder; the exit status reports whether rm succeeded.
  std::string command = "rm -rf '" + data().folder + "'";
  return std::system(command.c_str()) == 0 ? 0 : 1;
}
