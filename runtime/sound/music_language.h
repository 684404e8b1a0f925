// PLAY: the music language, rendered into one sample buffer per statement
// and queued as a single sound.
#pragma once
#include <cstdint>

#include "runtime/text/basic_string.h"

// Music state, kept for the whole run.
extern double music_tempo;       // quarter notes per minute, 32-255
extern double music_length;      // default note length, 1-64 (4 = quarter)
extern double music_volume;      // 0-100
extern double music_gap;         // silent fraction: 0 ML, 0.125 MN, 0.25 MS
extern int32_t music_octave;     // 0-6
extern double music_background;  // 0 MF, nonzero MB

void play_statement(BasicString* music);
