#include "runtime/sound/raw_samples.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/sound/sound_output.h"

namespace basicrt::internal {

// Everything here is shared with the mixer's audio thread and changes only
// under SDL's audio lock, which the mixer holds while it calls the hook.
uint8_t* raw_buffer = nullptr;
uint32_t raw_size = 0;
uint32_t raw_write = 0;
uint32_t raw_fill = 0;
uint32_t raw_read = 0;
uint32_t raw_queued = 0;
uint8_t raw_active = 0;

namespace {
constexpr uint32_t FIRST_SIZE = 32768;
constexpr uint32_t PUBLISH_BYTES = 2048;   // 512 frames
constexpr uint32_t START_BYTES = 16384;    // 4,096 frames before playback starts

int16_t to_sample(double value) {
  if (value >= 1) return 32767;
  if (value <= -1) return -32768;
  if (!(value == value)) return 0;
  return static_cast<int16_t>(std::floor(value * 32767.99999));
}

// Copies from the ring with wrap-around.
void ring_copy(uint8_t* out, uint32_t from, uint32_t bytes) {
  uint32_t first = raw_size - from < bytes ? raw_size - from : bytes;
  std::memcpy(out, raw_buffer + from, first);
  std::memcpy(out + first, raw_buffer, bytes - first);
}

void raw_stream_hook(void*, Uint8* stream, int length) {
  auto len = static_cast<uint32_t>(length);
  if (raw_size == 0) {
    std::memset(stream, 0, len);
    return;
  }
  uint32_t queued = raw_queued;
  if (queued > len) {
    ring_copy(stream, raw_read, len);
    raw_read = (raw_read + len) & (raw_size - 1);
    raw_queued -= len;
    return;
  }
  // The stream runs dry with this chunk: play what is left and stop. The
  // ring is freed only when the program holds no unpublished samples in it.
  ring_copy(stream, raw_read, queued);
  std::memset(stream + queued, 0, len - queued);
  raw_read = raw_write;
  raw_queued = 0;
  raw_active = 0;
  Mix_HookMusic(nullptr, nullptr);
  if (raw_fill == raw_write) {
    std::free(raw_buffer);
    raw_buffer = nullptr;
    raw_size = 0;
    raw_read = raw_write = raw_fill = 0;
  }
}

// Doubles the ring when the next 512 frames would reach samples the hook has
// not played yet. The old contents go into both halves, so the queued bytes
// stay in order from the read position whatever it is.
void grow_ring() {
  if (raw_size >= MAX_RAW_BYTES) {
    SDL_UnlockAudio();
    raise_error(257);
    SDL_LockAudio();
    return;
  }
  auto* bigger = static_cast<uint8_t*>(std::malloc(size_t{raw_size} * 2));
  if (bigger == nullptr) {
    SDL_UnlockAudio();
    raise_error(257);
    SDL_LockAudio();
    return;
  }
  std::memcpy(bigger, raw_buffer, raw_size);
  std::memcpy(bigger + raw_size, raw_buffer, raw_size);
  raw_fill = raw_write = raw_read + raw_queued;
  std::free(raw_buffer);
  raw_buffer = bigger;
  raw_size *= 2;
}
}  // namespace

void raw_sample_out(double left, double right, bool right_given) {
  sound_init();
  if (error_pending() || !sound_output_open()) return;
  int16_t frame[2] = {to_sample(left), to_sample(right_given ? right : left)};
  SDL_LockAudio();
  if (raw_size == 0) {
    raw_buffer = static_cast<uint8_t*>(std::malloc(FIRST_SIZE));
    if (raw_buffer == nullptr) {
      SDL_UnlockAudio();
      raise_error(257);
      return;
    }
    raw_size = FIRST_SIZE;
    raw_read = raw_write = raw_fill = raw_queued = 0;
  }
  std::memcpy(raw_buffer + raw_fill, frame, sizeof frame);
  raw_fill = (raw_fill + 4) & (raw_size - 1);
  if (raw_fill % PUBLISH_BYTES == 0) {
    // Publish the last 512 frames to the hook.
    raw_write = raw_fill;
    raw_queued += PUBLISH_BYTES;
    if (raw_size - raw_queued < PUBLISH_BYTES) grow_ring();
    if (!raw_active && raw_queued >= START_BYTES) {
      raw_active = 1;
      Mix_HookMusic(raw_stream_hook, nullptr);
    }
  }
  SDL_UnlockAudio();
}

double raw_queued_seconds() {
  if (!sound_output_open()) return 0;
  SDL_LockAudio();
  double seconds = raw_active ? raw_queued / 88200.0 : 0;
  SDL_UnlockAudio();
  return seconds;
}

}  // namespace basicrt::internal
