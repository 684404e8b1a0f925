// PLAY's music language: what one statement renders, its errors, and the
// bounds on what it may render.
#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/core/basic_string.h"
#include "runtime/sound/music_language.h"
#include "runtime/sound/tone_synthesis.h"
#include "tests/sound/sound_capture.h"
#include "tests/sound/sound_fixture.h"

using namespace basicrt::internal;

namespace {
struct MusicState {
  double tempo, length, volume, gap, background;
  int32_t octave;
};

void reset_music() {
  music_tempo = 120;
  music_length = 4;
  music_volume = 50;
  music_gap = 0.125;
  music_octave = 4;
  music_background = 1;  // tests look at the rendered sound, not at the wait
}

class PlayTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    reset_music();
  }
  // Renders in the background and gives the queued samples.
  std::vector<int16_t> render(const std::string& music) {
    int32_t before = queued_items();
    play_statement(text(music));
    EXPECT_EQ(take_error(), 0u) << music;
    EXPECT_EQ(queued_items(), before + 1) << music;
    return queued_left();
  }
};

// A data segment variable for "=" references: type code and offset.
std::string reference(uint8_t code, uint16_t offset) {
  return std::string("=") + static_cast<char>(code) + static_cast<char>(offset & 0xFF) +
         static_cast<char>(offset >> 8);
}
}  // namespace

TEST_F(PlayTest, QuarterNoteAtTempo120IsTheSpecifiedToneAndSilence) {
  std::vector<int16_t> s = render("T120 L4 O2 A");
  auto seg = find_segments(s);
  ASSERT_EQ(seg.size(), 1u);
  EXPECT_NEAR(crossing_frequency(s, 0, seg[0].length), 440.0, 0.5);
  // 7/8 of half a second sounds, cut at its last upward zero crossing; an
  // eighth of it is silent.
  EXPECT_LE(seg[0].length, 9646u);
  EXPECT_GT(seg[0].length, 9646u - 51u);
  EXPECT_EQ(s.size() - (seg[0].start + seg[0].length), 1378u);
  // Volume 50 of 100: half scale.
  EXPECT_NEAR(peak(s, 0, s.size()), 16383, 700);  // within one step of the peak
}

TEST_F(PlayTest, PitchNumbering) {
  struct Case {
    const char* music;
    double hz;
  } cases[] = {
      {"ML O4 A", 1760.0}, {"ML N0", 65.406}, {"ML O3 G", 783.99}, {"ML O2 C#", 277.18},
      {"ML O2 D-", 277.18}, {"ML O2 C+", 277.18}, {"ML O0 C", 65.406}, {"ML t120o3c", 523.25},
  };
  for (const Case& c : cases) {
    reset_music();
    std::vector<int16_t> s = render(c.music);
    EXPECT_NEAR(crossing_frequency(s, 0, s.size()), c.hz, c.hz * 0.001) << c.music;
  }
}

TEST_F(PlayTest, LengthsDotsTempoAndArticulation) {
  // Frames rendered, with legato notes and pauses measured exactly.
  struct Case {
    const char* music;
    double seconds;  // what the rules give
  } cases[] = {
      {"P", 0.5}, {"P8", 0.25}, {"P4.", 0.75}, {"P4..", 0.875}, {"T60 P", 1.0},
      {"L8 P", 0.25}, {"L16 P2", 1.0}, {"T 2 4 0 P", 0.25}, {"P,P", 0.5}, {"P2,P4", 1.0},
  };
  for (const Case& c : cases) {
    reset_music();
    EXPECT_EQ(render(c.music).size(), static_cast<size_t>(c.seconds * 22050)) << c.music;
  }
  // Notes: MS leaves a quarter of the length silent, ML none, and a note's
  // own length or dots override the default.
  auto silent_tail = [](const std::vector<int16_t>& s) {
    size_t n = 0;
    while (n < s.size() && s[s.size() - 1 - n] == 0) ++n;
    return n;
  };
  reset_music();
  EXPECT_EQ(silent_tail(render("MS C")), static_cast<size_t>(0.125 * 22050) + 0u);
  reset_music();
  std::vector<int16_t> legato = render("ML C4.");
  EXPECT_LE(legato.size(), static_cast<size_t>(0.75 * 22050));
  EXPECT_GT(legato.size(), static_cast<size_t>(0.75 * 22050) - 90);
  // A length of 0 is the default length.
  reset_music();
  EXPECT_EQ(render("ML C0").size(), render("ML C").size());
  reset_music();
  std::vector<int16_t> dotted = render("ML C4..");
  EXPECT_GT(dotted.size(), static_cast<size_t>(0.875 * 22050) - 90);
  // State persists from one PLAY to the next.
  reset_music();
  play_statement(text("T60 L2 O1 MS"));
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(music_tempo, 60);
  EXPECT_EQ(music_length, 2);
  EXPECT_EQ(music_octave, 1);
  EXPECT_EQ(music_gap, 0.25);
  EXPECT_EQ(render("P").size(), 2u * 22050u);
  // '<' at octave 0 and '>' at 6 are ignored.
  play_statement(text("O0<<"));
  EXPECT_EQ(music_octave, 0);
  play_statement(text("O6>>"));
  EXPECT_EQ(music_octave, 6);
}

