// In-process sound tests: the mixer runs on SDL's dummy driver (no device,
// real-time pace); nothing serves the play queue unless a test does.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/sound/play_queue.h"
#include "runtime/sound/sound_output.h"
#include "runtime/sound/sound_slots.h"

using namespace basicrt::internal;

class SoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    strings_init();
    ASSERT_TRUE(sound_init());
  }
  void SetUp() override { play_queue_reset(); clear_error(); }
  void TearDown() override { play_queue_reset(); clear_error(); }

  static void clear_error() { error_state.error_number.store(0, std::memory_order_relaxed); }
  static uint32_t take_error() {
    uint32_t e = error_state.error_number.load(std::memory_order_relaxed);
    clear_error();
    return e;
  }
  static BasicString* text(const std::string& s) {
    return string_from_literal(s.data(), static_cast<int32_t>(s.size()));
  }
  static int32_t queued_items() {
    int32_t n = play_queue_write.load() - play_queue_read.load();
    return n < 0 ? n + PLAY_QUEUE_SIZE : n;
  }
  // Samples (left channel) of the item queued `back` places before the end.
  static std::vector<int16_t> queued_left(int back = 1) {
    int32_t p = play_queue_write.load() - back;
    if (p < 0) p += PLAY_QUEUE_SIZE;
    SoundSlot* slot = slot_for_handle(play_queue[p]);
    std::vector<int16_t> out;
    if (slot == nullptr) return out;
    auto* s = reinterpret_cast<const int16_t*>(slot->chunk->abuf);
    for (uint32_t i = 0; i < slot->chunk->alen / 4; ++i) out.push_back(s[2 * i]);
    return out;
  }
};
