// Sound files and sound handles: the statements and functions a program uses
// on sounds. Handle 1 is the music stream, other handles name sound slots,
// handle 0 names nothing and is ignored. Errors are error 5.
#pragma once
#include <cstdint>

#include "runtime/core/basic_string.h"

namespace basicrt::internal {

// Opens a sound file. Options (any case, comma-separated): SYNC (a slot that
// can sound beside others; without it the file becomes the music stream),
// VOL, PAUSE, LEN, SETPOS. 0 when the file cannot be read as sound.
uint32_t sound_open(BasicString* file, BasicString* options, bool options_given);
uint32_t sound_copy(uint32_t handle);
void sound_close(uint32_t handle);
void sound_play(uint32_t handle);
void sound_loop(uint32_t handle);
void sound_stop(uint32_t handle);
void sound_pause(uint32_t handle);
int32_t sound_is_playing(uint32_t handle);
int32_t sound_is_paused(uint32_t handle);
void sound_volume(uint32_t handle, double volume);
void sound_balance(uint32_t handle, double x, double y, double z);
double sound_length(uint32_t handle);
double sound_position(uint32_t handle);
void sound_set_position(uint32_t handle, double seconds);
void sound_limit(uint32_t handle, double seconds);
void sound_play_file(BasicString* file, bool sync, double volume, bool volume_given);
void sound_play_copy(uint32_t handle, double volume, bool volume_given);
// Releases closed sounds that have stopped.
void sound_collect();
// Main thread: stops the music at its limit.
void stream_timed_stop_check();

// Bounds on a file decoded into memory (SYNC, and LEN where the header does
// not give the length), known from its header before it is decoded: what the
// decoded sound takes, and what decoding holds at its peak (the file's
// samples and their conversion to the output's format). Files beyond give
// handle 0. Kinds whose header does not give the size are bounded by the
// file's size.
constexpr int64_t MAX_DECODED_SOUND_BYTES = int64_t{192} << 20;
constexpr int64_t MAX_DECODING_PEAK_BYTES = int64_t{384} << 20;
constexpr int64_t MAX_SOUND_FILE_BYTES = int64_t{32} << 20;

}  // namespace basicrt::internal