TEST_F(PlayTest, ChordsMixAndStayWithinFullScale) {
  std::vector<int16_t> single = render("ML V100 O2 C");
  std::vector<int16_t> chord = render("ML V100 O2 C,E,G");
  EXPECT_NEAR(static_cast<double>(chord.size()), static_cast<double>(single.size()), 60);
  // All three pitches sound at once.
  for (double hz : {261.63, 329.63, 392.0}) {
    EXPECT_GT(tone_strength(chord, 0, chord.size() / 2, hz), 4000) << hz;
  }
  EXPECT_LT(tone_strength(chord, 0, chord.size() / 2, 300.0), 1500);
  // Three equal full-scale notes: sums are limited, never wrapped.
  std::vector<int16_t> triple = render("ML V100 O2 C,C,C");
  for (size_t i = 0; i < single.size() && i < triple.size(); ++i) {
    int expected = 3 * single[i];
    expected = expected > 32767 ? 32767 : expected < -32767 ? -32767 : expected;
    ASSERT_EQ(triple[i], expected) << i;
  }
}

TEST_F(PlayTest, VariableReferencesReadTheDataSegment) {
  int16_t tempo = 60;
  std::memcpy(data_segment + 100, &tempo, 2);
  double length = 7.5;  // rounds to 8, halves to even
  std::memcpy(data_segment + 200, &length, 8);
  uint64_t field = 0xFFFF'FFFF'FFFF'FF08;  // low 4 bits: 8
  std::memcpy(data_segment + 300, &field, 8);
  play_statement(text("T" + reference(2, 100) + "L" + reference(8, 200)));
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(music_tempo, 60);
  EXPECT_EQ(music_length, 8);
  play_statement(text("L" + reference(64 + 4, 300)));
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(music_length, 8);
  // Signed 4-bit field of 8 is -8: not a length.
  play_statement(text("L" + reference(128 + 64 + 4, 300)));
  EXPECT_EQ(take_error(), 5u);
}

TEST_F(PlayTest, BadMusicIsErrorFiveAndQueuesNothing) {
  int32_t value = -5;
  std::memcpy(data_segment + 400, &value, 4);
  double huge = 1e12;
  std::memcpy(data_segment + 408, &huge, 8);
  const std::string cases[] = {
      "X", "CX", "C##", "C4#", "C-+", "N85", "N", "P0", "P65", "C65", "L0", "L65", "L", "O7", "T31",
      "T256", "V101", "MX", "M", "M5B", ",", "C,,", "4", "C.5", "L4.", "<5", "L18446744073709551620",
      "L99999999999999999999999", "=", "L=\x02", std::string("L=\x03\x00\x00", 5),
      "L" + reference(20, 400) + "5", "V" + reference(20, 400), "T" + reference(8, 408),
      "C" + reference(20, 400) + reference(20, 400),
  };
  for (const std::string& music : cases) {
    reset_music();
    int32_t before = queued_items();
    play_statement(text(music));
    EXPECT_EQ(take_error(), 5u) << music;
    EXPECT_EQ(queued_items(), before) << music;
  }
  // Commands before the error keep their effect.
  reset_music();
  play_statement(text("T200 L4."));
  EXPECT_EQ(take_error(), 5u);
  EXPECT_EQ(music_tempo, 200);
  EXPECT_EQ(music_length, 4);
}

TEST_F(PlayTest, MusicOfAnyLengthIsQueued) {
  auto whole_pauses = [](int n) {
    std::string s = "T32 L1";  // 7.5 s each
    for (int i = 0; i < n; ++i) s += "P1";
    return s;
  };
  struct Case {
    std::string music;
    uint32_t error;
    int parts;       // queue items
    double seconds;  // the whole music's length
  } cases[] = {
      // Over ten minutes: synthesised as it plays.
      {whole_pauses(81) + "C", 0, 1, 82 * 7.5},
      // Over an hour: two parts, one after the other.
      {whole_pauses(520), 0, 2, 520 * 7.5},
      // Over a day is refused, a note or a pause beyond it.
      {whole_pauses(11520) + "P1", 5, 0, 0},
      {whole_pauses(11520) + "C", 5, 0, 0},
  };
  for (const Case& c : cases) {
    play_queue_reset();
    play_statement(text(c.music));
    EXPECT_EQ(take_error(), c.error);
    ASSERT_EQ(queued_items(), c.parts);
    int64_t bytes = 0;
    for (int back = 1; back <= c.parts; ++back) {
      int32_t p = play_queue_write.load() - back;
      if (p < 0) p += PLAY_QUEUE_SIZE;
      bytes += slot_for_handle(play_queue[p])->chunk->alen;
    }
    EXPECT_NEAR(bytes / 88200.0, c.seconds, 0.1) << c.parts;
  }
  // A long string of short notes.
  std::string notes = "T255 L64";
  while (notes.size() < 100000) notes += "CDEFGAB";
  play_statement(text(notes));
  EXPECT_EQ(take_error(), 0u);
}

