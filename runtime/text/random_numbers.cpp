// The random-number generator.
#include "runtime/text/random_numbers.h"

#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/text/fixed_seed.h"

namespace basicrt::internal {

// Only random_reset changes rnd_restart_base.
uint32_t rnd_state = RND_INITIAL_STATE;
uint32_t rnd_restart_base = RND_INITIAL_STATE;

namespace {
constexpr uint32_t RND_MULTIPLIER = 0xFD43FD;
constexpr uint32_t RND_INCREMENT = 0xC39EC3;
constexpr uint32_t RND_MASK = 0xFFFFFF;

// m from the upper 32 bits of the seed's double pattern.
uint32_t seed_bits(double seed) {
  uint64_t bits;
  std::memcpy(&bits, &seed, sizeof bits);
  auto h = static_cast<uint32_t>(bits >> 32);
  return (h ^ (h >> 16)) & 0xFFFF;
}
}  // namespace

float random_single(float x, bool x_given) {
  if (error_pending()) return 0;
  if (!x_given) x = 1;
  // With x = 0 the state is not stepped, so the previous number is returned again.
  if (x != 0) {
    if (x < 0) {
      uint32_t b;
      std::memcpy(&b, &x, sizeof b);
      // Seeding from the float's bit pattern means the same negative x always gives the same next
      // number. The sum may exceed 24 bits; the step below masks it.
      rnd_state = (b & RND_MASK) + (b >> 24);
    }
    // Wraparound of the 32-bit product does not matter, because only the low 24 bits are kept.
    rnd_state = (rnd_state * RND_MULTIPLIER + RND_INCREMENT) & RND_MASK;
  }
  // The largest state, 16777215, gives 1 - 2^-24, which a float holds exactly, so the result stays
  // below 1.
  return static_cast<float>(static_cast<double>(rnd_state) / 16777216.0);
}

void random_seed(double seed, bool restart) {
  randomize_fixed_seed(&seed);
  // The 16 seed bits occupy bits 8 to 23 of the state.
  rnd_state = (seed_bits(seed) << 8) | ((restart ? rnd_restart_base : rnd_state) & 0xFF);
}

void random_seed_word(int16_t word) {
  // The cast to uint16_t keeps a negative word from sign-extending: -1 puts 0xFFFF00 above the low
  // byte.
  rnd_state = (static_cast<uint32_t>(static_cast<uint16_t>(word)) << 8) | (rnd_state & 0xFF);
}

void random_reset() {
  rnd_state = RND_INITIAL_STATE;
  rnd_restart_base = RND_INITIAL_STATE;
}

}  // namespace basicrt::internal
