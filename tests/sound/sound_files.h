// Sound files for tests: WAV written here, OGG Vorbis made with sox.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

// A 16-bit stereo WAV of a sine at half scale.
inline void write_wav(const std::string& path, double hz, double seconds, int rate = 22050) {
  auto frames = static_cast<uint32_t>(seconds * rate);
  std::vector<int16_t> data(2 * frames);
  for (uint32_t i = 0; i < frames; ++i) {
    auto s = static_cast<int16_t>(16384 * std::sin(2 * M_PI * hz * i / rate));
    data[2 * i] = data[2 * i + 1] = s;
  }
  auto u32 = [](std::ofstream& f, uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::ofstream& f, uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  std::ofstream f(path, std::ios::binary);
  uint32_t bytes = frames * 4;
  f.write("RIFF", 4);
  u32(f, 36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(f, 16);
  u16(f, 1);
  u16(f, 2);
  u32(f, static_cast<uint32_t>(rate));
  u32(f, static_cast<uint32_t>(rate) * 4);
  u16(f, 4);
  u16(f, 16);
  f.write("data", 4);
  u32(f, bytes);
  f.write(reinterpret_cast<const char*>(data.data()), bytes);
}

// An OGG Vorbis file of a sine at half scale, made with sox (installed by
// scripts/setup.sh); the test fails when sox is missing.
inline void write_ogg(const std::string& path, double hz, double seconds) {
  int status = shell("sox -n -r 22050 -c 2 '" + path + "' synth " + std::to_string(seconds) + " sine " +
                     std::to_string(hz) + " vol 0.5 2>&1");
  ASSERT_EQ(status, 0) << "sox could not make " << path;
}
