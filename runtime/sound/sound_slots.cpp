/*
 * Keeps a fixed table of 256 slots, each playing on the mixer channel whose number is its index in
 * the table. A slot holds a chunk, a handle and its play state. Handle 0 marks a free slot.
 * Handles are given out from 2 upward and go back to 2 when the counter wraps. slot_take claims a
 * free slot and resets its channel. slot_play and slot_stop drive the channel and record times.
 * slot_release frees a chunk only when no other used slot shares it. slots_collect releases closed
 * slots once the mixer has finished them. Callers hold sound_table_lock.
 */
#include "runtime/sound/sound_slots.h"

#include <SDL/SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/sound/sound_output.h"
#include "runtime/sound/streamed_sound.h"

namespace basicrt::internal {

SoundSlot sound_slots[SOUND_SLOT_COUNT];
uint32_t next_sound_handle = 2;

SoundSlot* slot_for_handle(uint32_t handle) {
  // Handles 0 and 1 are never given out, so free slots, whose handle is 0, never match.
  if (handle < 2) return nullptr;
  for (SoundSlot& slot : sound_slots) {
    if (slot.handle == handle) return &slot;
  }
  return nullptr;
}

SoundSlot* slot_take(Mix_Chunk* chunk, uint8_t caps) {
  for (SoundSlot& slot : sound_slots) {
    if (slot.handle != 0) continue;
    // Clearing leaves playing, paused and looping at 0, score and cursor null, position 0,0,0 and
    // no time limit.
    std::memset(&slot, 0, sizeof slot);
    int channel = slot_channel(&slot);
    // Effects and volume left on the channel by an earlier slot would otherwise act on the new
    // chunk.
    Mix_UnregisterAllEffects(channel);
    Mix_Volume(channel, MIX_MAX_VOLUME);
    slot.volume = 1.0f;
    slot.volume_factor = 1.0f;
    slot.chunk = chunk;
    slot.caps = caps;
    // Bytes over rate, channels and bytes per sample: 88200 bytes give 88200 / 22050 / 2 / 2 = 1.0
    // second.
    slot.length_seconds = chunk->alen / 22050.0 / 2 / 2;
    slot.handle = next_sound_handle++;
    // When the counter wraps past the largest value, it starts again at 2, skipping 0 and 1.
    if (next_sound_handle == 0) next_sound_handle = 2;
    return &slot;
  }
  return nullptr;
}

uint32_t sound_from_samples(void* buffer, uint32_t bytes) {
  if (!sound_output_open()) return 0;
  std::lock_guard<std::recursive_mutex> guard(sound_table_lock);
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(static_cast<Uint8*>(buffer), bytes);
  if (chunk == nullptr) return 0;
  SoundSlot* slot = slot_take(chunk, CAP_SLOT);
  if (slot == nullptr) {
    Mix_FreeChunk(chunk);  // the chunk does not own the buffer
    return 0;
  }
  return slot->handle;
}

void slot_refresh(SoundSlot* slot) {
  if (slot->playing && !slot->looping && !Mix_Playing(slot_channel(slot))) {
    slot->playing = 0;
    slot->paused = 0;
  }
}

void slot_play(SoundSlot* slot, bool loop) {
  int channel = slot_channel(slot);
  if (slot->paused) {
    Mix_Resume(channel);
    // Moves the start later by the paused time: paused at 5000 ticks and resumed at 7000, the
    // start moves 2000 later.
    slot->start_ticks += SDL_GetTicks() - slot->pause_ticks;
    slot->paused = 0;
    return;
  }
  slot->looping = 0;
  Mix_HaltChannel(channel);
  // Halting removes the channel's effects: a synthesised sound's rendering
  // is attached again first (effects run in the order they were set), then
  // the balance.
  streamed_slot_start(slot);
  if (slot->pos_x != 0 || slot->pos_y != 0 || slot->pos_z != 0) slot_apply_balance(slot);
  // A loop count of -1 repeats the chunk endlessly with no time limit; otherwise limit_ms caps the
  // play in milliseconds.
  int started = loop ? Mix_PlayChannelTimed(channel, slot->chunk, -1, -1)
                     : Mix_PlayChannelTimed(channel, slot->chunk, 0,
                                            slot->limit_ms != 0 ? static_cast<int>(slot->limit_ms) : -1);
  // If the mixer refuses, the slot stays stopped with looping cleared.
  if (started < 0) return;
  slot->looping = loop ? 1 : 0;
  slot->start_ticks = SDL_GetTicks();
  slot->playing = 1;
}

void slot_apply_balance(SoundSlot* slot) {
  double x = slot->pos_x, y = slot->pos_y, z = slot->pos_z;
  // The angle is measured from +z toward +x, in degrees, and made positive.
  double angle = std::atan2(x, z) * 57.295779513;
  if (angle < 0) angle += 360;
  // Rounds to the nearest degree; 359.6 rounds to 360, which wraps to 0.
  auto degrees = static_cast<int>(std::trunc(angle + 0.5));
  if (degrees >= 360) degrees = 0;
  double distance = std::sqrt(x * x + y * y + z * z);
  // NaN or below 1 becomes 1. The clamped range maps onto the distance byte: 1 / 3.90625 truncates
  // to 0, and 999.9 / 3.90625 = 255.97 truncates to 255.
  if (!(distance >= 1)) distance = 1;
  if (distance > 999.9) distance = 999.9;
  Mix_SetPosition(slot_channel(slot), static_cast<Sint16>(degrees),
                  static_cast<Uint8>(std::trunc(distance / 3.90625)));
}

void slot_stop(SoundSlot* slot) {
  Mix_HaltChannel(slot_channel(slot));
  slot->playing = 0;
  slot->paused = 0;
  slot->looping = 0;
}

void slot_release(SoundSlot* slot) {
  int channel = slot_channel(slot);
  Mix_HaltChannel(channel);
  Mix_UnregisterAllEffects(channel);
  Mix_Chunk* chunk = slot->chunk;
  slot->handle = 0;
  slot->chunk = nullptr;
  bool shared = false;
  for (const SoundSlot& other : sound_slots) {
    // This slot's handle is already 0, so it never counts itself as a sharer.
    if (chunk != nullptr && other.handle != 0 && other.chunk == chunk) shared = true;
  }
  // Read before streamed_slot_release sets the score to null.
  bool streamed = slot->score != nullptr;
  streamed_slot_release(slot, !shared);
  if (chunk == nullptr || shared) return;
  // A chunk made over generated samples does not own them: free them here.
  // A synthesised sound's chunk lies over the shared zero pages.
  void* generated = chunk->allocated || streamed ? nullptr : chunk->abuf;
  Mix_FreeChunk(chunk);
  std::free(generated);
}

void slots_collect() {
  for (SoundSlot& slot : sound_slots) {
    if (slot.handle == 0 || !slot.closed) continue;
    slot_refresh(&slot);
    // A closed looping slot counts as playing, so it is kept until it is stopped.
    if (!slot.playing) slot_release(&slot);
  }
}

}  // namespace basicrt::internal
