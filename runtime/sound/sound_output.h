// The audio output: opened on the first sound operation, closed at exit.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

namespace basicrt::internal {

constexpr int32_t SAMPLE_RATE_HZ = 22050;  // 16-bit stereo frames
constexpr int32_t MIXER_CHUNK_FRAMES = 1024;

// 0: not yet tried; 1: open; -1: no audio output (sound statements are silent).
extern std::atomic<int32_t> sound_output_state;

// Guards the slot table, the chunks and the music stream, which the program
// thread and the main thread (queue service, timed stop) both use. Never held
// while a file is decoded or the thread sleeps.
extern std::recursive_mutex sound_table_lock;

// Opens the audio output if that has not been tried yet (program thread).
// True when sound can be played. When it cannot, one line says so on
// standard error, once, and every sound statement does nothing from then on.
bool sound_init();
inline bool sound_output_open() { return sound_output_state.load(std::memory_order_acquire) == 1; }

// The output sample rate, for programs that compute raw samples.
int32_t sample_rate_query();

}  // namespace basicrt::internal
