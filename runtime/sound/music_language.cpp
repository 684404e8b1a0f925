#include "runtime/sound/music_language.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/frame/errors.h"
#include "runtime/sound/play_queue.h"
#include "runtime/sound/sound_output.h"
#include "runtime/sound/sound_slots.h"
#include "runtime/sound/tone_synthesis.h"
#include "runtime/text/variable_reference.h"

double music_tempo = 120;
double music_length = 4;
double music_volume = 50;
double music_gap = 0.125;
int32_t music_octave = 4;
double music_background = 0;

namespace {
enum class Command { NONE, NOTE, L, O, N, M, T, P, V };
enum class Number { NONE, DIGITS, REFERENCE };

// The render buffer of one PLAY: 16-bit stereo frames, positions in bytes.
struct Render {
  uint8_t* buffer;
  int64_t length;    // bytes rendered (the buffer's extent)
  int64_t capacity;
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

// Reused between statements: a tone is made here before it is placed.
int16_t* tone_scratch = nullptr;
int64_t tone_scratch_bytes = 0;

bool fail() {
  raise_error(5);
  return false;
}

double base_duration() { return (60 / music_tempo) * (4 / music_length); }

bool render_reserve(Render& r, int64_t end) {
  if (end > MAX_RENDER_BYTES) return fail();
  if (end <= r.capacity) return true;
  int64_t capacity = r.capacity == 0 ? 65536 : r.capacity;
  while (capacity < end) capacity *= 2;
  if (capacity > MAX_RENDER_BYTES) capacity = MAX_RENDER_BYTES;
  auto* grown = static_cast<uint8_t*>(std::realloc(r.buffer, static_cast<size_t>(capacity)));
  if (grown == nullptr) {
    raise_error(257);
    return false;
  }
  r.buffer = grown;
  r.capacity = capacity;
  return true;
}

// Places bytes of samples (or silence when samples is null) at the write
// position: copied beyond the rendered end, mixed into what is there (a
// chord), each sum limited to full scale.
bool render_place(Render& r, const int16_t* samples, int64_t bytes, bool advance) {
  int64_t end = r.position + bytes;
  if (!render_reserve(r, end)) return false;
  if (end > r.length) {
    std::memset(r.buffer + r.length, 0, static_cast<size_t>(end - r.length));
  }
  if (samples != nullptr) {
    auto* out = reinterpret_cast<int16_t*>(r.buffer + r.position);
    int64_t overlap = (r.length > r.position ? r.length - r.position : 0) / 2;
    int64_t count = bytes / 2;
    if (overlap > count) overlap = count;
    for (int64_t i = 0; i < overlap; ++i) {
      int32_t sum = out[i] + samples[i];
      out[i] = static_cast<int16_t>(sum > 32767 ? 32767 : sum < -32767 ? -32767 : sum);
    }
    std::memcpy(out + overlap, samples + overlap, static_cast<size_t>(count - overlap) * 2);
  }
  if (end > r.length) r.length = end;
  if (advance) r.position = end;
  return true;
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

bool render_note(Render& r, int64_t note, double duration, bool chord) {
  double sounding = (1 - music_gap) * duration;
  int64_t tone_bytes = sample_bytes(sounding);
  int64_t gap_bytes = music_gap > 0 ? sample_bytes(duration * music_gap) : 0;
  if (r.position + tone_bytes + gap_bytes > MAX_RENDER_BYTES) return fail();
  if (tone_bytes > tone_scratch_bytes) {
    auto* grown = static_cast<int16_t*>(std::realloc(tone_scratch, static_cast<size_t>(tone_bytes)));
    if (grown == nullptr) {
      raise_error(257);
      return false;
    }
    tone_scratch = grown;
    tone_scratch_bytes = tone_bytes;
  }
  double frequency = 440 * std::pow(2.0, static_cast<double>(note) / 12);
  int64_t playing = tone_render(frequency, sounding, music_volume / 100, tone_scratch);
  if (gap_bytes == 0) return render_place(r, tone_scratch, playing, !chord);
  // The note's silent part follows its tone, and both move the position.
  if (!render_place(r, tone_scratch, playing, true)) return false;
  if (!render_place(r, nullptr, gap_bytes, true)) return false;
  if (chord) r.position -= playing + gap_bytes;
  return true;
}

// Hands what was rendered to the play queue; a foreground part is followed
// by a short silent marker whose start releases the waiting program. A part
// that finds no free slot is dropped, and nothing then waits for it.
void queue_render(Render& r, bool foreground) {
  if (r.length == 0) return;
  uint8_t* buffer = r.buffer;
  int64_t bytes = r.length;
  r = Render{};
  uint32_t handle = sound_from_samples(buffer, static_cast<uint32_t>(bytes));
  if (handle == 0) {
    std::free(buffer);
    return;
  }
  if (play_queue_append(handle) < 0 || !foreground) return;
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
      return render_place(r, nullptr, sample_bytes(dotted(duration, p.dots)), !*consumed);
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
  if (ok) {
    queue_render(r, music_background == 0);
  }
  std::free(r.buffer);
}
