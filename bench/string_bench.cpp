// Concatenating, assigning and freeing short strings: the runtime's pools
// against std::string doing the same work in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/core/basic_string.h"

using namespace basicrt::internal;

namespace {
constexpr int64_t STRINGS = 10'000'000;
const char GREETING[] = "hello, ";

// A$ = "hello, " + CHR$(65 + i MOD 26) + B$ : B$ = LEFT$(A$, 9), freeing the
// temporaries after each statement as translated code does.
void BM_BasicStrings(benchmark::State& state) {
  strings_init();
  BasicString* a = string_new(0, false);
  BasicString* b = string_new(0, false);
  uint32_t mark = temp_count;
  for (auto _ : state) {
    for (int64_t i = 0; i < STRINGS; ++i) {
      string_assign(a, string_concat(string_concat(string_from_literal(GREETING, 7), chr_string(65 + i % 26)), b));
      free_temporaries(mark, 0);
      string_assign(b, string_left(a, 9));
      free_temporaries(mark, 0);
    }
    benchmark::DoNotOptimize(a->data);
  }
  string_free(a);
  string_free(b);
}

void BM_StdStrings(benchmark::State& state) {
  std::string a, b;
  for (auto _ : state) {
    for (int64_t i = 0; i < STRINGS; ++i) {
      a = std::string(GREETING, 7) + static_cast<char>(65 + i % 26) + b;
      b = a.substr(0, 9);
    }
    benchmark::DoNotOptimize(a.data());
  }
}

// A$ = P$ + CHR$(65 + i MOD 26): one concatenation, one assignment and the
// release of the statement's temporaries per string.
void BM_BasicConcatAssign(benchmark::State& state) {
  strings_init();
  BasicString* a = string_new(0, false);
  BasicString* p = string_assign(string_new(0, false), string_from_literal(GREETING, 7));
  uint32_t mark = temp_count;
  for (auto _ : state) {
    for (int64_t i = 0; i < STRINGS; ++i) {
      string_assign(a, string_concat(p, chr_string(65 + i % 26)));
      free_temporaries(mark, 0);
    }
    benchmark::DoNotOptimize(a->data);
  }
  string_free(a);
  string_free(p);
}

void BM_StdConcatAssign(benchmark::State& state) {
  std::string a, p(GREETING, 7);
  for (auto _ : state) {
    for (int64_t i = 0; i < STRINGS; ++i) {
      a = p + static_cast<char>(65 + i % 26);
      benchmark::DoNotOptimize(a.data());
    }
  }
}

BENCHMARK(BM_BasicConcatAssign)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StdConcatAssign)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BasicStrings)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StdStrings)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
