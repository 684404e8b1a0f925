// Sound slots: mixer chunks that each play on a channel of their own (sounds
// opened with "SYNC", generated tones and music, copies). Callers hold
// sound_table_lock.
#pragma once
#include <SDL/SDL_mixer.h>

#include <cstdint>

#include "runtime/sound/sound_score.h"

namespace basicrt::internal {

constexpr int SOUND_SLOT_COUNT = 256;
constexpr uint8_t CAP_SLOT = 1, CAP_VOL = 2, CAP_PAUSE = 4, CAP_LEN = 8, CAP_SETPOS = 16;

struct SoundSlot {
  uint32_t handle;        // 0: free
  Mix_Chunk* chunk;       // possibly shared with copies
  uint8_t closed;         // released once it stops
  uint8_t playing;
  uint8_t paused;
  float volume;
  float volume_factor;
  float pos_x, pos_y, pos_z;
  uint32_t start_ticks;
  uint32_t pause_ticks;
  uint8_t looping;
  uint32_t limit_ms;      // 0: no limit
  double length_seconds;
  uint8_t caps;
  SoundScore* score;     // a sound synthesised as it plays (shared with copies), or null
  ScoreCursor* cursor;   // where this slot's rendering of the score stands
};

extern SoundSlot sound_slots[SOUND_SLOT_COUNT];
extern uint32_t next_sound_handle;

// The used slot with this handle (closed or not), or null.
SoundSlot* slot_for_handle(uint32_t handle);
inline int slot_channel(const SoundSlot* slot) { return static_cast<int>(slot - sound_slots); }

// Sets up the first free slot over the chunk (volume full, a new handle).
// Null when every slot is in use.
SoundSlot* slot_take(Mix_Chunk* chunk, uint8_t caps);

// A slot over 16-bit stereo samples at the output rate, taking ownership of
// the malloc'd buffer, which is freed with the chunk. 0 when no slot is free
// or the output is not open: the buffer then stays the caller's.
uint32_t sound_from_samples(void* buffer, uint32_t bytes);

// Marks a slot stopped when the mixer has finished it (a looping sound
// counts as playing; a paused channel is still playing to the mixer).
void slot_refresh(SoundSlot* slot);

// Starts the slot's chunk (resuming when paused); loop plays endlessly.
void slot_play(SoundSlot* slot, bool loop);
void slot_stop(SoundSlot* slot);
// Pans and attenuates the channel from pos_x, pos_y, pos_z.
void slot_apply_balance(SoundSlot* slot);

// Frees the slot; its chunk (and a generated buffer) goes with it when no
// other slot shares it.
void slot_release(SoundSlot* slot);

// Releases closed slots that have stopped.
void slots_collect();

}  // namespace basicrt::internal
