// Triangle-wave tones as 16-bit stereo samples at the output rate.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// The most one statement renders into memory ahead of playing (a minute of
// sound). Longer tones and music are synthesised as they play.
constexpr int64_t MAX_RENDER_BYTES = int64_t{60} * 22050 * 4;

// Bytes of n frames for a length in seconds: 4 * max(1, trunc(seconds * 22050)).
int64_t sample_bytes(double seconds);

// A triangle wave that starts at 0 and rises, one sample at a time.
struct ToneWave {
  double v;
  double step;
  double amplitude;
  bool rising;
};

// A wave of the frequency for a tone of `seconds` (a tone of no length does
// not move); volume 1.0 is full scale (values outside -1..1 are limited).
ToneWave tone_wave_start(double frequency, double seconds, double volume);

inline int16_t tone_wave_next(ToneWave* w) {
  auto s = static_cast<int16_t>(static_cast<int64_t>(w->v * w->amplitude));
  w->v += w->rising ? w->step : -w->step;
  // Fold back at the peaks. Above half the sample rate one step can cross a
  // peak more than once; folding until the wave is inside keeps it within
  // full scale at every frequency.
  for (;;) {
    if (w->rising && w->v >= 1) {
      w->v = 2 - w->v;
      w->rising = false;
    } else if (!w->rising && w->v <= -1) {
      w->v = -2 - w->v;
      w->rising = true;
    } else {
      return s;
    }
  }
}

// Writes trunc(22050 * seconds) frames (at least one) of the tone into out.
// Returns the playing length in bytes: up to the last upward zero crossing
// when there is one, so the tone ends near zero without a click; else the
// whole length.
int64_t tone_render(double frequency, double seconds, double volume, int16_t* out);

// The playing length in frames of the same tone, without storing it.
int64_t tone_playing_frames(double frequency, double seconds, double volume);

// The same into a new buffer (malloc; a failed allocation is critical error
// 257). *playing_bytes receives the playing length.
int16_t* tone_samples(double frequency, double seconds, double volume, int64_t* playing_bytes);

}  // namespace basicrt::internal
