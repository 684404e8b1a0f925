#include "runtime/sound/music_language.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/sound/play_queue.h"
#include "runtime/sound/sound_output.h"
#include "runtime/sound/sound_score.h"
#include "runtime/sound/sound_slots.h"
#include "runtime/sound/streamed_sound.h"
#include "runtime/sound/tone_synthesis.h"
#include "runtime/text/variable_reference.h"

namespace basicrt::internal {

double music_tempo = 120;
double music_length = 4;
double music_volume = 50;
double music_gap = 0.125;
int32_t music_octave = 4;
double music_background = 0;

namespace {
enum class Command { NONE, NOTE, L, O, N, M, T, P, V };
enum class Number { NONE, DIGITS, REFERENCE };

// What one PLAY has rendered: its notes as a score, positions in frames.
struct Render {
  SoundScore score;  // total_frames: the extent rendered
  int64_t position;  // where the next note goes
};

// The parser's pending command.
struct Pending {
  Command command;
  int64_t note;
  bool accidental;
  Number number_kind;
  int64_t number;
  int32_t dots;
};

bool fail() {
  raise_error(5);
  return false;
}

double base_duration() { return (60 / music_tempo) * (4 / music_length); }

// Extends the rendered extent to `end` (what lies beyond is silent); the
// write position moves there unless the next note sounds with this one.
void render_extend(Render& r, int64_t end, bool advance) {
  if (end > r.score.total_frames) r.score.total_frames = end;
  if (advance) r.position = end;
}

double dotted(double duration, int32_t dots) {
  double total = duration;
  double add = duration;
  for (int32_t i = 0; i < dots && add != 0; ++i) {
    add /= 2;
    total += add;
  }
  return total;
}

// A note: its tone, cut at its last upward zero crossing, then its silent
// part; both move the position unless the note is part of a chord. Where
// notes overlap their samples add up, limited to full scale.
bool render_note(Render& r, int64_t note, double duration, bool chord) {
  double sounding = (1 - music_gap) * duration;
  double frequency = 440 * std::pow(2.0, static_cast<double>(note) / 12);
  double volume = music_volume / 100;
  int64_t gap = music_gap > 0 ? sample_bytes(duration * music_gap) / 4 : 0;
  if (r.position + sample_bytes(sounding) / 4 + gap > MAX_PLAY_FRAMES) return fail();
  int64_t playing = tone_playing_frames(frequency, sounding, volume);
  if (!score_add(&r.score, ScoreNote{r.position, playing, frequency, sounding, volume})) {
    raise_error(257);
    return false;
  }
  render_extend(r, r.position + playing + gap, !chord);
  return true;
}

// Renders a score of up to a minute into memory: a slot over the samples.
uint32_t rendered_slot(const SoundScore& score) {
  int64_t bytes = score.total_frames * 4;
  auto* buffer = static_cast<int16_t*>(std::malloc(static_cast<size_t>(bytes)));
  ScoreCursor cursor{};
  if (buffer == nullptr || !score_render(&score, &cursor, buffer, score.total_frames)) {
    cursor_free(&cursor);
    std::free(buffer);
    raise_error(257);
    return 0;
  }
  cursor_free(&cursor);
  uint32_t handle = sound_from_samples(buffer, static_cast<uint32_t>(bytes));
  if (handle == 0) std::free(buffer);
  return handle;
}

// Queues a longer score as parts of at most an hour, each synthesised as it
// plays. False when a part found no slot or no room in the queue.
bool queue_streamed(const SoundScore& score) {
  const int64_t part_frames = MAX_STREAMED_BYTES / 4;
  int64_t hint = 0;
  for (int64_t first = 0; first < score.total_frames; first += part_frames) {
    int64_t frames = score.total_frames - first < part_frames ? score.total_frames - first : part_frames;
    auto* part = static_cast<SoundScore*>(std::malloc(sizeof(SoundScore)));
    if (part == nullptr || !score_part(&score, first, frames, &hint, part)) {
      std::free(part);
      raise_error(257);
      return false;
    }
    uint32_t handle = sound_from_score(part);
    if (handle == 0) {
      score_free(part);
      std::free(part);
      return false;
    }
    if (play_queue_append(handle) < 0) return false;
  }
  return true;
}

// Hands what was rendered to the play queue; a foreground part is followed
// by a short silent marker whose start releases the waiting program. A part
// that finds no free slot is dropped, and nothing then waits for it.
void queue_render(Render& r, bool foreground) {
  if (r.score.total_frames == 0) {
    score_free(&r.score);
    r = Render{};
    return;
  }
  SoundScore score = r.score;
  r = Render{};
  bool queued = false;
  if (score.total_frames * 4 <= MAX_RENDER_BYTES) {
    uint32_t handle = rendered_slot(score);
    queued = handle != 0 && play_queue_append(handle) >= 0;
  } else {
    queued = queue_streamed(score);
  }
  score_free(&score);
  if (!queued || !foreground) return;
  auto* marker = static_cast<uint8_t*>(std::calloc(4, 1));
  if (marker == nullptr) {
    raise_error(257);
    return;
  }
  uint32_t marker_handle = sound_from_samples(marker, 4);
  if (marker_handle == 0) {
    std::free(marker);
    return;
  }
  play_queue_append(marker_handle, true);
}

// Completes the pending command with its terminator; true when the
// terminator was consumed by it.
bool complete(Pending& p, Render& r, uint8_t terminator, bool* consumed) {
  *consumed = false;
  const uint8_t t = static_cast<uint8_t>(std::toupper(terminator));
  const bool has_number = p.number_kind != Number::NONE;
  const int64_t n = p.number;
  switch (p.command) {
    case Command::NONE:
      if (has_number) return fail();
      return true;
    case Command::NOTE: {
      if (t == '+' || t == '#' || t == '-') {
        if (p.accidental || has_number || p.dots > 0) return fail();
        p.note += t == '-' ? -1 : 1;
        p.accidental = true;
        *consumed = true;
        return true;
      }
      double duration = base_duration();
      if (has_number && n != 0) {
        if (n < 1 || n > 64) return fail();
        duration = (60 / music_tempo) * (4.0 / static_cast<double>(n));
      }
      *consumed = t == ',';
      return render_note(r, p.note, dotted(duration, p.dots), *consumed);
    }
    case Command::N:
      if (!has_number || n > 84) return fail();
      if (p.number_kind == Number::DIGITS && n < 0) return fail();
      *consumed = t == ',';
      return render_note(r, n - 33, dotted(base_duration(), p.dots), *consumed);
    case Command::P: {
      double duration = base_duration();
      if (has_number) {
        if (n < 1 || n > 64) return fail();
        duration = (60 / music_tempo) * (4.0 / static_cast<double>(n));
      }
      *consumed = t == ',';
      int64_t end = r.position + sample_bytes(dotted(duration, p.dots)) / 4;
      if (end > MAX_PLAY_FRAMES) return fail();
      render_extend(r, end, !*consumed);
      return true;
    }
    case Command::L:
      if (!has_number || n < 1 || n > 64) return fail();
      music_length = static_cast<double>(n);
      return true;
    case Command::O:
      if (!has_number || n < 0 || n > 6) return fail();
      music_octave = static_cast<int32_t>(n);
      return true;
    case Command::T:
      if (!has_number || n < 32 || n > 255) return fail();
      music_tempo = static_cast<double>(n);
      return true;
    case Command::V:
      // A negative volume (only a reference can give one) would invert and
      // overflow the wave.
      if (!has_number || n < 0 || n > 100) return fail();
      music_volume = static_cast<double>(n);
      return true;
    case Command::M:
      if (has_number) return fail();
      *consumed = true;
      switch (t) {
        case 'B':
          if (music_background != 0) return true;
          music_background = 1;
          queue_render(r, true);
          return !error_pending();
        case 'F': music_background = 0; return true;
        case 'L': music_gap = 0; return true;
        case 'N': music_gap = 0.125; return true;
        case 'S': music_gap = 0.25; return true;
        default: return fail();
      }
  }
  return fail();
}

bool dispatch(Pending& p, uint8_t byte) {
  static const int8_t letter_values[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  const uint8_t c = static_cast<uint8_t>(std::toupper(byte));
  p = Pending{};
  if (c >= 'A' && c <= 'G') {
    p.command = Command::NOTE;
    p.note = letter_values[c - 'A'] + 12 * music_octave - 33;
    return true;
  }
  switch (c) {
    case 'L': p.command = Command::L; return true;
    case 'M': p.command = Command::M; return true;
    case 'N': p.command = Command::N; return true;
    case 'O': p.command = Command::O; return true;
    case 'T': p.command = Command::T; return true;
    case 'P': p.command = Command::P; return true;
    case 'V': p.command = Command::V; return true;
    case '<':
      if (music_octave > 0) --music_octave;
      return true;
    case '>':
      if (music_octave < 6) ++music_octave;
      return true;
    default: return fail();
  }
}

// Runs the whole string; false once an error has been raised.
bool scan(const uint8_t* text, int64_t length, Render& r) {
  Pending p{};
  int64_t i = 0;
  while (i < length) {
    const uint8_t c = text[i++];
    if (c == ' ') continue;
    if (c == '=') {
      if (p.number_kind != Number::NONE || p.dots > 0 || length - i < 3) return fail();
      long double value = 0;
      if (!read_variable_reference(text + i, play_reference_codes, &value)) return fail();
      i += 3;
      if (!(value >= -2147483648.0L && value <= 2147483647.0L)) return fail();
      p.number = static_cast<int64_t>(std::nearbyint(value));
      p.number_kind = Number::REFERENCE;
      continue;
    }
    if (c >= '0' && c <= '9') {
      if (p.number_kind == Number::REFERENCE || p.dots > 0) return fail();
      const int64_t digit = c - '0';
      if (p.number > (INT64_MAX - digit) / 10) return fail();
      p.number = p.number * 10 + digit;
      p.number_kind = Number::DIGITS;
      continue;
    }
    if (c == '.') {
      if (p.command == Command::NOTE || p.command == Command::N || p.command == Command::P) {
        ++p.dots;
        continue;
      }
      bool consumed = false;
      complete(p, r, c, &consumed);
      return fail();
    }
    bool consumed = false;
    if (!complete(p, r, c, &consumed)) return false;
    if (consumed) {
      // An accidental keeps the note pending; anything else ends it.
      if (p.command != Command::NOTE || !p.accidental || !(c == '+' || c == '#' || c == '-')) p = Pending{};
      continue;
    }
    if (!dispatch(p, c)) return false;
  }
  bool consumed = false;
  if (!complete(p, r, ' ', &consumed)) return false;
  return true;
}
}  // namespace

void play_statement(BasicString* music) {
  sound_init();
  if (error_pending() || music == nullptr) return;
  Render r{};
  bool ok = scan(music->data, music->length, r);
  if (ok) queue_render(r, music_background == 0);
  score_free(&r.score);
}

}  // namespace basicrt::internal
