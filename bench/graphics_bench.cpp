// LINE, CIRCLE and PAINT on the drill's 1060 x 600 32-bit screen, read
// against memset of the same bytes in the same run:
//   BF over the whole screen: at least 50% of memset's speed;
//   diagonal lines: 100 million pixels per second or more (opaque);
//   CIRCLE of radius 250: 20 million outline pixels per second or more;
//   PAINT of the whole screen: within 10 times memset's time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "bench/cpu_time_reporter.h"
#include "runtime/core/basic_string.h"
#include "runtime/graphics/circle_statement.h"
#include "runtime/graphics/line_statement.h"
#include "runtime/graphics/paint_statement.h"
#include "runtime/images/image_table.h"
#include "runtime/screen/screen_mode.h"

using namespace basicrt::internal;

namespace {

constexpr int kWidth = 1060, kHeight = 600;
constexpr size_t kBytes = size_t{kWidth} * kHeight * 4;

ImageRecord* drill_screen() {
  static ImageRecord* screen = nullptr;
  if (screen) return screen;
  strings_init();
  screen_init();
  screen_select(new_image(kWidth, kHeight, 32, true), 0, 0, 0, 0, 1);
  screen = dest_image;
  return screen;
}

void BM_Memset(benchmark::State& state) {
  ImageRecord* im = drill_screen();
  for (auto _ : state) {
    memset(im->pixels, 0x5A, kBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_Memset);

void BM_FilledBox(benchmark::State& state) {
  drill_screen();
  for (auto _ : state) {
    line_statement(0, 0, kWidth - 1, kHeight - 1, 0xFF336699u, 2, 0, 1 | 8);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_FilledBox);

// 460 diagonal lines of 600 pixels each, both directions.
template <uint32_t Colour>
void BM_DiagonalLines(benchmark::State& state) {
  drill_screen();
  for (auto _ : state) {
    for (int x = 0; x + kHeight - 1 < kWidth; x += 2) {
      line_statement(x, 0, x + kHeight - 1, kHeight - 1, Colour, 0, 0, 1 | 8);
      line_statement(x + kHeight - 1, 0, x, kHeight - 1, Colour, 0, 0, 1 | 8);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * ((kWidth - kHeight + 1) / 2 + 1) * 2 * kHeight);
}
BENCHMARK(BM_DiagonalLines<0xFFFFFFFFu>)->Name("BM_DiagonalLinesOpaque");
BENCHMARK(BM_DiagonalLines<0x40FFFFFFu>)->Name("BM_DiagonalLinesBlended");

void BM_Circle250(benchmark::State& state) {
  ImageRecord* im = drill_screen();
  memset(im->pixels, 0, kBytes);
  circle_statement(530, 300, 250, 0xFFFFFFFFu, 0, 0, 0, 2);
  int64_t outline = 0;
  for (size_t i = 0; i < kBytes / 4; ++i) outline += reinterpret_cast<uint32_t*>(im->pixels)[i] != 0;
  for (auto _ : state) {
    circle_statement(530, 300, 250, 0xFFFF0000u, 0, 0, 0, 2);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * outline);
}
BENCHMARK(BM_Circle250);

// The whole screen is one region: every pixel painted again each time.
void BM_PaintScreen(benchmark::State& state) {
  ImageRecord* im = drill_screen();
  memset(im->pixels, 0, kBytes);
  for (auto _ : state) {
    paint_statement(530, 300, 0xFF204060u, 0xFFFFFFFFu, 2 | 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_PaintScreen);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CpuTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto time = [&](const char* name) {
    auto it = reporter.times.find(name);
    return it == reporter.times.end() ? 0.0 : it->second;  // nanoseconds per iteration
  };
  const double memset_ns = time("BM_Memset");
  if (memset_ns > 0 && time("BM_FilledBox") > 0)
    std::printf("BF / memset speed          %.2f  (target 0.50 or more)\n", memset_ns / time("BM_FilledBox"));
  if (memset_ns > 0 && time("BM_PaintScreen") > 0)
    std::printf("PAINT / memset time        %.2f  (target 10 or less)\n", time("BM_PaintScreen") / memset_ns);
  const double line_pixels = ((kWidth - kHeight + 1) / 2 + 1) * 2.0 * kHeight;
  if (time("BM_DiagonalLinesOpaque") > 0)
    std::printf("diagonal lines             %.0f million pixels/s  (target 100)\n",
                line_pixels / time("BM_DiagonalLinesOpaque") * 1e3);
  return 0;
}
