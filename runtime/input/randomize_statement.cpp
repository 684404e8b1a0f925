// RANDOMIZE: the seed given, or asked for on the screen.
#include "runtime/input/randomize_statement.h"

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/input/line_input.h"
#include "runtime/screen/text_output.h"
#include "runtime/text/random_numbers.h"

namespace basicrt::internal {

// Modes 1 and 3 seed directly, with mode 3 passing true to random_seed; every other mode, 0 and 2
// included, asks for the seed.
void randomize_seed(double seed, int32_t mode) {
  if (error_pending()) return;
  if (mode == 1 || mode == 3) {
    random_seed(seed, mode == 3);
  } else {
    randomize_prompt();
  }
}

void randomize_prompt() {
  if (error_pending()) return;
  static const char PROMPT[] = "Random-number seed (-32768 to 32767)? ";
  uint32_t mark = temp_count;
  print_string(string_from_literal(PROMPT, sizeof PROMPT - 1), false);
  free_temporaries(mark, 0);
  int16_t seed = 0;
  input_targets[1] = &seed;
  // Type code 16 is a signed 16-bit integer with no flags, so INPUT_NOT_CLEARED is unset and the
  // input starts by clearing seed to 0.
  input_types[1] = 16;
  input_statement(1, true);
  // A stopped or failed input leaves the generator as it was.
  if (error_pending() || stop_requested.load(std::memory_order_relaxed) != 0) return;
  random_seed_word(seed);
}

}  // namespace basicrt::internal
