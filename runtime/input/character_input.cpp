/*
 * Takes keys from the key buffer on the program thread. inkey_string looks once and returns at
 * once. input_chars calls it in a loop, waiting on key_buffer_wait between looks, until count
 * characters arrive or a stop is requested.
 */
#include "runtime/input/character_input.h"

#include "platform/sleep.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/core/key_buffer.h"
#include "runtime/files/sequential_io.h"

namespace basicrt::internal {

namespace {
constexpr int32_t ERR_BAD_FILE_NUMBER = 52;
}

BasicString* inkey_string() {
  if (error_pending()) return string_new(0, true);
  platform_sleep_ms(0);
  BasicString* s = string_new(2, true);
  if (s == nullptr) return s;
  uint8_t character = 0, scan = 0;
  if (!key_buffer_take(&character, &scan)) {
    s->length = 0;
    return s;
  }
  s->data[0] = character;
  s->data[1] = scan;
  // An extended key (character 0 with a scan code) keeps both bytes. For example, 0 and 72 give
  // length 2, while a plain character gives length 1.
  s->length = character != 0 || scan == 0 ? 1 : 2;
  return s;
}

BasicString* input_chars(int32_t count, int32_t file_number, bool file_given) {
  if (error_pending()) return string_new(0, true);
  if (file_given) return file_input_chars(count, file_number);
  BasicString* result = string_new(count < 0 ? 0 : count, true);
  if (result == nullptr) return result;
  // A negative count raises error 52 but still returns the empty string made above.
  if (count < 0) {
    raise_error(ERR_BAD_FILE_NUMBER);
    return result;
  }
  int32_t stored = 0;
  program_wait_begin();
  while (stored < count) {
    BasicString* key = inkey_string();
    if (key != nullptr && key->length > 0) result->data[stored++] = key->data[0];
    string_free(key);
    if (stop_requested.load(std::memory_order_relaxed) != 0) break;
    if (stored == count) break;
    key_buffer_wait(KEY_POLL_MS);
  }
  program_wait_end();
  return result;
}

}  // namespace basicrt::internal
