#include "runtime/sound/sound_output.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <cstdio>
#include <cstdlib>

#include "platform/audio_quiet.h"
#include "runtime/core/errors.h"
#include "runtime/sound/play_queue.h"
#include "runtime/sound/sound_slots.h"

namespace basicrt::internal {

std::atomic<int32_t> sound_output_state{0};
std::recursive_mutex sound_table_lock;

namespace {
constexpr uint32_t SILENCE_BYTES = 32768;

// At exit (main thread, after the program thread has ended): stop and free
// every sound, then close the output before SDL itself shuts down.
void sound_shutdown() {
  if (!sound_output_open()) return;
  play_queue_reset();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  sound_output_state.store(0, std::memory_order_release);
}
}  // namespace

bool sound_init() {
  int32_t state = sound_output_state.load(std::memory_order_acquire);
  if (state != 0) return state == 1;
  platform_quiet_audio_libraries();
  bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (opened && Mix_OpenAudio(SAMPLE_RATE_HZ, AUDIO_S16SYS, 2, MIXER_CHUNK_FRAMES) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    opened = false;
  }
  if (!opened) {
    sound_output_state.store(-1, std::memory_order_release);
    std::fprintf(stderr, "No sound output could be opened; the program runs without sound.\n");
    return false;
  }
  Mix_AllocateChannels(SOUND_SLOT_COUNT);
  std::atexit(sound_shutdown);
  sound_output_state.store(1, std::memory_order_release);
  // The first item ever queued is a short silence, so the first sound starts
  // once the output has settled.
  auto* silence = static_cast<uint8_t*>(std::calloc(SILENCE_BYTES, 1));
  if (silence == nullptr) {
    raise_error(257);
    return false;
  }
  uint32_t handle = sound_from_samples(silence, SILENCE_BYTES);
  if (handle == 0) {
    std::free(silence);
  } else {
    play_queue_append(handle);
  }
  return true;
}

int32_t sample_rate_query() { return SAMPLE_RATE_HZ; }

}  // namespace basicrt::internal
