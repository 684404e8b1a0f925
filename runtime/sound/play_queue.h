// Tones (SOUND, BEEP, the bell) and the play queue that the main thread
// serves: queued sounds play strictly one after another.
#pragma once
#include <atomic>
#include <cstdint>

namespace basicrt::internal {

constexpr int32_t PLAY_QUEUE_SIZE = 10000;

extern uint32_t play_queue[PLAY_QUEUE_SIZE];
extern std::atomic<int32_t> play_queue_write;   // program thread
extern std::atomic<int32_t> play_queue_read;    // main thread
extern std::atomic<int32_t> queue_started;
extern std::atomic<int32_t> play_queue_marker;  // position whose start releases the program, -1 none

// Appends a slot's handle; returns its position, or -1 when the ring is full
// (the slot is then released). With wait, the program thread sleeps at its
// next statement check until the service starts this item.
int32_t play_queue_append(uint32_t handle, bool wait = false);

// Makes a full-volume tone and queues it; a tone that finds no free slot is
// dropped. Tones of more than a minute are synthesised as they play. Seconds
// are bounded by the caller (SOUND's longest is an hour).
void queue_tone(double frequency, double seconds, bool wait);

void sound_statement(double frequency, double duration);
void beep_statement();
// The bell character printed to the screen: BEEP's tone (the text output
// makes the pause).
void bell_tone();

// Main thread, each pass: starts the next item once the previous has ended.
void play_queue_service();
// Discards the queue; stops and frees every sound.
void play_queue_reset();
// The main loop's sound step: the queue service and the music's timed stop.
void sound_main_loop_step();

}  // namespace basicrt::internal
