// PLAY with arbitrary music strings, "=" references included. The data
// segment holds the target's own variables at the low offsets (a table of
// small integers, then the input's first 64 bytes), so references find both
// sensible and arbitrary values. Each input starts from the initial music
// state with an empty queue. Aborts on an error other than 5 or on a queued
// sound longer than one statement may render.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/sound/music_language.h"
#include "runtime/sound/play_queue.h"
#include "runtime/sound/sound_output.h"
#include "runtime/sound/sound_slots.h"
#include "runtime/sound/streamed_sound.h"
#include "runtime/sound/tone_synthesis.h"

using namespace basicrt::internal;

namespace {
void prepare() {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  strings_init();
  sound_init();
  // 16-bit integers 0..127 at offsets 0..254: lengths, octaves, tempos.
  for (int16_t i = 0; i < 128; ++i) std::memcpy(data_segment + 2 * i, &i, 2);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (prepare(), true);
  (void)ready;
  if (size > 200000) return 0;
  std::memcpy(data_segment + 256, data, size < 64 ? size : 64);
  music_tempo = 120;
  music_length = 4;
  music_volume = 50;
  music_gap = 0.125;
  music_octave = 4;
  music_background = 0;
  uint32_t mark = temp_count;
  BasicString* music = string_from_literal(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
  play_statement(music);
  free_temporaries(mark, 0);
  uint32_t error = pending();
  check(error == 0 || error == 5);
  for (const SoundSlot& slot : sound_slots) {
    if (slot.handle != 0) check(slot.chunk != nullptr && slot.chunk->alen <= MAX_STREAMED_BYTES);
  }
  check(music_octave >= 0 && music_octave <= 6);
  check(music_tempo >= 32 && music_tempo <= 255);
  clear_error();
  play_queue_reset();
  return 0;
}
