// The line editor of INPUT fed through the key buffer: what the variables
// hold, what the screen shows, the keys it refuses or ignores, its limits,
// the display handshake and the stop request; RANDOMIZE's prompt.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/key_buffer.h"
#include "runtime/devices/key_press.h"
#include "runtime/images/font_table.h"
#include "runtime/input/line_input.h"
#include "runtime/input/randomize_statement.h"
#include "runtime/screen/text_cursor.h"
#include "runtime/screen/text_output.h"
#include "runtime/text/random_numbers.h"
#include "tests/screen/screen_fixture.h"

using namespace basicrt::internal;

namespace {

constexpr int F1 = 0x3B00;  // an extended key: scan code times 256

// Types keys into the buffer (as fast as it has room) while the test runs
// INPUT; ends the input with a stop request if it has not ended 5 s after
// the last key.
class Typist {
 public:
  explicit Typist(std::vector<int> keys) : keys_(std::move(keys)), thread_([this] { run(); }) {}
  ~Typist() {
    done_.store(true);
    thread_.join();
  }

 private:
  void run() {
    for (int k : keys_) {
      while (key_buffer_count() >= 15) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      key_buffer_put(static_cast<uint8_t>(k & 0xFF), static_cast<uint8_t>(k >> 8));
    }
    for (int i = 0; i < 500 && !done_.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!done_.load()) stop_requested.store(1);
  }
  std::vector<int> keys_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

std::vector<int> keys(const std::string& s) {
  std::vector<int> out;
  for (unsigned char c : s) out.push_back(c);
  return out;
}

class LineInput : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    key_state_reset();
    key_buffer_reset();
    stop_requested.store(0);
    display_enabled.store(1);
    std::memset(numbers_, 0x5A, sizeof numbers_);
    for (BasicString*& s : strings_) s = string_new(0, false);
  }
  void TearDown() override {
    for (BasicString* s : strings_) string_free(s);
    stop_requested.store(0);
    ScreenTest::TearDown();
  }
  // Variables by letter: i 16-bit, l 32-bit, q 64-bit, s SINGLE, d DOUBLE,
  // $ string, L the string of LINE INPUT.
  void variables(const std::string& kinds) {
    count_ = static_cast<int32_t>(kinds.size());
    for (int32_t v = 1; v <= count_; ++v) {
      input_targets[v] = numbers_[v];
      switch (kinds[v - 1]) {
        case 'i': input_types[v] = 16; break;
        case 'l': input_types[v] = 32; break;
        case 'q': input_types[v] = 64; break;
        case 's': input_types[v] = INPUT_FLOAT | 32; break;
        case 'd': input_types[v] = INPUT_FLOAT | 64; break;
        case 'L': input_types[v] = INPUT_STRING | INPUT_WHOLE_LINE; input_targets[v] = strings_[v % 4]; break;
        default: input_types[v] = INPUT_STRING; input_targets[v] = strings_[v % 4]; break;
      }
    }
  }
  void run(const std::vector<int>& typed, bool new_line = true) {
    Typist typist(typed);
    input_statement(count_, new_line);
  }
  // Variable v as text: integers in decimal, floats as %g, strings as they are.
  std::string value(int32_t v) const {
    uint32_t t = input_types[v] & ~INPUT_NOT_CLEARED;
    char out[64];
    if (t & INPUT_STRING) {
      const auto* s = static_cast<const BasicString*>(input_targets[v]);
      return std::string(reinterpret_cast<const char*>(s->data), s->length);
    }
    const void* p = input_targets[v];
    if (t == (INPUT_FLOAT | 32)) std::snprintf(out, sizeof out, "%g", *static_cast<const float*>(p));
    else if (t == (INPUT_FLOAT | 64)) std::snprintf(out, sizeof out, "%g", *static_cast<const double*>(p));
    else if (t == 16) return std::to_string(*static_cast<const int16_t*>(p));
    else if (t == 32) return std::to_string(*static_cast<const int32_t*>(p));
    else return std::to_string(*static_cast<const int64_t*>(p));
    return out;
  }
  int16_t get16(int32_t v) {
    return std::atomic_ref<int16_t>(*reinterpret_cast<int16_t*>(numbers_[v])).load(std::memory_order_relaxed);
  }
  void set16(int32_t v, int16_t x) { std::memcpy(numbers_[v], &x, sizeof x); }
  static std::string row_text(const ImageRecord* im, int row) {
    std::string s;
    for (int c = 1; c <= im->width; ++c) s += static_cast<char>(cell(im, row, c) & 0xFF);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  int32_t count_ = 0;
  alignas(16) uint8_t numbers_[INPUT_VARIABLES_MAX + 1][16];
  BasicString* strings_[4] = {};
};

TEST_F(LineInput, ValuesAndScreenAfterTypedKeys) {
  struct Case {
    const char* variables;
    std::vector<int> typed;
    std::vector<std::string> values;
    const char* shown;  // the row as the screen shows it after Enter
  } cases[] = {
      {"i", keys("12x\r"), {"12"}, "12"},                       // a letter in a number
      {"i", keys("327678\r"), {"32767"}, "32767"},              // an integer that would overflow
      {"i", keys("1.5\r"), {"15"}, "15"},                       // no point in an integer
      {"s", keys("1.2.3\r"), {"1.23"}, "1.23"},                 // a second decimal point
      {"i", keys("&H12345\r"), {"4660"}, "&H1234"},             // &H digits past the limit
      {"s", keys("1.5D3\r"), {"1.53"}, "1.53"},                 // a D exponent into a SINGLE
      {"d", keys("1.5D3\r"), {"1500"}, "1.5D3"},
      {"q", keys("4294967296\r"), {"4294967296"}, "4294967296"},
      {"ii", keys("3,4,5\r"), {"3", "45"}, "3,45"},             // one comma per variable
      {"$i", keys("\"a,b\",7\r"), {"a,b", "7"}, "\"a,b\",7"},   // a quoted entry keeps its comma
      {"$", keys("\"ab\"x\r"), {"ab"}, "\"ab\""},               // nothing but a comma after the quote
      {"L", keys("a,\"b\" c\r"), {"a,\"b\" c"}, "a,\"b\" c"},   // LINE INPUT keeps commas and quotes
      {"ii", keys("3,4\b\b\r"), {"3", "0"}, "3"},               // Backspace over the comma
      {"$", keys("abc\tX\r"), {"abc     X"}, "abc     X"},      // Tab to the next multiple of 8
      {"$", keys("a\x1b" "b\r"), {"a\x1b" "b"}, "a\x1b" "b"},  // Esc is an ordinary character
      {"$", keys("a\n\v\f\x1c\x1d\x1e\x1f" "b\r"), {"ab"}, "ab"},  // codes 10-12 and 28-31 ignored
      {"$", keys("a\x07" "b\r"), {"ab"}, "ab"},                 // the bell is not part of the line
      {"i", keys("\r"), {"0"}, ""},
  };
  for (const Case& c : cases) {
    SetUp();
    print_string(text("? "), false);
    variables(c.variables);
    run(c.typed);
    for (size_t v = 0; v < c.values.size(); ++v)
      EXPECT_EQ(value(static_cast<int32_t>(v + 1)), c.values[v]) << c.variables << " variable " << v + 1;
    std::string shown = std::string("? ") + c.shown;
    while (shown.back() == ' ') shown.pop_back();
    EXPECT_EQ(row_text(dest_image, 1), shown) << c.variables;
    EXPECT_EQ(dest_image->print_row, 2) << "Enter moved to the next line";
    EXPECT_EQ(pending_error(), 0u);
    TearDown();
  }
  SetUp();
}

TEST_F(LineInput, ExtendedKeysAreIgnored) {
  variables("$");
  run({'a', F1, 0x4800, 'b', '\r'});
  EXPECT_EQ(value(1), "ab");
}

TEST_F(LineInput, ValuesAreStoredAsTheyAreTyped) {
  variables("ii");
  std::atomic<int> seen_first{-1}, seen_second{-1};
  std::thread watcher;
  {
    Typist typist(keys("42,7"));
    watcher = std::thread([&] {
      for (int i = 0; i < 300 && seen_second.load() != 7; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seen_first.store(get16(1));
        seen_second.store(get16(2));
      }
      key_buffer_put('\r', 0x1C);
    });
    input_statement(count_, false);
  }
  watcher.join();
  EXPECT_EQ(seen_first.load(), 42);
  EXPECT_EQ(seen_second.load(), 7) << "both values were there before Enter";
  EXPECT_EQ(dest_image->print_row, 1) << "no new line without the flag";
  EXPECT_EQ(dest_image->print_column, 5);
}

TEST_F(LineInput, TheLineStopsAt255Characters) {
  variables("$");
  run(keys(std::string(300, 'x') + "\r"));
  EXPECT_EQ(value(1), std::string(255, 'x'));
}

TEST_F(LineInput, TwoHundredFiftySixVariablesInOneInput) {
  variables(std::string(INPUT_VARIABLES_MAX, 'i'));
  std::string line;
  for (int v = 1; v <= 127; ++v) line += std::to_string(v % 10) + ",";
  line += "9";  // 255 characters, 128 entries
  run(keys(line + "\r"));
  EXPECT_EQ(value(1), "1");
  EXPECT_EQ(value(127), "7");
  EXPECT_EQ(value(128), "9");
  EXPECT_EQ(value(129), "0");
  EXPECT_EQ(value(256), "0");
}

TEST_F(LineInput, RefusedKeysLeaveTheScreenAsItWas) {
  // Text around the input line stays; a taken-back key leaves no trace.
  locate_cursor(3, 1, 0, 0, 0, 3);
  print_string(text("above"), true);
  print_string(text("Number"), false);
  locate_cursor(5, 1, 0, 0, 0, 3);
  print_string(text("below"), false);
  locate_cursor(4, 7, 0, 0, 0, 3);
  variables("i");
  run(keys("1z2\b3\r"));
  EXPECT_EQ(value(1), "13");
  EXPECT_EQ(row_text(dest_image, 3), "above");
  EXPECT_EQ(row_text(dest_image, 4), "Number13");
  EXPECT_EQ(row_text(dest_image, 5), "below");
}

TEST_F(LineInput, BadCountsAndTypeCodesAreIllegal) {
  variables("i");
  input_statement(0, true);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  input_statement(INPUT_VARIABLES_MAX + 1, true);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  input_types[1] = 12;
  input_statement(1, true);
  EXPECT_EQ(pending_error(), 5u);
}

TEST_F(LineInput, VariablesAreClearedWhenTheInputStarts) {
  variables("i$");
  input_types[3] = 16 | INPUT_NOT_CLEARED;
  input_targets[3] = numbers_[3];
  count_ = 3;
  set16(1, 99);
  string_assign(strings_[2], text("old"));
  std::atomic<int> during{-1};
  std::atomic<int> kept{-1};
  std::thread look([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    during.store(get16(1));
    kept.store(get16(3));
    key_buffer_put('\r', 0);
  });
  set16(3, 77);
  input_statement(count_, true);
  look.join();
  EXPECT_EQ(during.load(), 0);
  EXPECT_EQ(kept.load(), 77) << "bit 24: not cleared at the start";
  EXPECT_EQ(value(2), "");
  EXPECT_EQ(value(3), "0") << "no entry at Enter: 0";
}

TEST_F(LineInput, DisplayAndTextCursorAreShownWhileTypingAndRestoredAfter) {
  display_enabled.store(0);
  variables("i");
  std::atomic<int> during{-9}, cursor_during{-9};
  std::thread look([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    during.store(display_enabled.load());
    cursor_during.store(std::atomic_ref<uint8_t>(dest_image->cursor_visible).load());
    key_buffer_put('\r', 0);
  });
  input_statement(count_, true);
  look.join();
  EXPECT_EQ(during.load(), 1);
  EXPECT_EQ(display_enabled.load(), 0);
  EXPECT_EQ(cursor_during.load(), 1);
  EXPECT_EQ(dest_image->cursor_visible, 0);
  display_enabled.store(1);
}

TEST_F(LineInput, AStopRequestEndsTheWait) {
  variables("i");
  std::thread closer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    key_buffer_put('5', 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop_requested.store(1);
  });
  input_statement(count_, true);
  closer.join();
  EXPECT_EQ(value(1), "5");
  EXPECT_EQ(dest_image->print_row, 1) << "no Enter, no new line";
}

