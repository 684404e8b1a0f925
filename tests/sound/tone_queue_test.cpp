// SOUND, BEEP, the bell, the play queue's waiting rules, the raw sample
// stream and the behaviour without an audio device, in whole programs whose
// sound is captured through SDL's disk driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "tests/sound/sound_capture.h"
#include "tests/sound/sound_files.h"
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

TEST(Tones, BeepAndTheBellCharacterAreAFifthOfASecondOfG) {
  for (const char* scenario : {"beep", "bell"}) {
    Capture c = run_captured({scenario});
    std::vector<Segment> seg = find_segments(c.left);
    ASSERT_EQ(seg.size(), 1u) << scenario;
    EXPECT_NEAR(crossing_frequency(c.left, seg[0].start, seg[0].length), 783.99, 1.0) << scenario;
    EXPECT_NEAR(static_cast<double>(seg[0].length), 4410.0, 30.0) << scenario;
  }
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
  // The ring grew beyond its first 32 KB to hold what was pushed ahead.
  EXPECT_GT(values(r.output)["ring"], 32768.0) << r.output;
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

TEST(RawSamples, TheOutputRateIsKnownThroughThePublicHeader) {
  // The probe includes nothing of the runtime but the public header.
  ChildResult r = run_program("sound_probe", {"rate"}, {"SDL_AUDIODRIVER=dummy"});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(values(r.output)["rate"], 22050) << r.output;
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

TEST(PlayCapture, NotesPausesArticulationAndChordAsTheRulesGive) {
  const std::string music = "T150 L8 O3 C E4. P4 MS G ML A P8 MN T90 L2 B L4 C,E,G";
  ChildResult r;
  Capture c = run_captured({"play", music}, &r);
  EXPECT_NE(r.output.find("played"), std::string::npos);
  // The same music worked out from the rules: a note of length n lasts
  // 60 / tempo * 4 / n seconds (dots add halves); its gap fraction is silent.
  struct Note {
    double hz;
    double seconds;  // whole length
    double gap;      // MN 1/8, MS 1/4, ML 0
    double rest_after;
  };
  auto len = [](double tempo, double n) { return 60 / tempo * 4 / n; };
  auto hz = [](int note) { return 440 * std::pow(2.0, note / 12.0); };
  const Note notes[] = {
      {hz(0 + 36 - 33), len(150, 8), 0.125, 0},
      {hz(4 + 36 - 33), len(150, 4) * 1.5, 0.125, len(150, 4)},
      {hz(7 + 36 - 33), len(150, 8), 0.25, 0},
      {hz(9 + 36 - 33), len(150, 8), 0, len(150, 8)},
      {hz(11 + 36 - 33), len(90, 2), 0.125, 0},
  };
  std::vector<Segment> seg = find_segments(c.left);
  ASSERT_EQ(seg.size(), 6u);
  for (size_t i = 0; i < 5; ++i) {
    const Note& n = notes[i];
    double sounding = std::floor((1 - n.gap) * n.seconds * 22050);
    double period = 22050 / n.hz;
    EXPECT_NEAR(crossing_frequency(c.left, seg[i].start, seg[i].length), n.hz, 1.0) << i;
    // Cut at the last upward zero crossing: less than a period short.
    EXPECT_LE(seg[i].length, sounding + 1) << i;
    EXPECT_GE(seg[i].length, sounding - period - 2) << i;
    EXPECT_NEAR(peak(c.left, seg[i].start, seg[i].length), 16383, 700) << i;
    // The silence after it: its gap and any pause, plus the next tone's
    // first sample, which is zero.
    double silence = std::floor(n.gap * n.seconds * 22050) + std::floor(n.rest_after * 22050) + 1;
    EXPECT_NEAR(static_cast<double>(seg[i + 1].silence_before), silence, 2) << i;
  }
  // The chord: three notes of a quarter at T90 sounding together.
  const Segment& chord = seg[5];
  EXPECT_NEAR(static_cast<double>(chord.length), std::floor(0.875 * len(90, 4) * 22050), 90);
  for (int note : {0, 4, 7}) {
    EXPECT_GT(tone_strength(c.left, chord.start, chord.length, hz(note + 36 - 33)), 2000) << note;
  }
  EXPECT_LT(tone_strength(c.left, chord.start, chord.length, hz(2 + 36 - 33)), 700);
}

TEST(SoundFiles, PlayedPausedCopiedPannedLimitedLoopedAsCaptured) {
  std::string dir = temp_path("files");
  ASSERT_EQ(shell("mkdir -p '" + dir + "'"), 0);
  write_wav(dir + "/tone.wav", 440, 0.5);
  write_ogg(dir + "/tone.ogg", 660, 1.0);
  write_ogg(dir + "/other.ogg", 880, 1.0);
  Capture c = run_captured({"files", dir});
  shell("rm -rf '" + dir + "'");
  std::vector<Segment> seg = find_segments(c.right);
  ASSERT_EQ(seg.size(), 10u);
  // Lengths that the program times with its own sleeps get wide bounds: the
  // disk driver falls behind the clock on a busy machine. Lengths that the
  // sound itself sets are close.
  struct Expect {
    const char* what;
    double hz, shortest, longest, peak;
  } expect[] = {
      {"before the pause", 440, 0.05, 0.45, 16384},  {"after the pause", 440, 0.05, 0.45, 16384},
      {"two copies", 440, 0.52, 0.8, 32767},         {"panned", 440, 0.47, 0.53, 16384},
      {"music", 660, 0.1, 0.5, 16384},               {"second music", 880, 0.95, 1.05, 16384},
      {"from half way", 660, 0.44, 0.56, 16384},     {"limited", 440, 0.1, 0.3, 16384},
      {"looped then closed", 440, 0.7, 1.6, 16384},  {"played from file", 660, 0.95, 1.05, 8192},
  };
  for (size_t i = 0; i < 10; ++i) {
    const Expect& e = expect[i];
    EXPECT_NEAR(crossing_frequency(c.right, seg[i].start, seg[i].length), e.hz, 2) << e.what;
    EXPECT_GE(seg[i].length / 22050.0, e.shortest) << e.what;
    EXPECT_LE(seg[i].length / 22050.0, e.longest) << e.what;
    if (i == 2) {
      // Two copies of half a second that overlap: the segment is longer than
      // one copy and shorter than two in a row (checked above). Where they
      // overlap their waves add up, to 32,767 in phase; the mixer may start
      // the second a chunk later, in another phase, so only the bounds of
      // one copy and of the clipped sum hold.
      EXPECT_GE(peak(c.right, seg[i].start, seg[i].length), 16384 * 0.88) << e.what;
      EXPECT_LE(peak(c.right, seg[i].start, seg[i].length), 32767) << e.what;
      continue;
    }
    EXPECT_NEAR(peak(c.right, seg[i].start, seg[i].length), e.peak, e.peak * 0.12) << e.what;
  }
  // Paused and resumed, the sound plays its whole half second once; the
  // copy at volume 0 made no segment of its own; the panned copy is all on
  // the right.
  EXPECT_NEAR((seg[0].length + seg[1].length) / 22050.0, 0.5, 0.03);
  EXPECT_LT(peak(c.left, seg[3].start, seg[3].length), 1500);
}
