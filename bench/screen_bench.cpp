// Pixel, fill and PRINT speed on the drill's 1060 x 600 32-bit screen.
// Each figure is read against a baseline measured in the same run:
//   plot_pixel fill: pixels per second (target: 100 million or more);
//   fill_rect_pixels against memset of the same buffer (target: 25% or more);
//   PRINT of an 80-column line with the drill's TrueType face (target: 20 000
//   lines per second or more).
#include <SDL/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "runtime/core/basic_string.h"
#include "runtime/images/fill_rect.h"
#include "runtime/images/font_table.h"
#include "runtime/images/image_table.h"
#include "runtime/images/pixel_write.h"
#include "runtime/screen/screen_mode.h"
#include "runtime/screen/text_cursor.h"
#include "runtime/screen/text_output.h"

using namespace basicrt::internal;

namespace {

constexpr int kWidth = 1060, kHeight = 600;

ImageRecord* drill_screen() {
  static ImageRecord* screen = nullptr;
  if (screen) return screen;
  strings_init();
  if (!TTF_WasInit()) TTF_Init();
  screen_init();
  ImageHandle h = new_image(kWidth, kHeight, 32, true);
  screen_select(h, 0, 0, 0, 0, 1);
  const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  const std::string options = "MONOSPACE, italic";
  BasicString* p = string_new(static_cast<int64_t>(path.size()), true);
  memcpy(p->data, path.data(), path.size());
  BasicString* o = string_new(static_cast<int64_t>(options.size()), true);
  memcpy(o->data, options.data(), options.size());
  int32_t font = load_font(p, 20, o, true);
  select_font(font, 0, false);
  screen = dest_image;
  return screen;
}

void BM_MemsetBaseline(benchmark::State& state) {
  ImageRecord* im = drill_screen();
  for (auto _ : state) {
    memset(im->pixels, 0x5A, size_t{kWidth} * kHeight * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
}
BENCHMARK(BM_MemsetBaseline);

void BM_FillRectOpaque(benchmark::State& state) {
  drill_screen();
  for (auto _ : state) {
    fill_rect_pixels(0, 0, kWidth - 1, kHeight - 1, 0xFF336699u);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
}
BENCHMARK(BM_FillRectOpaque);

void BM_PlotPixelOpaque(benchmark::State& state) {
  drill_screen();
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) plot_pixel(x, y, 0xFF00FF00u);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_PlotPixelOpaque);

void BM_PlotPixelBlended(benchmark::State& state) {
  drill_screen();
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) plot_pixel(x, y, 0x6000FF00u);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_PlotPixelBlended);

// The drill's way: LOCATE, fit, PRINT the text, PRINT the new line.
void BM_PrintLineTrueType(benchmark::State& state) {
  drill_screen();
  std::string line;
  for (int i = 0; i < 80; ++i) line += static_cast<char>('!' + (i * 7) % 90);
  BasicString* text = string_new(80, false);
  memcpy(text->data, line.data(), 80);
  int row = 1;
  for (auto _ : state) {
    locate_cursor(row, 1, 0, 0, 0, 3);
    fit_print_width(text);
    print_string(text, false);
    print_string(empty_string, true);
    row = row % 28 + 1;
  }
  state.SetItemsProcessed(state.iterations());
  string_free(text);
}
BENCHMARK(BM_PrintLineTrueType);

// One 80-column line printed with its new line: placed with LOCATE inside
// the window (no scrolling), and printed at the window's bottom, so that
// every line scrolls the screen. The second should run at least 80% of the
// first's rate.
BasicString* scroll_line() {
  BasicString* text = string_new(80, false);
  for (int i = 0; i < 80; ++i) text->data[i] = static_cast<uint8_t>('!' + (i * 7) % 90);
  return text;
}

void BM_PrintLineTrueTypePlaced(benchmark::State& state) {
  drill_screen();
  BasicString* text = scroll_line();
  int row = 1;
  for (auto _ : state) {
    locate_cursor(row, 1, 0, 0, 0, 3);
    print_string(text, true);
    row = row % 20 + 1;
  }
  state.SetItemsProcessed(state.iterations());
  string_free(text);
}
BENCHMARK(BM_PrintLineTrueTypePlaced);

void BM_PrintLineTrueTypeScrolling(benchmark::State& state) {
  drill_screen();
  BasicString* text = scroll_line();
  locate_cursor(29, 1, 0, 0, 0, 3);
  for (auto _ : state) print_string(text, true);
  state.SetItemsProcessed(state.iterations());
  string_free(text);
}
BENCHMARK(BM_PrintLineTrueTypeScrolling);

}  // namespace

BENCHMARK_MAIN();
