// File statements against the C library and the system calls doing the same
// work in the same run: PRINT # of a million short lines against fprintf,
// LINE INPUT # of them against getline, and GET # / PUT # of 64-byte records
// at random record numbers against pread / pwrite.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/cpu_time_reporter.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/files/file_statements.h"
#include "runtime/files/record_io.h"
#include "runtime/files/sequential_io.h"

using namespace basicrt::internal;

namespace {
// The record benchmarks split TRANSFERS into 500,000 PUT # and 500,000 GET # over records 1 to
// RECORDS, so the record file holds at most 640,000 bytes.
constexpr int64_t LINES = 1'000'000;
constexpr int64_t TRANSFERS = 1'000'000;
constexpr int64_t RECORDS = 10'000;
constexpr int32_t RECORD_LENGTH = 64;

// Set by data() before any benchmark runs; main deletes it after the ratios are printed.
std::string folder;
std::vector<std::string> line_texts;   // 1,000 different short lines
std::vector<int64_t> record_numbers;   // random records, 1-based

std::string file(const char* name) { return folder + "/" + name; }

BasicString* basic(const std::string& s) { return string_from_literal(s.data(), static_cast<int32_t>(s.size())); }

// Runs once as run_benchmarks' prepare step, so the folder, lines and record numbers are made
// outside the timing.
void data() {
  char pattern[] = "/tmp/files_bench_XXXXXX";
  folder = mkdtemp(pattern);
  for (int i = 0; i < 1000; ++i) line_texts.push_back("line " + std::to_string(i * 7919) + " of the text");
  // A fixed seed for xorshift, so every run and both record benchmarks use the same record
  // sequence.
  uint64_t x = 88172645463325252ull;
  for (int64_t i = 0; i < TRANSFERS; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // The remainder plus one gives 1 to 10,000, matching the 1-based record numbers.
    record_numbers.push_back(static_cast<int64_t>(x % RECORDS) + 1);
  }
}

void BM_PrintLines(benchmark::State& state) {
  strings_init();
  std::vector<BasicString*> texts;
  for (const std::string& t : line_texts) texts.push_back(string_assign(string_new(0, false), basic(t)));
  // After each open, temporaries made since this mark, such as the file name from basic(), are
  // freed so they do not pile up over passes.
  uint32_t mark = temp_count;
  for (auto _ : state) {
    file_open(basic(file("print.txt")), 4, 0, 0, 1, 0, false);
    free_temporaries(mark, 0);
    for (int64_t i = 0; i < LINES; ++i) file_print(1, texts[static_cast<size_t>(i % 1000)], false, false, true);
    file_close(1, true);
  }
  // Errors are checked once, after all passes, not per statement.
  if (error_pending()) state.SkipWithError("file error");
  for (BasicString* t : texts) string_free(t);
}

void BM_Fprintf(benchmark::State& state) {
  for (auto _ : state) {
    FILE* f = std::fopen(file("fprintf.txt").c_str(), "wb");
    for (int64_t i = 0; i < LINES; ++i) std::fprintf(f, "%s\r\n", line_texts[static_cast<size_t>(i % 1000)].c_str());
    std::fclose(f);
  }
}

// Reads print.txt as BM_PrintLines left it, so that benchmark must run first; the registration
// order below keeps it so.
void BM_LineInput(benchmark::State& state) {
  strings_init();
  BasicString* line = string_new(0, false);
  uint32_t mark = temp_count;
  int64_t total = 0;
  for (auto _ : state) {
    file_open(basic(file("print.txt")), 3, 0, 0, 1, 0, false);
    free_temporaries(mark, 0);
    for (int64_t i = 0; i < LINES; ++i) {
      file_line_input(1, line);
      total += line->length;
    }
    file_close(1, true);
  }
  benchmark::DoNotOptimize(total);
  if (error_pending()) state.SkipWithError("file error");
  string_free(line);
}

void BM_Getline(benchmark::State& state) {
  char* buffer = nullptr;
  size_t capacity = 0;
  int64_t total = 0;
  for (auto _ : state) {
    FILE* f = std::fopen(file("print.txt").c_str(), "rb");
    // getline reuses and grows one buffer across all lines and passes; it is freed once at the
    // end.
    for (int64_t i = 0; i < LINES; ++i) total += getline(&buffer, &capacity, f);
    std::fclose(f);
  }
  benchmark::DoNotOptimize(total);
  std::free(buffer);
}

void BM_PutGetRecords(benchmark::State& state) {
  strings_init();
  char record[RECORD_LENGTH];
  std::memset(record, 'r', sizeof record);
  uint32_t mark = temp_count;
  for (auto _ : state) {
    file_open(basic(file("records.dat")), 1, 0, 0, 1, RECORD_LENGTH, true);
    free_temporaries(mark, 0);
    // Even indices are written and odd ones read, both through the same buffer.
    for (int64_t i = 0; i < TRANSFERS; i += 2) {
      file_put_bytes(1, record_numbers[static_cast<size_t>(i)], ByteSpan{record, RECORD_LENGTH}, true);
      file_get_bytes(1, record_numbers[static_cast<size_t>(i + 1)], ByteSpan{record, RECORD_LENGTH}, true);
    }
    file_close(1, true);
  }
  benchmark::DoNotOptimize(record[0]);
  if (error_pending()) state.SkipWithError("file error");
}

void BM_PwritePread(benchmark::State& state) {
  char record[RECORD_LENGTH];
  std::memset(record, 'r', sizeof record);
  for (auto _ : state) {
    // No O_TRUNC: the file keeps its records from pass to pass.
    int h = open(file("records_raw.dat").c_str(), O_RDWR | O_CREAT, 0666);
    for (int64_t i = 0; i < TRANSFERS; i += 2) {
      benchmark::DoNotOptimize(
          pwrite(h, record, RECORD_LENGTH, (record_numbers[static_cast<size_t>(i)] - 1) * RECORD_LENGTH));
      benchmark::DoNotOptimize(
          pread(h, record, RECORD_LENGTH, (record_numbers[static_cast<size_t>(i + 1)] - 1) * RECORD_LENGTH));
    }
    close(h);
  }
  benchmark::DoNotOptimize(record[0]);
}

// Iterations(3) puts /iterations:3 in each name, which the ratio names in main must match.
BENCHMARK(BM_PrintLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Fprintf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LineInput)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Getline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PutGetRecords)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PwritePread)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
  CpuTimeReporter reporter;
  // A lambda without captures converts to the plain function pointer that prepare takes.
  if (!run_benchmarks(argc, argv, reporter, [] { data(); })) return 1;
  // A ratio up to 2 prints within, above it OVER; nothing prints when either benchmark did not
  // run.
  reporter.print_ratio("BM_PrintLines/iterations:3", "BM_Fprintf/iterations:3", "PRINT # / fprintf", 2);
  reporter.print_ratio("BM_LineInput/iterations:3", "BM_Getline/iterations:3", "LINE INPUT # / getline", 2);
  reporter.print_ratio("BM_PutGetRecords/iterations:3", "BM_PwritePread/iterations:3", "PUT # + GET # / pwrite + pread", 2);
  std::string command = "rm -rf '" + folder + "'";
  return std::system(command.c_str()) == 0 ? 0 : 1;
}
