// Sound slots whose samples are synthesised as they play. The slot's chunk
// lies over a read-only region of zero pages (never resident), as long as
// the sound; an effect on the slot's channel writes the score's samples in
// place of those zeros, chunk by chunk, before the mixer mixes them.
#pragma once
#include <cstdint>

#include "runtime/sound/sound_score.h"
#include "runtime/sound/sound_slots.h"

namespace basicrt::internal {

// The longest stretch one streamed slot plays: an hour and a bit, the
// longest SOUND. Longer music goes to the queue as consecutive parts.
constexpr int64_t MAX_STREAMED_BYTES = int64_t{80} << 22;

// A slot playing the score (malloc'd, with its notes; taken over
// on success) for score->total_frames frames, at most MAX_STREAMED_BYTES.
// 0 when no slot is free or the output is not open: the score then stays
// the caller's.
uint32_t sound_from_score(SoundScore* score);

// Called by the slot table: before a slot's chunk starts playing from its
// beginning (the rendering starts again), and when a slot is released (its
// score goes with the last slot that shares the chunk).
void streamed_slot_start(SoundSlot* slot);
void streamed_slot_release(SoundSlot* slot, bool last_user);

}  // namespace basicrt::internal
