/*
 * Keeps the state of the single mixer music stream in globals and drives SDL_mixer's music calls
 * from it. stream_install resets all play state for newly loaded music. Play, pause and stop set
 * the flags and record SDL tick counts, and stream_position works out elapsed seconds from those
 * ticks rather than asking the mixer. stream_refresh clears the playing flag once the mixer has
 * finished a non-looping play, and stream_collect relies on it to free a closed stream only after
 * it has stopped.
 */
#include "runtime/sound/music_stream.h"

#include <SDL/SDL.h>

#include <cmath>

namespace basicrt::internal {

Mix_Music* stream_music = nullptr;
uint8_t stream_open = 0, stream_closed = 0, stream_playing = 0, stream_paused = 0, stream_looping = 0;
uint8_t stream_seekable = 0;
uint8_t stream_caps = 0;
double stream_length = -1;
float stream_volume = 1.0f;
float stream_distance_factor = 1.0f;
uint32_t stream_start_ticks = 0, stream_pause_ticks = 0;
double stream_start_position = 0;
double stream_limit = 0;
uint8_t stream_timed_stop = 0;

void stream_install(Mix_Music* music, uint8_t caps, double length) {
  stream_music = music;
  Mix_VolumeMusic(MIX_MAX_VOLUME);
  stream_volume = 1.0f;
  stream_distance_factor = 1.0f;
  stream_length = length;
  // Everything of the previous music goes, its limit and timed stop too, so
  // the main loop cannot stop this one by the old one's clock.
  stream_closed = stream_playing = stream_paused = stream_looping = 0;
  stream_start_position = 0;
  stream_limit = 0;
  stream_timed_stop = 0;
  stream_caps = caps;
  Mix_MusicType type = Mix_GetMusicType(music);
  // Positioning works for the formats whose decoders can seek.
  stream_seekable = type == MUS_MP3 || type == MUS_MP3_MAD || type == MUS_OGG || type == MUS_FLAC ||
                    type == MUS_MOD;
  stream_open = 1;
}

void stream_refresh() {
  if (stream_playing && !stream_looping && !Mix_PlayingMusic()) {
    stream_playing = 0;
    stream_paused = 0;
  }
}

void stream_play(bool loop) {
  if (stream_paused) {
    Mix_ResumeMusic();
    // Resuming moves the start tick forward by the paused span, so the position carries on from
    // where it froze.
    stream_start_ticks += SDL_GetTicks() - stream_pause_ticks;
    stream_paused = 0;
    return;
  }
  stream_looping = 0;
  Mix_HaltMusic();
  // A count of -1 loops forever and 1 plays once; if the call fails, the flags stay cleared.
  if (Mix_PlayMusic(stream_music, loop ? -1 : 1) != 0) return;
  if (loop) {
    stream_looping = 1;
    stream_timed_stop = 0;
  } else if (stream_limit != 0) {
    stream_timed_stop = 1;
  }
  stream_start_ticks = SDL_GetTicks();
  if (stream_start_position != 0) {
    Mix_SetMusicPosition(stream_start_position);
    // The start tick is set back by the seek offset, rounded to milliseconds, so the position
    // counts from the start of the music: seeking to 2.5 s gives a start of now minus 2500.
    stream_start_ticks = SDL_GetTicks() - static_cast<uint32_t>(std::trunc(stream_start_position * 1000 + 0.5));
    stream_start_position = 0;
  }
  stream_playing = 1;
}

void stream_stop() {
  Mix_HaltMusic();
  stream_playing = stream_paused = stream_looping = 0;
  stream_start_position = 0;
}

void stream_pause() {
  if (stream_paused) return;
  stream_refresh();
  if (!stream_playing) return;
  Mix_PauseMusic();
  stream_pause_ticks = SDL_GetTicks();
  stream_paused = 1;
}

double stream_position() {
  stream_refresh();
  if (!stream_playing) return 0;
  uint32_t end = stream_paused ? stream_pause_ticks : SDL_GetTicks();
  return (end - stream_start_ticks) / 1000.0;
}

void stream_free() {
  if (stream_music != nullptr) {
    Mix_HaltMusic();
    Mix_FreeMusic(stream_music);
  }
  stream_music = nullptr;
  stream_open = stream_closed = stream_playing = stream_paused = stream_looping = 0;
  stream_timed_stop = 0;
}

void stream_collect() {
  if (!stream_open || !stream_closed) return;
  stream_refresh();
  if (!stream_playing) stream_free();
}

}  // namespace basicrt::internal
