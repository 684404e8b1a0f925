// Triangle-wave tones as 16-bit stereo samples at the output rate.
#pragma once
#include <cstdint>

// The most one statement may render (ten minutes of sound). Longer tones or
// music are error 5 rather than an allocation of unbounded size.
constexpr int64_t MAX_RENDER_BYTES = int64_t{600} * 22050 * 4;

// Bytes of n frames for a length in seconds: 4 * max(1, trunc(seconds * 22050)).
int64_t sample_bytes(double seconds);

// Writes trunc(22050 * seconds) frames (at least one) of a triangle wave of
// the frequency into out, starting at 0 and rising; volume 1.0 is full scale
// (values outside -1..1 are limited to it). Returns the playing length in
// bytes: up to the last upward zero crossing when there is one, so the tone
// ends near zero without a click; else the whole length.
int64_t tone_render(double frequency, double seconds, double volume, int16_t* out);

// The same into a new buffer (malloc; a failed allocation is critical error
// 257). *playing_bytes receives the playing length.
int16_t* tone_samples(double frequency, double seconds, double volume, int64_t* playing_bytes);
