// Tones and music longer than a minute are synthesised as they play: SOUND's
// whole range queues in little memory, the mixer plays exactly the samples
// that rendering the whole tone would give, and a score renders the same
// however it is cut into stretches and parts.
#include <SDL/SDL.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <vector>

#include "runtime/sound/sound_handles.h"
#include "runtime/sound/sound_score.h"
#include "runtime/sound/streamed_sound.h"
#include "runtime/sound/tone_synthesis.h"
#include "tests/sound/sound_capture.h"
#include "tests/sound/sound_fixture.h"

using namespace basicrt::internal;

namespace {

// Resident memory of this process, in KB.
double resident_kb() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  char line[256];
  double kb = -1;
  while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr)
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atof(line + 6);
  if (status != nullptr) std::fclose(status);
  return kb;
}

// A score with chords, overlaps, loud sums and silences between notes.
SoundScore test_score() {
  SoundScore score{};
  const ScoreNote notes[] = {
      {0, 9000, 440, 0.5, 1.0},      {0, 7000, 660, 0.4, 1.0},      {0, 5000, 880, 0.3, 0.7},
      {4000, 20000, 110, 1.0, 0.5},  {12000, 3000, 3000, 0.2, 1.0}, {30000, 8000, 16000, 0.4, 0.9},
      {30000, 2000, 37, 0.1, 1.0},
  };
  for (const ScoreNote& n : notes) EXPECT_TRUE(score_add(&score, n));
  score.total_frames = 40000;
  return score;
}

std::vector<int16_t> render_whole(const SoundScore& score) {
  std::vector<int16_t> out(2 * static_cast<size_t>(score.total_frames));
  ScoreCursor cursor{};
  EXPECT_TRUE(score_render(&score, &cursor, out.data(), score.total_frames));
  cursor_free(&cursor);
  return out;
}

}  // namespace

TEST(SoundScore, RendersTheSameInStretchesAndInParts) {
  SoundScore score = test_score();
  std::vector<int16_t> whole = render_whole(score);
  // Sums are limited to full scale; notes sound on both channels alike.
  EXPECT_EQ(*std::max_element(whole.begin(), whole.end()), 32767);
  EXPECT_EQ(*std::min_element(whole.begin(), whole.end()), -32767);
  // One tone alone is what tone_render gives.
  std::vector<int16_t> tone(2 * 11025);  // half a second
  tone_render(440, 0.5, 1.0, tone.data());
  tone.resize(2 * 9000);
  SoundScore single{};
  score_add(&single, ScoreNote{0, 9000, 440, 0.5, 1.0});
  single.total_frames = 9000;
  EXPECT_EQ(render_whole(single), tone);
  score_free(&single);
  // In the mixer's stretches (of any size), and in parts cut across notes.
  for (int64_t stretch : {1024, 1000, 7}) {
    std::vector<int16_t> pieces(whole.size());
    ScoreCursor cursor{};
    for (int64_t at = 0; at < score.total_frames; at += stretch) {
      int64_t n = std::min(stretch, score.total_frames - at);
      score_render(&score, &cursor, pieces.data() + 2 * at, n);
    }
    cursor_free(&cursor);
    EXPECT_EQ(pieces, whole) << stretch;
  }
  for (int64_t cut : {1, 4500, 13000, 29999}) {
    std::vector<int16_t> joined;
    int64_t hint = 0;
    for (int64_t first : {int64_t{0}, cut}) {
      SoundScore part{};
      int64_t frames = first == 0 ? cut : score.total_frames - cut;
      ASSERT_TRUE(score_part(&score, first, frames, &hint, &part));
      std::vector<int16_t> samples = render_whole(part);
      joined.insert(joined.end(), samples.begin(), samples.end());
      score_free(&part);
    }
    EXPECT_EQ(joined, whole) << cut;
  }
  score_free(&score);
}

class LongSounds : public SoundTest {};

TEST_F(LongSounds, EveryDurationUpToAnHourQueuesAndPlaysInLittleMemory) {
  double before = resident_kb();
  struct Case {
    double frequency, ticks;
  } cases[] = {{440, 10921}, {0, 65535}, {440, 65535}};
  std::vector<uint32_t> handles;
  for (const Case& c : cases) {
    int32_t queued = queued_items();
    sound_statement(c.frequency, c.ticks);
    EXPECT_EQ(take_error(), 0u) << c.ticks;
    ASSERT_EQ(queued_items(), queued + 1);
    int32_t last = play_queue_write.load() == 0 ? PLAY_QUEUE_SIZE - 1 : play_queue_write.load() - 1;
    SoundSlot* slot = slot_for_handle(play_queue[last]);
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(slot->score, nullptr);
    EXPECT_EQ(slot->chunk->alen, 4 * tone_playing_frames(c.frequency, c.ticks / 18.2, 1.0)) << c.ticks;
    handles.push_back(slot->handle);
  }
  pause_state.fetch_and(static_cast<uint8_t>(~2u));
  // The first starts playing, and plays on.
  play_queue_service();
  SDL_Delay(300);
  EXPECT_EQ(sound_is_playing(handles[0]), -1);
  EXPECT_LT(resident_kb() - before, 32 * 1024.0);
}

TEST(LongSoundCapture, AToneOfOverAMinutePlaysWholeAtItsFrequency) {
  // 1,111 ticks: 61 seconds, captured as fast as the mixer runs.
  std::string path = temp_path("long-capture");
  std::vector<std::string> environment = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + path,
                                          "SDL_DISKAUDIODELAY=0"};
  ChildResult r = run_program("sound_probe", {"long", "440", "1111"}, environment, 120);
  EXPECT_EQ(r.status, 0) << r.errors;
  Capture c = read_capture(path);
  std::remove(path.c_str());
  std::vector<Segment> seg = find_segments(c.left);
  ASSERT_EQ(seg.size(), 1u);
  // (The tone's first sample is 0: the segment starts at its second.)
  EXPECT_EQ(static_cast<int64_t>(seg[0].length), tone_playing_frames(440, 1111 / 18.2, 1.0) - 1);
  EXPECT_NEAR(crossing_frequency(c.left, seg[0].start, seg[0].length), 440.0, 0.5);
  // The very samples of the whole tone rendered at once.
  std::vector<int16_t> tone(2 * static_cast<size_t>(sample_bytes(1111 / 18.2) / 4));
  tone_render(440, 1111 / 18.2, 1.0, tone.data());
  int mismatches = 0;
  for (size_t i = 0; i < seg[0].length; ++i)
    if (c.left[seg[0].start + i] != tone[2 * i + 2] || c.right[seg[0].start + i] != tone[2 * i + 2]) ++mismatches;
  EXPECT_EQ(mismatches, 0);
}
