/*
 * Runs a ring of sound-slot handles that the program thread fills and the main thread drains one
 * item at a time. play_queue_append writes an entry and publishes it by advancing the write index
 * with release order. play_queue_service works under sound_table_lock: it waits until the slot
 * before the read index stops playing, releases that slot and starts the next item. A waiting
 * append marks its position and sets a pause bit, and start_item clears that bit when the item
 * begins, which is how SOUND holds the program. Tones become rendered samples, or a score
 * synthesised as it plays once they exceed the render limit.
 */
#include "runtime/sound/play_queue.h"

#include <cmath>
#include <cstdlib>

#include "platform/sleep.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/sound/music_stream.h"
#include "runtime/sound/sound_handles.h"
#include "runtime/sound/sound_output.h"
#include "runtime/sound/sound_score.h"
#include "runtime/sound/sound_slots.h"
#include "runtime/sound/streamed_sound.h"
#include "runtime/sound/tone_synthesis.h"

namespace basicrt::internal {

uint32_t play_queue[PLAY_QUEUE_SIZE];
std::atomic<int32_t> play_queue_write{0};
std::atomic<int32_t> play_queue_read{0};
std::atomic<int32_t> queue_started{0};
std::atomic<int32_t> play_queue_marker{-1};

namespace {
constexpr auto RELAXED = std::memory_order_relaxed;
constexpr uint8_t PAUSE_FOR_SOUND = 2;

int32_t next_position(int32_t p) { return p == PLAY_QUEUE_SIZE - 1 ? 0 : p + 1; }

// Starts the item at the read position (lock held).
void start_item(int32_t read) {
  if (read == play_queue_marker.load(RELAXED)) {
    play_queue_marker.store(-1, RELAXED);
    pause_state.fetch_and(static_cast<uint8_t>(~PAUSE_FOR_SOUND), RELAXED);
  }
  if (SoundSlot* slot = slot_for_handle(play_queue[read])) slot_play(slot, false);
  play_queue_read.store(next_position(read), RELAXED);
}
}  // namespace

int32_t play_queue_append(uint32_t handle, bool wait) {
  int32_t position = play_queue_write.load(RELAXED);
  // One position always stays empty, so write+1 equal to read means the ring is full, and 10000
  // positions hold 9999 items.
  if (next_position(position) == play_queue_read.load(RELAXED)) {
    std::lock_guard<std::recursive_mutex> guard(sound_table_lock);
    if (SoundSlot* slot = slot_for_handle(handle)) slot_release(slot);
    return -1;
  }
  play_queue[position] = handle;
  if (wait) {
    play_queue_marker.store(position, RELAXED);
    // The pause bit and event_pending are set before the entry is published, so the program is
    // held before the service can start the item.
    pause_state.fetch_or(PAUSE_FOR_SOUND, RELAXED);
    event_pending.store(1, RELAXED);
  }
  // Publishes the entry: the service reads only positions before this.
  play_queue_write.store(next_position(position), std::memory_order_release);
  return position;
}

// A tone of more than a minute, synthesised as it plays.
uint32_t synthesised_tone(double frequency, double seconds) {
  auto* score = static_cast<SoundScore*>(std::calloc(1, sizeof(SoundScore)));
  if (score == nullptr) {
    raise_error(257);
    return 0;
  }
  int64_t playing = tone_playing_frames(frequency, seconds, 1.0);
  score->total_frames = playing;
  if (!score_add(score, ScoreNote{0, playing, frequency, seconds, 1.0})) {
    std::free(score);
    raise_error(257);
    return 0;
  }
  uint32_t handle = sound_from_score(score);
  if (handle == 0) {
    score_free(score);
    std::free(score);
  }
  return handle;
}

void queue_tone(double frequency, double seconds, bool wait) {
  if (!sound_output_open()) return;
  if (sample_bytes(seconds) > MAX_RENDER_BYTES) {
    uint32_t handle = synthesised_tone(frequency, seconds);
    if (handle != 0) play_queue_append(handle, wait);
    return;
  }
  int64_t playing = 0;
  int16_t* samples = tone_samples(frequency, seconds, 1.0, &playing);
  if (samples == nullptr) return;
  uint32_t handle = sound_from_samples(samples, static_cast<uint32_t>(playing));
  if (handle == 0) {
    std::free(samples);
    return;
  }
  play_queue_append(handle, wait);
}

void sound_statement(double frequency, double duration) {
  sound_init();
  if (error_pending()) return;
  bool frequency_ok = frequency == 0 || (frequency >= 37 && frequency <= 32767);
  bool duration_ok = duration >= 0 && duration <= 65535;
  if (!frequency_ok || !duration_ok) {
    raise_error(5);
    return;
  }
  if (duration == 0) return;
  // SOUND's duration is in clock ticks at 18.2 per second: 18 ticks give about 0.99 s, and 65535
  // give about an hour.
  queue_tone(frequency, duration / 18.2, true);
}

void beep_statement() {
  sound_init();
  if (error_pending()) return;
  queue_tone(783.99, 0.2, false);
  platform_sleep_ms(250);
}

void bell_tone() {
  sound_init();
  queue_tone(783.99, 0.2, false);
}

void play_queue_service() {
  if (!sound_output_open()) return;
  std::lock_guard<std::recursive_mutex> guard(sound_table_lock);
  int32_t read = play_queue_read.load(RELAXED);
  if (read == play_queue_write.load(std::memory_order_acquire)) return;
  // The first item has no predecessor to wait for, so it starts at once.
  if (!queue_started.load(RELAXED)) {
    queue_started.store(1, RELAXED);
    start_item(read);
    return;
  }
  // The previous position holds the item started last, and its slot is released only once that
  // item has finished.
  int32_t previous = read == 0 ? PLAY_QUEUE_SIZE - 1 : read - 1;
  if (SoundSlot* slot = slot_for_handle(play_queue[previous])) {
    slot_refresh(slot);
    if (slot->playing) return;
    slot_release(slot);
  }
  start_item(read);
}

void play_queue_reset() {
  std::lock_guard<std::recursive_mutex> guard(sound_table_lock);
  queue_started.store(0, RELAXED);
  // Moving read up to write drops every queued entry, and the loop below releases their slots.
  play_queue_read.store(play_queue_write.load(RELAXED), RELAXED);
  if (play_queue_marker.exchange(-1, RELAXED) != -1) {
    pause_state.fetch_and(static_cast<uint8_t>(~PAUSE_FOR_SOUND), RELAXED);
  }
  if (!sound_output_open()) return;
  stream_free();
  for (SoundSlot& slot : sound_slots) {
    if (slot.handle != 0) slot_release(&slot);
  }
}

void sound_main_loop_step() {
  play_queue_service();
  stream_timed_stop_check();
}

}  // namespace basicrt::internal
