// Sound: how fast PLAY renders against real time, the processor share of
// background music with the queue service running against the mixer playing
// the same samples directly, and resident memory over 10,000 SOUND tones.
//   sound_bench [seconds of music for the processor share, default 6]
// Runs on SDL's dummy audio driver (real-time pace); the tone run re-starts
// this program on the disk driver writing to /dev/null, which plays as fast
// as the processor allows.
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "bench/cpu_time_reporter.h"
#include "bench/bench_support.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/sound/music_language.h"
#include "runtime/sound/play_queue.h"
#include "runtime/sound/sound_output.h"
#include "runtime/sound/sound_slots.h"

using namespace basicrt::internal;

namespace {
// One minute at T120 in quarter notes: 120 notes, some as chords.
std::string minute_tune() {
  std::string tune = "MB T120 L4 O3";
  const char* bar[] = {"C", "E", "G", "C,E,G", "D", "F", "A", "B-,D"};
  for (int i = 0; i < 120; ++i) tune += bar[i % 8];
  return tune;
}

BasicString* text(const std::string& s) { return string_from_literal(s.data(), static_cast<int32_t>(s.size())); }

void reset_music() {
  music_tempo = 120;
  music_length = 4;
  music_volume = 50;
  music_gap = 0.125;
  music_octave = 4;
  music_background = 1;
}

void BM_PlayRenderOneMinute(benchmark::State& state) {
  std::string tune = minute_tune();
  for (auto _ : state) {
    reset_music();
    uint32_t mark = temp_count;
    play_statement(text(tune));
    free_temporaries(mark, 0);
    if (error_pending()) state.SkipWithError("PLAY failed");
    state.PauseTiming();
    play_queue_reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlayRenderOneMinute)->Unit(benchmark::kMillisecond);

long resident_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// Processor time over the seconds while something plays.
double share_while(double seconds, const std::function<void()>& start, bool serve) {
  std::atomic<bool> stop{false};
  std::thread service;
  if (serve) {
    // What the main loop does: a sound step every 16 ms.
    service = std::thread([&] {
      while (!stop.load()) {
        sound_main_loop_step();
        SDL_Delay(16);
      }
    });
  }
  start();
  double cpu = own_cpu_seconds();
  Uint32 begin = SDL_GetTicks();
  SDL_Delay(static_cast<Uint32>(seconds * 1000));
  double used = own_cpu_seconds() - cpu;
  double wall = (SDL_GetTicks() - begin) * 0.001;
  stop.store(true);
  if (service.joinable()) service.join();
  return used / wall;
}

void processor_share(double seconds) {
  // The same minute of music: rendered once and played by the mixer
  // directly, then through PLAY in the background with the queue served.
  reset_music();
  play_statement(text(minute_tune()));
  int32_t last = play_queue_write.load() - 1;
  SoundSlot* slot = slot_for_handle(play_queue[last]);
  if (slot == nullptr) {
    std::printf("processor share: PLAY queued nothing\n");
    return;
  }
  Mix_Chunk* chunk = slot->chunk;
  double direct = share_while(seconds, [&] { Mix_PlayChannel(0, chunk, 0); }, false);
  play_queue_reset();
  reset_music();
  SDL_Delay(200);
  double queued = share_while(seconds, [&] { play_statement(text(minute_tune())); }, true);
  play_queue_reset();
  std::printf("background music: %.2f%% of one core through PLAY and the queue service, %.2f%% with the mixer "
              "playing the same samples directly: %.2f%% more (target < 5%%)\n",
              100 * queued, 100 * direct, 100 * (queued - direct));
}

// 10,000 short tones, each played and released before the next (the
// waiting SOUND does, with the service of the main loop run here).
void tone_memory() {
  long after_first = 0;
  for (int i = 0; i < 10000; ++i) {
    sound_statement(1000, 0.1);
    while (pause_state.load() & 2) {
      play_queue_service();
      SDL_Delay(0);
    }
    if (i == 999) after_first = resident_kb();
  }
  long after_all = resident_kb();
  std::printf("resident memory: %ld KB after 1,000 tones, %ld KB after 10,000 (growth %ld KB)\n", after_first,
              after_all, after_all - after_first);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--tones") == 0) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    strings_init();
    if (!sound_init()) return 1;
    tone_memory();
    return 0;
  }
  double seconds = argc > 1 ? std::atof(argv[1]) : 6;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  strings_init();
  if (!sound_init()) return 1;
  int bench_argc = 1;
  benchmark::Initialize(&bench_argc, argv);
  CpuTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double render_ms = reporter.times["BM_PlayRenderOneMinute"];  // in the benchmark's unit
  if (render_ms > 0) {
    std::printf("PLAY renders one minute of music in %.1f ms of processor time: %.0f times real time (target >= 200)\n",
                render_ms, 60000 / render_ms);
  }
  processor_share(seconds);
  std::fflush(stdout);
  std::string command = "'" + std::string(argv[0]) + "' --tones";
  return std::system(command.c_str()) == 0 ? 0 : 1;
}