TEST_F(LineInput, NothingHappensWhileAnErrorIsPending) {
  variables("i");
  set16(1, 31);
  raise_error(6);
  input_statement(count_, true);
  EXPECT_EQ(value(1), "31");
  EXPECT_EQ(dest_image->print_row, 1);
}

TEST_F(LineInput, EditingOnGraphicsScreensDrawsWhatPrintingDraws) {
  // The typed line, after refused keys and Backspace, looks exactly like the
  // same text printed: on a palette screen and on a 32-bit screen with a
  // TrueType font; the editor's cursor is gone after Enter.
  int32_t mono = load_font(text(kMonoFont), 20, nullptr, false);
  ASSERT_GT(mono, 31);
  for (int kind = 0; kind < 2; ++kind) {
    SetUp();
    if (kind == 0) {
      screen_select(12, 0, 0, 0, 0, 1);
    } else {
      ImageHandle page = new_image(320, 120, 32, true);
      screen_select(page, 0, 0, 0, 0, 1);
      select_font(mono, 0, false);
    }
    ASSERT_EQ(pending_error(), 0u);
    print_string(text("Age? "), false);
    ImageHandle before = copy_image(dest_handle(), true);
    variables("i");
    run(keys("4x1\b2\r"), false);
    EXPECT_EQ(value(1), "42");
    ImageRecord* screen = dest_image;
    uint32_t screen_slot = dest_index;
    select_dest(before);
    print_string(text("42"), false);
    size_t bytes = static_cast<size_t>(screen->width) * screen->height * screen->bytes_per_pixel;
    EXPECT_EQ(std::memcmp(dest_image->pixels, screen->pixels, bytes), 0) << "screen kind " << kind;
    EXPECT_EQ(dest_image->print_column, screen->print_column);
    select_dest_slot(screen_slot);
    free_image(before, true);
    TearDown();
  }
  SetUp();
}

TEST_F(LineInput, RandomizePromptSetsTheStateFromTheTypedSeed) {
  rnd_state = 0x50000;
  {
    Typist typist(keys("1\r"));
    randomize_seed(0, 0);
  }
  EXPECT_EQ(row_text(dest_image, 1), "Random-number seed (-32768 to 32767)? 1");
  EXPECT_EQ(rnd_state, 0x000100u);
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.7g", random_single(1, false));
  EXPECT_STREQ(shown, "0.02972049");
  // -1 keeps its 16 bits; the generator's low byte stays.
  rnd_state = 0x1234AB;
  {
    Typist typist(keys("-1\r"));
    randomize_prompt();
  }
  EXPECT_EQ(rnd_state, 0xFFFFABu);
}

}  // namespace
