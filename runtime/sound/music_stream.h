// The single music stream, handle 1, played through the mixer's music
// interface. Callers hold sound_table_lock.
#pragma once
#include <SDL/SDL_mixer.h>

#include <cstdint>

namespace basicrt::internal {

extern Mix_Music* stream_music;
extern uint8_t stream_open, stream_closed, stream_playing, stream_paused, stream_looping;
extern uint8_t stream_seekable;
extern uint8_t stream_caps;             // CAP_VOL, CAP_PAUSE, CAP_LEN, CAP_SETPOS
extern double stream_length;            // seconds, -1 when not measured
extern float stream_volume;
extern float stream_distance_factor;
extern uint32_t stream_start_ticks, stream_pause_ticks;
extern double stream_start_position;    // seconds to seek to at the next play, 0 = none
extern double stream_limit;             // seconds, 0 = none
extern uint8_t stream_timed_stop;       // the main loop stops the music at the limit

// Takes over a loaded music as the stream (the previous one must be gone).
void stream_install(Mix_Music* music, uint8_t caps, double length);
// Marks the stream stopped when the mixer no longer plays it.
void stream_refresh();
void stream_play(bool loop);
void stream_stop();
void stream_pause();
// Seconds played (0 when not playing; frozen while paused).
double stream_position();
// Halts and frees the music; the stream is no longer open.
void stream_free();
// Frees a closed stream once it has stopped.
void stream_collect();

}  // namespace basicrt::internal
