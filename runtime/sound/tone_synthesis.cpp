#include "runtime/sound/tone_synthesis.h"

#include <cmath>
#include <cstdlib>

#include "runtime/frame/errors.h"

int64_t sample_bytes(double seconds) {
  double frames = std::trunc(seconds * 22050.0);
  if (!(frames >= 1)) frames = 1;
  return 4 * static_cast<int64_t>(frames);
}

int64_t tone_render(double frequency, double seconds, double volume, int16_t* out) {
  const int64_t frames = sample_bytes(seconds) / 4;
  if (!(volume >= -1)) volume = -1;
  if (!(volume <= 1)) volume = 1;
  const double amplitude = volume * 32767.0;
  double step = 22050.0 * seconds == 0 ? 0 : 4.0 * frequency / 22050.0;
  if (!(std::fabs(step) <= 8)) step = 0;  // no such tone reaches here; keeps the fold finite
  double v = 0;
  bool rising = true;
  int16_t previous = 1;
  int64_t last_crossing = -1;
  for (int64_t i = 0; i < frames; ++i) {
    auto s = static_cast<int16_t>(std::trunc(v * amplitude));
    out[2 * i] = s;
    out[2 * i + 1] = s;
    if (s > 0 && previous <= 0) last_crossing = i;
    previous = s;
    v += rising ? step : -step;
    // Fold back at the peaks. Above half the sample rate one step can cross
    // a peak more than once; folding until the wave is inside keeps it
    // within full scale at every frequency.
    for (;;) {
      if (rising && v >= 1) {
        v = 2 - v;
        rising = false;
      } else if (!rising && v <= -1) {
        v = -2 - v;
        rising = true;
      } else {
        break;
      }
    }
  }
  return 4 * (last_crossing >= 0 ? last_crossing : frames);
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
