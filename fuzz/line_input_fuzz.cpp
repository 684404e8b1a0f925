// Random key streams (characters and extended keys) typed into INPUT for
// random variable lists on a text screen. Aborts when a variable does not
// hold a value of its type after Enter (a float that is not finite, a
// string longer than the line, a fixed-length string of another length)
// or when a variable's neighbour bytes were written.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/core/key_buffer.h"
#include "runtime/images/image_table.h"
#include "runtime/input/line_input.h"
#include "runtime/screen/screen_mode.h"

using namespace basicrt::internal;

namespace {

constexpr int32_t MOST_VARIABLES = 8;
constexpr uint8_t CANARY = 0xC3;
const uint32_t TYPES[] = {8, 16, 32, 64, INPUT_UNSIGNED | 8, INPUT_UNSIGNED | 16, INPUT_UNSIGNED | 32,
                          INPUT_UNSIGNED | 64, INPUT_FLOAT | 32, INPUT_FLOAT | 64, INPUT_FLOAT | 256,
                          INPUT_STRING, INPUT_STRING /* fixed */, INPUT_STRING | INPUT_WHOLE_LINE};

// Each variable sits in 16 bytes between canaries.
alignas(16) uint8_t storage[MOST_VARIABLES + 1][48];
uint8_t fixed_text[MOST_VARIABLES + 1][5];
BasicString* strings[MOST_VARIABLES + 1];
BasicString* fixed[MOST_VARIABLES + 1];

bool ready() {
  strings_init();
  screen_init();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = ready();
  (void)started;
  if (size < 2) return 0;
  int32_t count = data[0] % MOST_VARIABLES + 1;
  if (size < static_cast<size_t>(1 + count)) return 0;
  uint32_t kinds[MOST_VARIABLES + 1];
  for (int32_t v = 1; v <= count; ++v) {
    uint32_t kind = data[v] % (sizeof TYPES / sizeof TYPES[0]);
    if (kind == 13 && v != 1) kind = 11;  // LINE INPUT only as the first variable
    kinds[v] = kind;
    std::memset(storage[v], CANARY, sizeof storage[v]);
    if (kind == 12) {
      if (fixed[v] == nullptr) fixed[v] = string_fixed_view(fixed_text[v], 5, false);
      input_targets[v] = fixed[v];
    } else if (TYPES[kind] & INPUT_STRING) {
      if (strings[v] == nullptr) strings[v] = string_new(0, false);
      input_targets[v] = strings[v];
    } else {
      input_targets[v] = storage[v] + 16;
    }
    input_types[v] = TYPES[kind];
  }
  // Keys go in runs of at most 14 and an Enter, so that every INPUT finds
  // all its keys in the buffer and never waits. Byte 0 starts an extended
  // key (the next byte is its scan code). The bell (7) is left out: it
  // sounds for a quarter of a second.
  size_t at = 1 + static_cast<size_t>(count);
  do {
    key_buffer_reset();
    int32_t put = 0;
    while (at < size && put < 14) {
      uint8_t c = data[at++];
      if (c == 7 || c == 13) continue;
      if (c == 0 && at < size) {
        key_buffer_put(0, data[at++]);
      } else {
        key_buffer_put(c, 0);
      }
      ++put;
    }
    key_buffer_put(13, 0x1C);
    select_dest_slot(page_table[0]);
    dest_image->print_row = dest_image->print_column = 1;
    input_statement(count, true);
    check(!error_pending());
    for (int32_t v = 1; v <= count; ++v) {
      uint32_t type = TYPES[kinds[v]];
      if (kinds[v] == 12) {
        check(fixed[v]->length == 5);
      } else if (type & INPUT_STRING) {
        check(strings[v]->length >= 0 && strings[v]->length <= INPUT_LINE_MAX);
      } else {
        const uint8_t* p = storage[v] + 16;
        size_t bytes = (type & INPUT_FLOAT) ? ((type & 0x1FF) == 32 ? 4 : (type & 0x1FF) == 64 ? 8 : 16)
                                            : (type & 0x1FF) / 8;
        for (size_t i = 0; i < 16; ++i) check(storage[v][i] == CANARY);
        for (size_t i = 16 + bytes; i < sizeof storage[v]; ++i) check(storage[v][i] == CANARY);
        if ((type & INPUT_FLOAT) && (type & 0x1FF) == 32) {
          float f;
          std::memcpy(&f, p, sizeof f);
          check(std::isfinite(f));
        } else if ((type & INPUT_FLOAT) && (type & 0x1FF) == 64) {
          double d;
          std::memcpy(&d, p, sizeof d);
          check(std::isfinite(d));
        } else if (type & INPUT_FLOAT) {
          long double x;
          std::memcpy(&x, p, sizeof x);
          check(std::isfinite(x));
        }
      }
    }
  } while (at < size);
  return 0;
}
