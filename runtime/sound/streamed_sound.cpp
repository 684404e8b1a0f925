#include "runtime/sound/streamed_sound.h"

#include <SDL/SDL_mixer.h>
#include <sys/mman.h>

#include <cstdlib>
#include <mutex>

#include "runtime/sound/sound_output.h"

namespace basicrt::internal {

namespace {
// Zero pages that every streamed chunk lies over: mapped once, read-only,
// so reading them costs no memory.
const uint8_t* zero_region() {
  static const uint8_t* region = nullptr;
  if (region == nullptr) {
    void* p = mmap(nullptr, static_cast<size_t>(MAX_STREAMED_BYTES), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                   -1, 0);
    if (p != MAP_FAILED) region = static_cast<const uint8_t*>(p);
  }
  return region;
}

// The mixer's thread, for each stretch of the channel's chunk in order.
void render_effect(int, void* stream, int length, void* data) {
  auto* slot = static_cast<SoundSlot*>(data);
  // A looping chunk starts again: so does its rendering.
  if (slot->cursor->frame >= slot->score->total_frames) cursor_reset(slot->cursor);
  score_render(slot->score, slot->cursor, static_cast<int16_t*>(stream), length / 4);
}
}  // namespace

uint32_t sound_from_score(SoundScore* score) {
  if (!sound_output_open() || score->total_frames < 1 || score->total_frames * 4 > MAX_STREAMED_BYTES) return 0;
  const uint8_t* zeros = zero_region();
  if (zeros == nullptr) return 0;
  auto* cursor = static_cast<ScoreCursor*>(std::calloc(1, sizeof(ScoreCursor)));
  if (cursor == nullptr) return 0;
  std::lock_guard<std::recursive_mutex> guard(sound_table_lock);
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(const_cast<Uint8*>(zeros), static_cast<Uint32>(score->total_frames * 4));
  if (chunk == nullptr) {
    std::free(cursor);
    return 0;
  }
  SoundSlot* slot = slot_take(chunk, CAP_SLOT);
  if (slot == nullptr) {
    Mix_FreeChunk(chunk);
    std::free(cursor);
    return 0;
  }
  slot->score = score;
  slot->cursor = cursor;
  return slot->handle;
}

void streamed_slot_start(SoundSlot* slot) {
  if (slot->score == nullptr) return;
  // The channel is halted: the mixer's thread does not render it now.
  cursor_reset(slot->cursor);
  Mix_RegisterEffect(slot_channel(slot), render_effect, nullptr, slot);
}

void streamed_slot_release(SoundSlot* slot, bool last_user) {
  if (slot->cursor != nullptr) {
    cursor_free(slot->cursor);
    std::free(slot->cursor);
  }
  if (last_user && slot->score != nullptr) {
    score_free(slot->score);
    std::free(slot->score);
  }
  slot->cursor = nullptr;
  slot->score = nullptr;
}

}  // namespace basicrt::internal
