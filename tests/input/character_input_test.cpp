// INKEY$, INPUT$ and SLEEP on the program side of the key buffer.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/core/key_buffer.h"
#include "runtime/devices/key_press.h"
#include "runtime/input/character_input.h"
#include "runtime/input/sleep_statement.h"

using namespace basicrt::internal;

namespace {

// Every test starts from a reset runtime: string storage, SDL's timer subsystem, the key state, no
// pending error and no stop request. InkeyReturnsOneKeyOrNothing depends on this, since its first
// INKEY$ must find nothing waiting.
class CharacterInput : public ::testing::Test {
 protected:
  void SetUp() override {
    strings_init();
    SDL_InitSubSystem(SDL_INIT_TIMER);
    key_state_reset();
    error_state.error_number.store(0);
    stop_requested.store(0);
  }
  // The error number and stop flag are cleared again after each test, because tests such as
  // CountsAndFileNumbersThatAreErrors and the shutdown tests leave them set.
  void TearDown() override {
    error_state.error_number.store(0);
    stop_requested.store(0);
    free_temporaries(0, 0);
  }
  // Copies exactly length bytes, so the NUL bytes of extended keys survive the comparison.
  static std::string text(BasicString* s) { return std::string(reinterpret_cast<char*>(s->data), s->length); }
};

TEST_F(CharacterInput, InkeyReturnsOneKeyOrNothing) {
  EXPECT_EQ(text(inkey_string()), "");
  // A key whose character is 0 comes back from INKEY$ as two bytes, 0 and then the scan code: F1
  // gives "\0\x3B". A key whose codes are both 0 comes back as a single NUL byte.
  key_buffer_put('x', 0x2D);
  key_buffer_put(0, 0x3B);  // F1
  key_buffer_put(0, 0);     // the code 0
  EXPECT_EQ(text(inkey_string()), "x");
  EXPECT_EQ(text(inkey_string()), std::string("\0\x3B", 2));
  EXPECT_EQ(text(inkey_string()), std::string("\0", 1));
  EXPECT_EQ(text(inkey_string()), "");
}

TEST_F(CharacterInput, InputTakesTheFirstCharacterOfExtendedKeys) {
  key_buffer_put(0, 0x3B);
  key_buffer_put('q', 0x10);
  // INPUT$ takes only the first byte of an extended key, so F1 yields just "\0" and the next
  // character read is 'q'.
  EXPECT_EQ(text(input_chars(1, 0, false)), std::string("\0", 1));
  EXPECT_EQ(text(input_chars(1, 0, false)), "q") << "the 59 of F1 is lost";
}

TEST_F(CharacterInput, FifteenKeysTypedAheadComeBackInOrder) {
  // Sixteen keys are put but the count is 15, so the sixteenth key, 'p', is dropped and the first
  // fifteen come back in order.
  for (int i = 0; i < 16; ++i) key_buffer_put(static_cast<uint8_t>('a' + i), 0);
  EXPECT_EQ(key_buffer_count(), 15);
  EXPECT_EQ(text(input_chars(15, 0, false)), "abcdefghijklmno");
  EXPECT_EQ(text(inkey_string()), "");
}

// input_chars blocks until all three keys arrive, and the typist thread puts them 20 ms apart.
TEST_F(CharacterInput, InputWaitsForKeysThatArriveLater) {
  std::thread typist([] {
    for (char c : std::string("hi!")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      key_buffer_put(static_cast<uint8_t>(c), 0);
    }
  });
  EXPECT_EQ(text(input_chars(3, 0, false)), "hi!");
  typist.join();
}

// The stop request ends INPUT$ before any key arrives, yet the result still has the requested
// length of 2.
TEST_F(CharacterInput, InputEndsWhenTheShutdownBegins) {
  std::thread closer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    stop_requested.store(1);
  });
  BasicString* s = input_chars(2, 0, false);
  closer.join();
  EXPECT_EQ(s->length, 2) << "the string keeps its full length";
}

// A count of 0 is not an error, while -1 sets error 52. The form with file number 3 and the flag
// set also gives 52, and it leaves the waiting 'k' in the key buffer.
TEST_F(CharacterInput, CountsAndFileNumbersThatAreErrors) {
  EXPECT_EQ(text(input_chars(0, 0, false)), "");
  EXPECT_FALSE(error_pending());
  EXPECT_EQ(text(input_chars(-1, 0, false)), "");
  EXPECT_EQ(error_state.error_number.load(), 52u);
  EXPECT_EQ(text(inkey_string()), "") << "nothing runs while an error is pending";
  error_state.error_number.store(0);
  key_buffer_put('k', 0);
  EXPECT_EQ(text(input_chars(1, 3, true)), "");
  EXPECT_EQ(error_state.error_number.load(), 52u) << "no file is open";
  error_state.error_number.store(0);
  EXPECT_EQ(text(inkey_string()), "k") << "the file form does not touch the keyboard";
}

// A key pressed after 50 ms ends a 30-second SLEEP early, and the key stays in the buffer for
// INKEY$.
TEST_F(CharacterInput, SleepEndsAtAKeyPressAndLeavesTheKey) {
  std::thread typist([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    key_down('s');
  });
  auto start = std::chrono::steady_clock::now();
  sleep_statement(30, true);
  auto waited = std::chrono::steady_clock::now() - start;
  typist.join();
  EXPECT_LT(waited, std::chrono::seconds(20)) << "the key ended the wait";
  EXPECT_EQ(text(inkey_string()), "s");
}

TEST_F(CharacterInput, SleepWithSecondsWaitsThatLong) {
  auto start = std::chrono::steady_clock::now();
  sleep_statement(1, true);
  auto waited = std::chrono::steady_clock::now() - start;
  // The 10 ms below a full second allows for timer granularity.
  EXPECT_GE(waited, std::chrono::milliseconds(990));
}

TEST_F(CharacterInput, SleepBeyondTheTickRangeIsAnOverflow) {
  // 2147483647 seconds is past the tick range, so SLEEP sets error 6 instead of waiting.
  sleep_statement(2147483647, true);
  EXPECT_EQ(error_state.error_number.load(), 6u);
}

TEST_F(CharacterInput, SleepWithoutSecondsEndsAtTheShutdown) {
  std::atomic<bool> returned{false};
  std::thread sleeper([&] {
    sleep_statement(0, false);
    returned.store(true);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_FALSE(returned.load()) << "without seconds SLEEP waits for a key or the shutdown";
  stop_requested.store(1);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!returned.load() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(returned.load()) << "the stop request ended the wait";
  // The sleeper is detached if it never returned, so a hung SLEEP fails the test instead of
  // blocking it at join.
  if (returned.load())
    sleeper.join();
  else
    sleeper.detach();
}

}  // namespace
