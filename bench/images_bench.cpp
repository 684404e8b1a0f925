// Image copy, triangle mapping and picture loading at the drill's screen
// size, each read against a baseline measured in the same run:
//   put_image 32-bit -> 32-bit without scaling or blending against memcpy of
//   the same bytes (target: 50% or more); with blending (target: 15% or more);
//   map_triangle over half of a 1060 x 600 screen (target: 100 million pixels
//   per second or more);
//   load_image of a 1060 x 600 PNG in mode 32 against IMG_Load plus
//   SDL_ConvertSurface alone (target: at most 1.5 times their time).
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <SDL/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/cpu_time_reporter.h"
#include "runtime/core/basic_string.h"
#include "runtime/graphics/map_triangle.h"
#include "runtime/graphics/put_image.h"
#include "runtime/images/image_table.h"
#include "runtime/screen/image_loading.h"
#include "runtime/screen/screen_mode.h"

using namespace basicrt::internal;

namespace {

// kBytes is one full 32-bit image of the drill's screen, 1060 × 600 × 4 = 2,544,000 bytes, so
// memcpy and both put_image runs report their speed against the same byte count.
constexpr int kWidth = 1060, kHeight = 600;
constexpr size_t kBytes = size_t{kWidth} * kHeight * 4;

// Handles made once by images() and shared by every benchmark; dest is the target that each copy,
// blend and triangle overwrites.
struct Images {
  ImageHandle source, translucent, texture, dest;
};

// image_record is looked up with the negated handle.
uint32_t* cells(ImageHandle h) { return reinterpret_cast<uint32_t*>(image_record(-h)->pixels); }

// Builds the four images once, on first use, after strings_init, TTF_Init and screen_init; later
// calls return the same static set.
const Images& images() {
  static Images im{};
  static bool ready = false;
  if (ready) return im;
  strings_init();
  if (!TTF_WasInit()) TTF_Init();
  screen_init();
  im.source = new_image(kWidth, kHeight, 32, true);
  im.translucent = new_image(kWidth, kHeight, 32, true);
  im.texture = new_image(256, 256, 32, true);
  im.dest = new_image(kWidth, kHeight, 32, true);
  for (size_t i = 0; i < size_t{kWidth} * kHeight; ++i) {
    // Multiplies by a constant and keeps the low 24 bits, giving each pixel a different colour;
    // for example i = 1 gives 2654435761 & 0xFFFFFF = 0x3779B1.
    uint32_t rgb = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    cells(im.source)[i] = 0xFF000000u | rgb;
    cells(im.translucent)[i] = 0x60000000u | rgb;  // every pixel takes the blending tables
    cells(im.dest)[i] = 0xFF000000u | (rgb ^ 0x5A5A5A);
  }
  for (size_t i = 0; i < 256 * 256; ++i) cells(im.texture)[i] = 0xFF000000u | static_cast<uint32_t>(i * 40503u);
  // Only the opaque source is marked no_blend; translucent keeps blending, so the two put_image
  // runs differ only in that.
  image_record(-im.source)->no_blend = 1;
  ready = true;
  return im;
}

void BM_MemcpyBaseline(benchmark::State& state) {
  const Images& im = images();
  for (auto _ : state) {
    // ClobberMemory stops the compiler from dropping a copy whose result is never read.
    std::memcpy(cells(im.dest), cells(im.source), kBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_MemcpyBaseline);

void BM_PutImageCopy(benchmark::State& state) {
  const Images& im = images();
  for (auto _ : state) {
    // Same call as the blend run except for the source handle, so the two times compare the plain
    // copy with blending.
    put_image(0, 0, 0, 0, im.source, im.dest, 0, 0, 0, 0, PUT_DEST_FIRST | PUT_SOURCE_HANDLE | PUT_DEST_HANDLE);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_PutImageCopy);

void BM_PutImageBlend(benchmark::State& state) {
  const Images& im = images();
  for (auto _ : state) {
    put_image(0, 0, 0, 0, im.translucent, im.dest, 0, 0, 0, 0, PUT_DEST_FIRST | PUT_SOURCE_HANDLE | PUT_DEST_HANDLE);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_PutImageBlend);

void BM_MapTriangleHalfScreen(benchmark::State& state) {
  const Images& im = images();
  for (auto _ : state) {
    // The destination corners (0,0), (1059,0) and (0,599) cut the screen along its diagonal; the
    // texture's corners (0,0), (255,0) and (0,255) are stretched over that triangle.
    map_triangle(0, 0, 255, 0, 0, 255, im.texture, 0, 0, kWidth - 1, 0, 0, kHeight - 1, im.dest,
                 TRIANGLE_SOURCE_HANDLE | TRIANGLE_DEST_HANDLE);
    benchmark::ClobberMemory();
  }
  // Counts half the screen, 1060 × 600 / 2 = 318,000 pixels, per pass.
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight / 2);
}
BENCHMARK(BM_MapTriangleHalfScreen);

// A 1060 x 600 PNG of the source pattern, written once through ImageMagick.
const std::string& png_path() {
  // An empty path means no picture yet, so after a failed convert each later call tries again.
  static std::string path;
  if (!path.empty()) return path;
  std::string pam = "/tmp/images_bench_" + std::to_string(getpid()) + ".pam";
  // Swaps the four-character ".pam" ending, e.g. "/tmp/images_bench_42.pam" becomes
  // "/tmp/images_bench_42.png".
  std::string png = pam.substr(0, pam.size() - 4) + ".png";
  {
    std::ofstream out(pam, std::ios::binary);
    // A binary PPM header (P6, maxval 255); each pixel is written as three bytes taken from bits
    // 16, 8 and 0, and alpha is dropped.
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    const uint32_t* c = cells(images().source);
    for (size_t i = 0; i < size_t{kWidth} * kHeight; ++i) {
      char px[3] = {static_cast<char>(c[i] >> 16), static_cast<char>(c[i] >> 8), static_cast<char>(c[i])};
      out.write(px, 3);
    }
  }
  // PNG24: asks convert for a 24-bit truecolour PNG; the path is kept only if convert exits with
  // 0.
  if (std::system(("convert " + pam + " PNG24:" + png).c_str()) == 0) path = png;
  std::remove(pam.c_str());
  return path;
}

void BM_ImgLoadAndConvertBaseline(benchmark::State& state) {
  const std::string& path = png_path();
  if (path.empty()) return state.SkipWithError("ImageMagick's convert could not make the picture");
  // An 8 × 8 surface used only for its 32-bit ARGB format, the target of each conversion.
  SDL_Surface* format_source = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
  for (auto _ : state) {
    SDL_Surface* s = IMG_Load(path.c_str());
    SDL_Surface* c = SDL_ConvertSurface(s, format_source->format, SDL_SWSURFACE);
    benchmark::DoNotOptimize(c->pixels);
    SDL_FreeSurface(c);
    SDL_FreeSurface(s);
  }
  SDL_FreeSurface(format_source);
}
BENCHMARK(BM_ImgLoadAndConvertBaseline);

void BM_LoadImageMode32(benchmark::State& state) {
  const std::string& path = png_path();
  if (path.empty()) return state.SkipWithError("ImageMagick's convert could not make the picture");
  for (auto _ : state) {
    BasicString* name = string_new(static_cast<int64_t>(path.size()), true);
    std::memcpy(name->data, path.data(), path.size());
    ImageHandle h = load_image(name, 32, true);
    // Treats a handle of -1 or above as a failed load.
    if (h >= -1) return state.SkipWithError("load_image failed");
    // Frees each loaded image within its pass, so the image table does not grow over the
    // iterations.
    free_image(h, true);
  }
}
BENCHMARK(BM_LoadImageMode32);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The reporter keeps each benchmark's time by name; the printed labels read ratio(a, b) as a's
  // time over b's.
  CpuTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.times;
  std::printf("put_image copy: %.0f%% of memcpy's speed (target 50%%)\n",
              100 * reporter.ratio("BM_MemcpyBaseline", "BM_PutImageCopy"));
  std::printf("put_image blend: %.0f%% of memcpy's speed (target 15%%)\n",
              100 * reporter.ratio("BM_MemcpyBaseline", "BM_PutImageBlend"));
  // Skipped when the triangle run is filtered out or has no time, which would otherwise divide by
  // zero.
  if (t.count("BM_MapTriangleHalfScreen") && t["BM_MapTriangleHalfScreen"] > 0)
    std::printf("map_triangle: %.0f million pixels per second (target 100)\n",
                kWidth * kHeight / 2.0 / t["BM_MapTriangleHalfScreen"] * 1e3);  // times in ns
  std::printf("load_image mode 32: %.2f times IMG_Load + SDL_ConvertSurface (target at most 1.5)\n",
              reporter.ratio("BM_LoadImageMode32", "BM_ImgLoadAndConvertBaseline"));
  // Removes the PNG only if convert made one.
  if (!png_path().empty()) std::remove(png_path().c_str());
  return 0;
}
