// The chain state reader on arbitrary bytes: a file cut anywhere, of another
// version or with hostile records must give its error and the start-up
// screen, or restore a screen that holds together; never a crash, a read
// or write outside memory, or an allocation larger than the file allows.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/host/chain_state.h"
#include "runtime/host/common_variables.h"
#include "runtime/images/image_table.h"
#include "runtime/screen/screen_mode.h"

using namespace basicrt::internal;

namespace {
int16_t integer_value = 0;
double double_value = 0;
BasicString* text_value = nullptr;
CommonVariable commons[3];

// Every page of the screen exists with pixels, and the three images in use
// are valid ones.
void check_screen() {
  check(page_count >= 1 && page_table[0] != 0);
  for (uint32_t p = 0; p < page_count; ++p) {
    if (page_table[p] == 0) continue;
    const ImageRecord* im = image_record(page_table[p]);
    check(im->valid && im->pixels != nullptr);
    check(im->clip_x1 <= im->clip_x2 && im->clip_x2 < im->width);
  }
  check(dest_image != nullptr && dest_image->valid);
  check(display_image.load() != nullptr && display_image.load()->valid);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    strings_init();
    screen_init();
    text_value = string_new(0, false);
    commons[0] = {COMMON_INTEGER, &integer_value};
    commons[1] = {COMMON_DOUBLE, &double_value};
    commons[2] = {COMMON_STRING, text_value};
    common_declare(commons, 3);
    ready = true;
  }
  clear_error();
  std::string folder;
  uint32_t mark = temp_count;
  bool restored = chain_state_restore(data, size, &folder);
  uint32_t error = pending();
  if (restored) {
    check(error == 0);
  } else {
    check(error == CHAIN_STATE_CUT_SHORT || error == CHAIN_STATE_CORRUPT);
    const ImageRecord* first = image_record(page_table[0]);
    check(!screen_is_image && first->mode == 0 && first->width == 80 && first->height == 25);
  }
  check_screen();
  free_temporaries(mark, 0);
  clear_error();
  chain_reset_screen();
  free_user_images();
  return 0;
}
