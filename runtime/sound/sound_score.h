// Sounds kept as a score of tones rather than as samples: a tone, or a
// whole PLAY, placed at frame positions. A score renders any stretch of its
// frames in order, so a long sound is synthesised as the mixer plays it, in
// bounded memory, with the same samples as rendering it whole would give.
#pragma once
#include <cstdint>

#include "runtime/sound/tone_synthesis.h"

namespace basicrt::internal {

// One tone: starts at a frame (negative when it began before the score's
// first frame) and sounds for its playing length.
struct ScoreNote {
  int64_t start;
  int64_t frames;
  double frequency;
  double seconds;
  double volume;
};

// Notes in the order they were placed, their starts never decreasing. Where
// notes overlap, each is added in that order, each sum limited to full scale.
struct SoundScore {
  ScoreNote* notes;
  int64_t count;
  int64_t capacity;
  int64_t total_frames;
};

// A note that is sounding, and its wave.
struct ActiveNote {
  int64_t index;
  ToneWave wave;
};

// Where a rendering of a score stands.
struct ScoreCursor {
  int64_t frame;      // the next frame to render
  int64_t next_note;  // the first note not yet started
  ActiveNote* active;
  int64_t active_count;
  int64_t active_capacity;
};

// Appends a note (false when memory runs out).
bool score_add(SoundScore* score, const ScoreNote& note);
void score_free(SoundScore* score);

// The notes of frames [first, first + frames) as a score of their own, its
// frame 0 at `first`. Parts are taken in order: *from (0 for the first part)
// remembers where the search may start.
bool score_part(const SoundScore* score, int64_t first, int64_t frames, int64_t* from, SoundScore* part);

void cursor_reset(ScoreCursor* cursor);
void cursor_free(ScoreCursor* cursor);
// Renders the next `frames` frames (16-bit stereo, both channels alike) and
// moves on. False when memory runs out (the frames are then silent).
bool score_render(const SoundScore* score, ScoreCursor* cursor, int16_t* out, int64_t frames);

}  // namespace basicrt::internal
