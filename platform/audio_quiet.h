// Keeps the audio libraries underneath SDL from writing to the terminal.
#pragma once

namespace basicrt::internal {

// Silences the sound-card library's own error printing (a machine without a
// sound card would otherwise get several lines of it on standard error when
// the audio output is tried). Safe to call more than once.
void platform_quiet_audio_libraries();

}  // namespace basicrt::internal
