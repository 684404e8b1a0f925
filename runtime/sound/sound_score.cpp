/*
 * Keeps tones as a growable array of notes and renders any run of their frames, in order, into
 * 16-bit stereo. score_add doubles the array. score_part copies out the notes that overlap a
 * window, with starts made relative to it, and moves *from forward so later parts skip notes
 * already past. score_render works from a ScoreCursor: it moves notes that start before the end of
 * the stretch into an active list, mixes each active note into zeroed output, then keeps only the
 * notes that sound past the stretch. cursor_reset goes back to frame 0 but keeps the active array.
 */
#include "runtime/sound/sound_score.h"

#include <cstdlib>
#include <cstring>

namespace basicrt::internal {

bool score_add(SoundScore* score, const ScoreNote& note) {
  if (score->count == score->capacity) {
    // Capacity goes 0, 16, 32, 64 and so on, so appending n notes copies O(n) notes in all.
    int64_t capacity = score->capacity == 0 ? 16 : score->capacity * 2;
    auto* grown = static_cast<ScoreNote*>(std::realloc(score->notes, static_cast<size_t>(capacity) * sizeof(ScoreNote)));
    // On failure the old array, count and capacity are left as they were.
    if (grown == nullptr) return false;
    score->notes = grown;
    score->capacity = capacity;
  }
  score->notes[score->count++] = note;
  return true;
}

void score_free(SoundScore* score) {
  std::free(score->notes);
  *score = SoundScore{};
}

bool score_part(const SoundScore* score, int64_t first, int64_t frames, int64_t* from, SoundScore* part) {
  *part = SoundScore{};
  part->total_frames = frames;
  // Notes before *from ended before an earlier part's start.
  while (*from < score->count && score->notes[*from].start + score->notes[*from].frames <= first) ++*from;
  for (int64_t i = *from; i < score->count; ++i) {
    ScoreNote note = score->notes[i];
    // Starts never decrease, so the first note starting at or after the window's end ends the
    // scan.
    if (note.start >= first + frames) break;
    if (note.start + note.frames <= first) continue;
    // A note that began before the window gets a negative start: start 100 with first 150 gives
    // -50, which score_render winds forward.
    note.start -= first;
    if (!score_add(part, note)) {
      score_free(part);
      return false;
    }
  }
  return true;
}

void cursor_reset(ScoreCursor* cursor) {
  cursor->frame = 0;
  cursor->next_note = 0;
  cursor->active_count = 0;
}

void cursor_free(ScoreCursor* cursor) {
  std::free(cursor->active);
  *cursor = ScoreCursor{};
}

bool score_render(const SoundScore* score, ScoreCursor* cursor, int16_t* out, int64_t frames) {
  const int64_t first = cursor->frame;
  const int64_t end = first + frames;
  std::memset(out, 0, static_cast<size_t>(frames) * 4);
  bool ok = true;
  // Notes that start in this stretch join the sounding ones, in order.
  while (cursor->next_note < score->count && score->notes[cursor->next_note].start < end) {
    const ScoreNote& note = score->notes[cursor->next_note];
    if (cursor->active_count == cursor->active_capacity) {
      int64_t capacity = cursor->active_capacity == 0 ? 8 : cursor->active_capacity * 2;
      auto* grown =
          static_cast<ActiveNote*>(std::realloc(cursor->active, static_cast<size_t>(capacity) * sizeof(ActiveNote)));
      if (grown == nullptr) {
        ok = false;
        // The note stays at next_note, so a later call tries it again; notes already active are
        // still mixed below.
        break;
      }
      cursor->active = grown;
      cursor->active_capacity = capacity;
    }
    ActiveNote a{cursor->next_note, tone_wave_start(note.frequency, note.seconds, note.volume)};
    // A note that began before this stretch (before a part's first frame)
    // is brought to where it stands.
    for (int64_t k = note.start; k < first && k < note.start + note.frames; ++k) tone_wave_next(&a.wave);
    cursor->active[cursor->active_count++] = a;
    ++cursor->next_note;
  }
  int64_t kept = 0;
  for (int64_t j = 0; j < cursor->active_count; ++j) {
    ActiveNote& a = cursor->active[j];
    const ScoreNote& note = score->notes[a.index];
    // The note's frames are clipped to the stretch: start 1000 and 500 frames in stretch
    // 1024..2048 mix frames 1024..1499.
    int64_t from = note.start > first ? note.start : first;
    int64_t to = note.start + note.frames < end ? note.start + note.frames : end;
    for (int64_t i = from; i < to; ++i) {
      int16_t* frame = out + 2 * (i - first);
      int32_t sum = frame[0] + tone_wave_next(&a.wave);
      // Summing in int32 cannot overflow two int16 values; the sum is then limited to ±32767.
      auto s = static_cast<int16_t>(sum > 32767 ? 32767 : sum < -32767 ? -32767 : sum);
      frame[0] = s;
      frame[1] = s;
    }
    // Notes ending at or before `end` are dropped, and the kept ones are compacted in their order.
    if (note.start + note.frames > end) cursor->active[kept++] = a;
  }
  cursor->active_count = kept;
  cursor->frame = end;
  return ok;
}

}  // namespace basicrt::internal
