// Key translation on the main thread's side: SDL key events into the BIOS
// key buffer, the held keys and status bytes, the wide and scan-code queues,
// ON KEY trapping, Alt + keypad digits, Pause, Break and Alt+Enter.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/core/events.h"
#include "runtime/core/frame_state.h"
#include "runtime/core/key_buffer.h"
#include "runtime/devices/key_press.h"
#include "runtime/devices/key_queues.h"
#include "runtime/machine/window_events.h"
#include "runtime/screen/display_frame.h"

using namespace basicrt::internal;

namespace {

// All tests share the module's global key state, so SetUp clears the ON KEY records, held keys and
// the pause, end, event and full-screen flags. TearDown runs it again so a trap or pause set by
// one test never reaches the next.
class KeyTranslation : public ::testing::Test {
 protected:
  void SetUp() override {
    events_init();
    for (KeyEventRecord& e : key_events) {
      e.handler = 0;
      e.state = 0;
      e.pending.store(0);
      e.scan_code = 0;
      e.shift_mask = 0;
    }
    key_state_reset();
    pause_state.store(0);
    end_requested.store(0);
    event_pending.store(0);
    exit_handled_by_program.store(0);
    fullscreen_requests.store(0);
  }
  void TearDown() override { SetUp(); }

  // Every pair in the buffer, in order.
  static std::vector<std::pair<int, int>> drain() {
    // Taking removes each (character code, scan code) pair, so a call also empties the buffer.
    std::vector<std::pair<int, int>> keys;
    uint8_t c = 0, s = 0;
    while (key_buffer_take(&c, &s)) keys.emplace_back(c, s);
    return keys;
  }
  // A press followed by its release, so the key is not left counted as held.
  static void tap(int32_t symbol, uint32_t unicode) {
    translate_key_down(symbol, unicode);
    translate_key_up(symbol);
  }
  static std::vector<WideKey> wide() {
    std::vector<WideKey> keys;
    WideKey k{};
    while (wide_queue_take(&k)) keys.push_back(k);
    return keys;
  }
  static std::vector<int> scans() {
    std::vector<int> values;
    // A negative value means the scan queue is empty.
    for (int32_t v; (v = scan_queue_take()) >= 0;) values.push_back(v);
    return values;
  }
};

using Pairs = std::vector<std::pair<int, int>>;

// Modifiers are pressed with no character and the buffer is drained first, so only the tapped
// key's pairs are compared. Modifiers pick other scan codes for function keys (F1 0x3B, Shift+F1
// 0x54), but Shift+F11 keeps 0x85. With Left Ctrl and Right Alt, the character '@' wins over the
// symbol: scan 0x03, not q's 0x10.
TEST_F(KeyTranslation, SdlKeysGiveThePcCodes) {
  struct Case {
    const char* name;
    std::vector<int32_t> held;  // modifier symbols held during the key
    int32_t symbol;
    uint32_t unicode;
    Pairs expected;
  } cases[] = {
      {"a", {}, 'a', 'a', {{97, 0x1E}}},
      {"Shift+a", {SDLK_LSHIFT}, 'a', 'A', {{65, 0x1E}}},
      {"Esc", {}, SDLK_ESCAPE, 27, {{27, 1}}},
      {"Ctrl+Esc without a character", {SDLK_LCTRL}, SDLK_ESCAPE, 0, {{27, 1}}},
      {"Ctrl+Esc with one", {SDLK_LCTRL}, SDLK_ESCAPE, 27, {{27, 1}}},
      {"Enter", {}, SDLK_RETURN, 13, {{13, 0x1C}}},
      {"Ctrl+Enter", {SDLK_RCTRL}, SDLK_RETURN, 10, {{10, 0x1C}}},
      {"Backspace as 127", {}, SDLK_BACKSPACE, 127, {{8, 0x0E}}},
      {"Delete as 127", {}, SDLK_DELETE, 127, {{0, 0x53}}},
      {"F1", {}, SDLK_F1, 0, {{0, 0x3B}}},
      {"Shift+F1", {SDLK_RSHIFT}, SDLK_F1, 0, {{0, 0x54}}},
      {"Ctrl+F10", {SDLK_LCTRL}, SDLK_F10, 0, {{0, 0x67}}},
      {"Shift+F11 gives plain F11", {SDLK_LSHIFT}, SDLK_F11, 0, {{0, 0x85}}},
      {"Alt+F12", {SDLK_LALT}, SDLK_F12, 0, {{0, 0x8C}}},
      {"Up", {}, SDLK_UP, 0, {{0, 0x48}}},
      {"Ctrl+Left", {SDLK_LCTRL}, SDLK_LEFT, 0, {{0, 0x73}}},
      {"Ctrl+A", {SDLK_LCTRL}, 'a', 1, {{1, 0x1E}}},
      {"Ctrl+A without a character", {SDLK_LCTRL}, 'a', 0, {{1, 0x1E}}},
      {"Ctrl+6", {SDLK_LCTRL}, '6', 30, {{30, 0x07}}},
      {"Ctrl+1 gives nothing", {SDLK_LCTRL}, '1', '1', {}},
      {"Alt+x", {SDLK_LALT}, 'x', 'x', {{0, 0x2D}}},
      {"Alt+Esc gives nothing", {SDLK_LALT}, SDLK_ESCAPE, 27, {}},
      {"AltGr character stays itself", {SDLK_LCTRL, SDLK_RALT}, 'q', '@', {{'@', 0x03}}},
      {"Tab", {}, SDLK_TAB, 9, {{9, 0x0F}}},
      {"Shift+Tab", {SDLK_LSHIFT}, SDLK_TAB, 0, {{0, 0x0F}}},
      {"keypad 8, Num Lock off", {}, SDLK_KP8, 0, {{0, 0x48}}},
      {"keypad 8 with Shift, Num Lock off", {SDLK_LSHIFT}, SDLK_KP8, 0, {{'8', 0x48}}},
      {"keypad 8, Num Lock on", {}, SDLK_KP8, '8', {{'8', 0x48}}},
      {"keypad /", {}, SDLK_KP_DIVIDE, '/', {{'/', 0x35}}},
      {"keypad Enter", {}, SDLK_KP_ENTER, 13, {{13, 0x1C}}},
      {"Alt+keypad -", {SDLK_LALT}, SDLK_KP_MINUS, '-', {{0, 0x4A}}},
      {"e acute from its character", {}, 0, 0xE9, {{130, 0}}},
      {"a key with an unknown symbol", {}, 0x7777, 0, {}},
      {"a character outside the code page", {}, 0, 0x4E00, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so locks, Alt digits or held keys from the previous case cannot change
    // this one.
    key_state_reset();
    for (int32_t m : c.held) translate_key_down(m, 0);
    drain();
    tap(c.symbol, c.unicode);
    for (int32_t m : c.held) translate_key_up(m);
    EXPECT_EQ(drain(), c.expected);
    EXPECT_EQ(held_count.load(), 0) << "every key was released";
  }
}

// Of 300 taps only the first 15 stay, with keys[i] equal to 'a'+i, so later keys are dropped
// rather than overwriting older ones.
TEST_F(KeyTranslation, TheBufferKeepsFifteenKeysAndDropsTheRest) {
  for (int i = 0; i < 300; ++i) tap('a' + i % 26, static_cast<uint32_t>('a' + i % 26));
  Pairs keys = drain();
  ASSERT_EQ(keys.size(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(keys[i].first, 'a' + i);
  tap('z', 'z');
  EXPECT_EQ(drain(), (Pairs{{'z', 0x2C}})) << "the buffer takes keys again once read";
}

// A statement waiting for a key is woken by the key, not by its time limit:
// the limit here is a minute, so only the wake-up can end the wait early.
TEST_F(KeyTranslation, AKeyEndsAWaitForKeysAtOnce) {
  // The thread puts the key 50 ms in; if the wait only ended at its limit, waited would be near 60
  // s and fail the 30 s bound.
  key_buffer_reset();
  auto start = std::chrono::steady_clock::now();
  std::thread typist([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    key_buffer_put('q', 0x10);
  });
  key_buffer_wait(60000);
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  typist.join();
  // Waking does not take the key; it is still in the buffer.
  EXPECT_EQ(key_buffer_count(), 1);
  EXPECT_LT(waited, 30.0);
  key_buffer_wait(60000);  // a key already waiting: no wait at all
  EXPECT_EQ(drain(), (Pairs{{'q', 0x10}}));
}

// Keypad digits typed with Alt held build a number that is typed when Alt goes up. 6 then 5 gives
// 65, delivered as 'A' with scan 0x1E; 321 wraps to the same value, since 321 - 256 = 65.
TEST_F(KeyTranslation, AltWithKeypadDigitsTypesTheCharacterOnce) {
  translate_key_down(SDLK_LALT, 0);
  tap(SDLK_KP6, 0);
  tap(SDLK_KP5, 0);
  EXPECT_EQ(drain(), Pairs{}) << "the digits themselves type nothing";
  translate_key_up(SDLK_LALT);
  EXPECT_EQ(drain(), (Pairs{{'A', 0x1E}}));
  // 321 wraps to 65 as well.
  translate_key_down(SDLK_RALT, 0);
  for (int32_t d : {SDLK_KP3, SDLK_KP2, SDLK_KP1}) tap(d, 0);
  translate_key_up(SDLK_RALT);
  EXPECT_EQ(drain(), (Pairs{{'A', 0x1E}}));
  // Another key in between cancels the number.
  translate_key_down(SDLK_LALT, 0);
  tap(SDLK_KP6, 0);
  // b with Alt gives only its scan 0x30; neither the 6 before it nor the 5 after it types anything
  // when Alt is released.
  tap('b', 'b');
  tap(SDLK_KP5, 0);
  translate_key_up(SDLK_LALT);
  EXPECT_EQ(drain(), (Pairs{{0, 0x30}}));
  EXPECT_EQ(held_count.load(), 0);
}

// Pause sets bit 0 of pause_state, raises event_pending and sets bit 8 in the second status byte.
// The next key clears the pause and is swallowed.
TEST_F(KeyTranslation, PauseStopsTheProgramAndTheNextKeyOnlyContinuesIt) {
  tap(SDLK_PAUSE, 0);
  EXPECT_EQ(pause_state.load() & 1, 1);
  EXPECT_EQ(event_pending.load(), 1);
  EXPECT_EQ(low_memory[KEYBOARD_FLAGS_2] & 8, 8);
  tap('x', 'x');
  EXPECT_EQ(pause_state.load() & 1, 0);
  EXPECT_EQ(drain(), Pairs{}) << "the key that continues is not delivered";
  tap('y', 'y');
  EXPECT_EQ(drain(), (Pairs{{'y', 0x15}}));
}

// Break alone asks the program to end. With exit_handled_by_program set, Ctrl+Scroll Lock also
// counts as Break, but end_requested stays clear and exit_requests is expected at 2.
TEST_F(KeyTranslation, BreakEndsTheProgramOrReportsToAProgramThatAsks) {
  key_down(KEY_BREAK);
  key_up(KEY_BREAK);
  EXPECT_EQ(end_requested.load(), 1);
  end_requested.store(0);
  exit_handled_by_program.store(1);
  translate_key_down(SDLK_LCTRL, 0);
  tap(SDLK_SCROLLOCK, 0);
  translate_key_up(SDLK_LCTRL);
  EXPECT_EQ(end_requested.load(), 0);
  EXPECT_EQ(exit_requests.load(), 2);
  EXPECT_EQ(drain(), Pairs{});
}

TEST_F(KeyTranslation, AltEnterAsksForTheNextFullScreenStep) {
  translate_key_down(SDLK_LALT, 0);
  tap(SDLK_RETURN, 13);
  translate_key_up(SDLK_LALT);
  EXPECT_EQ(fullscreen_requests.load(), 1);
  EXPECT_EQ(drain(), Pairs{});
}

// Left Shift, Right Ctrl and Right Alt give 2, 4 and 8 in the first byte. The right-hand Ctrl and
// Alt add 1 and 2 to the third byte, whose 0x10 stays after release.
TEST_F(KeyTranslation, StatusBytesFollowModifiersLocksAndInsert) {
  translate_key_down(SDLK_LSHIFT, 0);
  translate_key_down(SDLK_RCTRL, 0);
  translate_key_down(SDLK_RALT, 0);
  EXPECT_EQ(low_memory[KEYBOARD_FLAGS_1], 2 | 4 | 8);
  EXPECT_EQ(low_memory[KEYBOARD_FLAGS_2], 0);
  EXPECT_EQ(low_memory[KEYBOARD_FLAGS_3], 0x10 | 1 | 2);
  translate_key_up(SDLK_LSHIFT);
  translate_key_up(SDLK_RCTRL);
  translate_key_up(SDLK_RALT);
  EXPECT_EQ(low_memory[KEYBOARD_FLAGS_1], 0);
  EXPECT_EQ(low_memory[KEYBOARD_FLAGS_3], 0x10);
  // Caps Lock stays held while its lock is on (SDL reports the release when it goes off).
  translate_key_down(SDLK_CAPSLOCK, 0);
  EXPECT_EQ(low_memory[KEYBOARD_FLAGS_1], 64);
  tap('q', 0);
  EXPECT_EQ(drain(), (Pairs{{'Q', 0x10}})) << "a letter without a character from SDL follows Caps Lock";
  translate_key_up(SDLK_CAPSLOCK);
  // Insert toggles insert mode; held, the key shows in the second byte.
  translate_key_down(SDLK_INSERT, 0);
  // 128 alone in the first byte: releasing Caps Lock cleared its 64, and the Insert press turned
  // insert mode on.
  EXPECT_EQ(low_memory[KEYBOARD_FLAGS_1], 128);
  EXPECT_EQ(low_memory[KEYBOARD_FLAGS_2], 128);
  translate_key_up(SDLK_INSERT);
  // The second press toggles insert mode off.
  tap(SDLK_INSERT, 0);
  EXPECT_EQ(low_memory[KEYBOARD_FLAGS_1], 0);
  // Scroll Lock toggles its state.
  tap(SDLK_SCROLLOCK, 0);
  EXPECT_EQ(low_memory[KEYBOARD_FLAGS_1], 16);
  // The lock's state is queried as a key and stays down after Scroll Lock itself is released.
  EXPECT_EQ(key_is_down(KEY_SCROLL_LOCK_ON), 1);
}

// The wide queue gets presses as positive codes and releases as their negatives; keypad 8 without
// a character is 0x4800, marked keypad. The scan queue gets each press's scan, then the release
// with 128 added, e.g. 0x1E and 0x9E.
TEST_F(KeyTranslation, WideAndScanQueuesRecordPressesAndReleases) {
  tap('a', 'a');
  tap(SDLK_KP8, 0);
  translate_key_down(SDLK_LSHIFT, 0);
  translate_key_up(SDLK_LSHIFT);
  std::vector<WideKey> w = wide();
  ASSERT_EQ(w.size(), 6u);
  EXPECT_EQ(w[0].code, 'a');
  EXPECT_EQ(w[1].code, -'a');
  EXPECT_EQ(w[2].code, 0x4800);
  EXPECT_EQ(w[2].keypad, 1);
  EXPECT_EQ(w[3].code, -0x4800);
  EXPECT_EQ(w[4].code, KEY_LEFT_SHIFT);
  EXPECT_EQ(w[5].code, -KEY_LEFT_SHIFT);
  EXPECT_EQ(scans(), (std::vector<int>{0x1E, 0x9E, 0x48, 0xC8, 42, 42 + 128}));
  drain();
  // A repeated press is not queued again.
  translate_key_down('b', 'b');
  translate_key_down('b', 'b');
  EXPECT_EQ(scans(), (std::vector<int>{0x30}));
  EXPECT_EQ(drain().size(), 2u) << "both presses reach the buffer";
}

// With character '8', keypad 8 is down both under 100264 and under '8'. Keypad 9 without a
// character counts as PgUp 0x4900, not '9'.
TEST_F(KeyTranslation, KeyIsDownFindsKeypadTwins) {
  translate_key_down(SDLK_KP8, '8');
  EXPECT_EQ(key_is_down(100264), 1);
  EXPECT_EQ(key_is_down('8'), 1);
  translate_key_up(SDLK_KP8);
  translate_key_down(SDLK_KP9, 0);
  EXPECT_EQ(key_is_down(0x4900), 1) << "keypad PgUp stands for PgUp";
  EXPECT_EQ(key_is_down('9'), 0);
  translate_key_up(SDLK_KP9);
  EXPECT_EQ(key_is_down(0x4900), 0);
}

// A trapped key goes only to its record: two F1 taps leave 2 pending and set event_pending.
TEST_F(KeyTranslation, OnKeyTakesTheKeyAndItsRelease) {
  // F1 is ON KEY 1 by default; with a handler and ON it traps.
  key_events[1].handler = 7;
  key_events[1].state = 1;
  tap(SDLK_F1, 0);
  tap(SDLK_F1, 0);
  EXPECT_EQ(key_events[1].pending.load(), 2);
  EXPECT_EQ(event_pending.load(), 1);
  EXPECT_EQ(drain(), Pairs{});
  EXPECT_TRUE(wide().empty()) << "neither presses nor releases of a trapped key are queued";
  // Up, and the keypad's 8 with Num Lock on as its second code.
  key_events[11].handler = 8;
  key_events[11].state = 2;  // STOP: remembered once
  tap(SDLK_UP, 0);
  tap(SDLK_KP8, '8');
  tap(SDLK_KP8, 0);
  // Three presses of Up or keypad 8 leave only 1 pending under state 2.
  EXPECT_EQ(key_events[11].pending.load(), 1);
  EXPECT_EQ(drain(), Pairs{});
}

// Record 15 matches scan code and shift mask. Plain a fails mask 4 and is typed normally; with
// Ctrl held it matches and is taken. Mask 128 lets only the extended Up arrow match 0x48, not
// keypad 8.
TEST_F(KeyTranslation, UserDefinedKeysMatchScanCodeAndShiftState) {
  KeyEventRecord& entry = key_events[15];
  entry.handler = 9;
  entry.state = 1;
  entry.scan_code = 0x1E;  // A
  entry.shift_mask = 4;    // with Ctrl
  tap('a', 'a');
  EXPECT_EQ(entry.pending.load(), 0) << "the mask asks for Ctrl";
  EXPECT_EQ(drain().size(), 1u);
  translate_key_down(SDLK_LCTRL, 0);
  tap('a', 1);
  translate_key_up(SDLK_LCTRL);
  EXPECT_EQ(entry.pending.load(), 1);
  EXPECT_EQ(drain(), Pairs{});
  // Extended keys need mask bit 128: the arrow Up, not the keypad's 8.
  entry.pending.store(0);
  entry.scan_code = 0x48;
  entry.shift_mask = 128;
  tap(SDLK_KP8, 0);
  EXPECT_EQ(entry.pending.load(), 0);
  tap(SDLK_UP, 0);
  EXPECT_EQ(entry.pending.load(), 1);
}

// é maps to 130 and light shade to 176; full-width A and the ideographic space map to plain forms.
// A character outside the code page comes back as itself plus KEY_UNICODE_FLAG.
TEST_F(KeyTranslation, UnicodeCharactersMapThroughTheCodePage) {
  EXPECT_EQ(key_code_of_unicode('z'), 'z');
  EXPECT_EQ(key_code_of_unicode(0xE9), 130);     // e acute
  EXPECT_EQ(key_code_of_unicode(0x2591), 176);   // light shade
  EXPECT_EQ(key_code_of_unicode(0xFF21), 'A');   // full-width A
  EXPECT_EQ(key_code_of_unicode(0x3000), ' ');   // ideographic space
  EXPECT_EQ(key_code_of_unicode(0x4E00), 0x4E00 + KEY_UNICODE_FLAG);
}

// At state 2, a press moves ime_composing_state to 3 and the release moves it to 0; neither
// reaches the buffer.
TEST_F(KeyTranslation, ImeCompositionSwallowsKeys) {
  ime_composing_state.store(2);
  translate_key_down('a', 'a');
  EXPECT_EQ(ime_composing_state.load(), 3);
  translate_key_up('a');
  EXPECT_EQ(ime_composing_state.load(), 0);
  EXPECT_EQ(drain(), Pairs{});
}

}  // namespace
