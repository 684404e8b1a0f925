// PLAY: the music language. One statement's notes become one sound (parts
// of an hour each beyond that), rendered ahead when short, synthesised as
// they play when long.
#pragma once
#include <cstdint>

#include "runtime/core/basic_string.h"

namespace basicrt::internal {

// Music state, kept for the whole run.
extern double music_tempo;       // quarter notes per minute, 32-255
extern double music_length;      // default note length, 1-64 (4 = quarter)
extern double music_volume;      // 0-100
extern double music_gap;         // silent fraction: 0 ML, 0.125 MN, 0.25 MS
extern int32_t music_octave;     // 0-6
extern double music_background;  // 0 MF, nonzero MB

// The most music one PLAY may hold: a day. Beyond, error 5.
constexpr int64_t MAX_PLAY_FRAMES = int64_t{24} * 3600 * 22050;

void play_statement(BasicString* music);

}  // namespace basicrt::internal
