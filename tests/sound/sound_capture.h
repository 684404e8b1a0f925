// Reading what the mixer played: tests run programs with SDL's disk audio
// driver, which writes the mixed 16-bit stereo samples to a file.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

struct Capture {
  std::vector<int16_t> left, right;
};

inline Capture read_capture(const std::string& path) {
  std::string bytes = read_file(path);
  Capture c;
  size_t frames = bytes.size() / 4;
  c.left.resize(frames);
  c.right.resize(frames);
  for (size_t i = 0; i < frames; ++i) {
    int16_t pair[2];
    std::memcpy(pair, bytes.data() + 4 * i, 4);
    c.left[i] = pair[0];
    c.right[i] = pair[1];
  }
  return c;
}

// The environment that captures a child's sound into path, about as fast as
// it would play.
inline std::vector<std::string> capture_environment(const std::string& path) {
  return {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + path, "SDL_DISKAUDIODELAY=46"};
}

// A stretch of sound: frames that are not silent, between runs of at least
// two zero samples (a tone touches zero only at single samples).
struct Segment {
  size_t start;
  size_t length;
  size_t silence_before;  // zero samples before it
};

inline std::vector<Segment> find_segments(const std::vector<int16_t>& s) {
  std::vector<Segment> out;
  size_t i = 0;
  size_t zeros = 0;
  while (i < s.size()) {
    if (s[i] == 0) {
      ++zeros;
      ++i;
      continue;
    }
    if (!out.empty() && zeros < 2) {
      // a single zero inside the same sound
      out.back().length = i + 1 - out.back().start;
    } else {
      out.push_back({i, 1, zeros});
    }
    zeros = 0;
    size_t j = i + 1;
    while (j < s.size() && s[j] != 0) ++j;
    out.back().length = j - out.back().start;
    i = j;
  }
  return out;
}

// Frequency from the upward zero crossings inside [start, start + length).
inline double crossing_frequency(const std::vector<int16_t>& s, size_t start, size_t length) {
  long first = -1, last = -1, count = 0;
  for (size_t i = start + 1; i < start + length; ++i) {
    if (s[i] > 0 && s[i - 1] <= 0) {
      if (first < 0) first = static_cast<long>(i);
      last = static_cast<long>(i);
      ++count;
    }
  }
  if (count < 2) return 0;
  return (count - 1) * 22050.0 / static_cast<double>(last - first);
}

// Relative strength of one frequency in a stretch (Goertzel), scaled so a
// full-length sine of amplitude a gives about a / 2.
inline double tone_strength(const std::vector<int16_t>& s, size_t start, size_t length, double frequency) {
  double w = 2 * M_PI * frequency / 22050.0;
  double c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = start; i < start + length; ++i) {
    double s0 = s[i] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  double power = s1 * s1 + s2 * s2 - c * s1 * s2;
  return std::sqrt(power) / static_cast<double>(length);
}

inline int16_t peak(const std::vector<int16_t>& s, size_t start, size_t length) {
  int16_t p = 0;
  for (size_t i = start; i < start + length; ++i) {
    if (std::abs(s[i]) > p) p = static_cast<int16_t>(std::abs(s[i]));
  }
  return p;
}
