// SOUND, BEEP, the bell, the play queue's waiting rules, the raw sample
// stream and the behaviour without an audio device, in whole programs whose
// sound is captured through SDL's disk driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "tests/sound/sound_capture.h"
#include "tests/support/child_process.h"

namespace {
const char* NO_DEVICE_LINE = "No sound output could be opened; the program runs without sound.\n";

std::map<std::string, double> values(const std::string& output) {
  std::map<std::string, double> v;
  std::istringstream in(output);
  std::string name;
  double value;
  while (in >> name >> value) v[name] = value;
  return v;
}

Capture run_captured(const std::vector<std::string>& args, ChildResult* result = nullptr) {
  std::string path = temp_path("capture");
  ChildResult r = run_program("sound_probe", args, capture_environment(path), 60);
  EXPECT_EQ(r.status, 0) << r.errors;  // (the disk driver announces itself on standard error)
  if (result != nullptr) *result = r;
  Capture c = read_capture(path);
  std::remove(path.c_str());
  return c;
}
}  // namespace

TEST(Tones, SoundPlaysOneSecondOfTriangleAtItsFrequency) {
  Capture c = run_captured({"sound"});
  std::vector<Segment> seg = find_segments(c.left);
  ASSERT_EQ(seg.size(), 1u);
  // The start-up silence comes first.
  EXPECT_GE(seg[0].start, 8192u);
  EXPECT_NEAR(crossing_frequency(c.left, seg[0].start, seg[0].length), 440.0, 1.0);
  // 18.2 ticks: a second, cut at its last upward zero crossing.
  EXPECT_LE(seg[0].length, 22050u);
  EXPECT_GE(seg[0].length, 22050u - 1024u);
  EXPECT_GE(peak(c.left, seg[0].start, seg[0].length), 32700);
  EXPECT_EQ(c.left, c.right);
  // A triangle: the fundamental with a third harmonic of about 1/9 of it.
  double f1 = tone_strength(c.left, seg[0].start, seg[0].length, 440);
  double f3 = tone_strength(c.left, seg[0].start, seg[0].length, 1320);
  EXPECT_NEAR(f3 / f1, 1.0 / 9, 0.02);
}

TEST(Tones, BeepIsAFifthOfASecondOfG) {
  Capture c = run_captured({"beep"});
  std::vector<Segment> seg = find_segments(c.left);
  ASSERT_EQ(seg.size(), 1u);
  EXPECT_NEAR(crossing_frequency(c.left, seg[0].start, seg[0].length), 783.99, 1.0);
  EXPECT_NEAR(static_cast<double>(seg[0].length), 4410.0, 30.0);
}

TEST(Tones, SoundAndForegroundPlayWaitBackgroundPlayDoesNot) {
  ChildResult r;
  run_captured({"waiting"}, &r);
  std::map<std::string, double> t = values(r.output);
  ASSERT_EQ(t.size(), 5u) << r.output;
  // The first tone waits for the start-up silence (0.37 s); each further
  // SOUND returns when its own tone starts, after the previous half second.
  EXPECT_GE(t["sound1"], 330);
  EXPECT_GE(t["sound2"] - t["sound1"], 420);
  EXPECT_GE(t["sound3"] - t["sound2"], 420);
  // Background music (2 s) does not hold the program.
  EXPECT_LT(t["background"] - t["sound3"], 1000);
  // Foreground music returns when it has played: the rest of the third
  // tone, the background music, then its own second.
  EXPECT_GE(t["foreground"] - t["background"], 2800);
}

TEST(RawSamples, PushedFasterThanPlayedAllArriveInOrder) {
  const int frames = 129 * 512;  // three seconds, whole publishing blocks
  ChildResult r;
  Capture c = run_captured({"raw", std::to_string(frames)}, &r);
  // The ring grew to hold everything pushed at once.
  EXPECT_GE(values(r.output)["ring"], frames * 4.0) << r.output;
  size_t start = 0;
  while (start < c.left.size() && c.left[start] == 0) ++start;
  ASSERT_GE(c.left.size(), start + frames + 100);
  int mismatches = 0;
  for (int i = 0; i < frames; ++i) {
    double v = ((i * 7) % 30011) / 30011.0 - 0.5;
    auto left = static_cast<int16_t>(std::floor(v * 32767.99999));
    auto right = static_cast<int16_t>(std::floor(-v * 32767.99999));
    if (c.left[start + i] != left || c.right[start + i] != right) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
  // Nothing after the stream ran dry.
  for (size_t i = start + frames; i < c.left.size(); ++i) ASSERT_EQ(c.left[i], 0) << i;
}

TEST(NoDevice, SoundStatementsAreSilentAndTheProgramGoesOn) {
  ChildResult r = run_program("sound_probe", {"no-device"}, {"SDL_AUDIODRIVER=no-such-driver"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("handle 0\ndone"), std::string::npos) << r.output;
  EXPECT_EQ(r.errors, NO_DEVICE_LINE);
}

TEST(NoDevice, LibrariesUnderneathStayQuiet) {
  // Where the sound card library finds no card, it would print its own
  // errors; on a machine with one, nothing is printed at all.
  ChildResult r = run_program("sound_probe", {"no-device"}, {"SDL_AUDIODRIVER=alsa"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.errors.empty() || r.errors == NO_DEVICE_LINE) << r.errors;
}

TEST(NoDevice, AProgramWithoutSoundWritesNothing) {
  ChildResult r = run_program("sound_probe", {"silent"}, {"SDL_AUDIODRIVER="});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, "");
}
