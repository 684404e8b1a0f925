// Shared set-up of the screen and graphics tests: strings, fonts, palettes,
// the image table and text screen 0, once per process; a clean error state
// and SCREEN 0 before every test.
#pragma once
#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/images/image_table.h"
#include "runtime/screen/screen_mode.h"

using namespace basicrt::internal;

inline void clear_error() {
  error_state.error_number.store(0, std::memory_order_relaxed);
  event_pending.store(0, std::memory_order_relaxed);
}

inline uint32_t pending_error() { return error_state.error_number.load(std::memory_order_relaxed); }

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool ready = false;
    if (!ready) {
      strings_init();
      if (!TTF_WasInit()) TTF_Init();
      screen_init();
      ready = true;
    }
    clear_error();
    mark_ = temp_count;
    free_user_images();
    // A fresh 80 x 25 text screen (SCREEN 0 alone would keep a 40-column size).
    requested_columns = 80;
    requested_rows = 25;
    requested_font = 16;
    screen_select(0, 0, 0, 0, 0, 1);
    initial_screen = 0;
    ASSERT_EQ(pending_error(), 0u);
  }
  void TearDown() override {
    free_temporaries(mark_, 0);
    clear_error();
  }

  uint32_t mark_ = 0;
  static BasicString* text(const std::string& s) {
    BasicString* r = string_new(static_cast<int64_t>(s.size()), true);
    if (!s.empty()) memcpy(r->data, s.data(), s.size());
    return r;
  }
  // Cell (row, column) of a text image, 1-based.
  static uint16_t cell(const ImageRecord* im, int row, int column) {
    return reinterpret_cast<const uint16_t*>(im->pixels)[(row - 1) * im->width + (column - 1)];
  }
  static uint32_t pixel32(const ImageRecord* im, int x, int y) {
    return reinterpret_cast<const uint32_t*>(im->pixels)[y * im->width + x];
  }
};

constexpr const char* kMonoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* kProportionalFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
