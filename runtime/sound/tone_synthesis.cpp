/*
 * Makes triangle-wave tones at 22050 frames a second, writing each sample to both channels.
 * tone_render, which stores the samples, and tone_playing_frames, which discards them, both run
 * the same loop in tone_frames. So both find the same playing length. tone_samples allocates
 * sample_bytes for the tone and fills it with tone_render.
 */
#include "runtime/sound/tone_synthesis.h"

#include <cmath>
#include <cstdlib>

#include "runtime/core/errors.h"

namespace basicrt::internal {

int64_t sample_bytes(double seconds) {
  double frames = std::trunc(seconds * 22050.0);
  // NaN, zero and negative lengths give one frame; 0.5 s gives 11025 frames, or 44100 bytes.
  if (!(frames >= 1)) frames = 1;
  return 4 * static_cast<int64_t>(frames);
}

ToneWave tone_wave_start(double frequency, double seconds, double volume) {
  if (!(volume >= -1)) volume = -1;
  if (!(volume <= 1)) volume = 1;
  // One period moves the wave 4 units in all (0 to 1, down to -1, back to 0), so 441 Hz gives a
  // step of 0.08 and a 50-frame period.
  double step = 22050.0 * seconds == 0 ? 0 : 4.0 * frequency / 22050.0;
  if (!(std::fabs(step) <= 8)) step = 0;  // no such tone reaches here; keeps the fold finite
  return ToneWave{0, step, volume * 32767.0, true};
}

namespace {
// Runs the tone's frames through `sink` and gives its playing length in frames.
template <typename Sink>
int64_t tone_frames(double frequency, double seconds, double volume, Sink sink) {
  const int64_t frames = sample_bytes(seconds) / 4;
  ToneWave wave = tone_wave_start(frequency, seconds, volume);
  // Starting from a positive value means the wave's own start at 0 never counts as a crossing.
  int16_t previous = 1;
  int64_t last_crossing = -1;
  for (int64_t i = 0; i < frames; ++i) {
    int16_t s = tone_wave_next(&wave);
    sink(i, s);
    if (s > 0 && previous <= 0) last_crossing = i;
    previous = s;
  }
  // The length ends just before the last sample that rises from 0 or below to above 0. A tone with
  // no such crossing, like a silent one, keeps its full length.
  return last_crossing >= 0 ? last_crossing : frames;
}
}  // namespace

int64_t tone_render(double frequency, double seconds, double volume, int16_t* out) {
  return 4 * tone_frames(frequency, seconds, volume, [out](int64_t i, int16_t s) {
           out[2 * i] = s;
           out[2 * i + 1] = s;
         });
}

int64_t tone_playing_frames(double frequency, double seconds, double volume) {
  return tone_frames(frequency, seconds, volume, [](int64_t, int16_t) {});
}

int16_t* tone_samples(double frequency, double seconds, double volume, int64_t* playing_bytes) {
  auto* buffer = static_cast<int16_t*>(std::malloc(static_cast<size_t>(sample_bytes(seconds))));
  if (buffer == nullptr) {
    raise_error(257);
    *playing_bytes = 0;
    return nullptr;
  }
  *playing_bytes = tone_render(frequency, seconds, volume, buffer);
  return buffer;
}

}  // namespace basicrt::internal