TEST_F(PlayTest, ForegroundPlayWaitsOnlyForWhatWasQueued) {
  music_background = 0;
  play_statement(text("C"));
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(queued_items(), 2);  // the music, then its marker
  EXPECT_NE(pause_state.load() & 2, 0);
  EXPECT_EQ(play_queue_marker.load(), play_queue_write.load() - 1);
  play_queue_reset();
  EXPECT_EQ(pause_state.load() & 2, 0);
  // With every slot taken, the music is dropped and nothing waits for it.
  std::vector<uint32_t> taken;
  for (;;) {
    void* buffer = std::calloc(4, 1);
    uint32_t h = sound_from_samples(buffer, 4);
    if (h == 0) {
      std::free(buffer);
      break;
    }
    taken.push_back(h);
  }
  EXPECT_EQ(taken.size(), static_cast<size_t>(SOUND_SLOT_COUNT));
  int32_t before = queued_items();
  play_statement(text("CDE"));
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(queued_items(), before);
  EXPECT_EQ(pause_state.load() & 2, 0);
}

TEST_F(PlayTest, MusicBackgroundFlushesWhatCameBeforeAsForeground) {
  music_background = 0;
  play_statement(text("C MB D"));
  EXPECT_EQ(take_error(), 0u);
  // C with its marker (the program waits for it), then D alone.
  EXPECT_EQ(queued_items(), 3);
  EXPECT_EQ(play_queue_marker.load(), play_queue_write.load() - 2);
  EXPECT_EQ(music_background, 1);
}

TEST_F(SoundTest, SoundStatementChecksAndBoundsItsTone) {
  struct Case {
    double frequency, duration;
    uint32_t error;
    int queued;
  } cases[] = {
      {36, 1, 5, 0},     {32768, 1, 5, 0}, {440, -1, 5, 0},  {440, 65536, 5, 0},
      {NAN, 1, 5, 0},    {440, NAN, 5, 0}, {440, 0, 0, 0},   {0, 18.2, 0, 1},
      {37, 1, 0, 1},     {32767, 1, 0, 1}, {440, 65535, 0, 1},  {0, 65535, 0, 1}, {440, 10921, 0, 1},
  };
  for (const Case& c : cases) {
    play_queue_reset();
    int32_t before = queued_items();
    sound_statement(c.frequency, c.duration);
    EXPECT_EQ(take_error(), c.error) << c.frequency << " " << c.duration;
    EXPECT_EQ(queued_items(), before + c.queued) << c.frequency << " " << c.duration;
  }
  pause_state.fetch_and(static_cast<uint8_t>(~2u));
}

TEST(ToneSynthesis, EveryFrequencyStaysWithinFullScale) {
  // Above half the sample rate one step crosses a peak; the wave must still
  // stay inside full scale and keep its level.
  std::vector<int16_t> out(2 * 22050);
  for (double hz : {440.0, 11000.0, 11100.0, 16000.0, 21000.0, 32767.0}) {
    tone_render(hz, 1.0, 1.0, out.data());
    int lowest = 0, highest = 0;
    for (int16_t s : out) {
      lowest = std::min<int>(lowest, s);
      highest = std::max<int>(highest, s);
    }
    EXPECT_GE(lowest, -32767) << hz;
    EXPECT_LE(highest, 32767) << hz;
    EXPECT_GT(highest, 20000) << hz;
  }
  // Volumes beyond full scale are limited; a silent tone has no crossing.
  std::vector<int16_t> full(2 * 2205);
  tone_render(440, 0.1, 1.0, full.data());
  tone_render(440, 0.1, 3.0, out.data());
  EXPECT_TRUE(std::equal(full.begin(), full.end(), out.begin()));
  tone_render(440, 0.1, -3.0, out.data());
  EXPECT_EQ(out[2], -full[2]);
  EXPECT_EQ(tone_render(0, 0.1, 1.0, out.data()), 4 * 2205);
  EXPECT_EQ(sample_bytes(0), 4);
  EXPECT_EQ(sample_bytes(1.0), 4 * 22050);
}
