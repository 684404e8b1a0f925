// The input-method layer's exported interface driven by a driver record of
// the test's own: states, result codes and SDL error texts, the event queue
// with owned copies, and the machine's side (committed text typed as keys).
#include "imelayer/input_method.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "imelayer/composition_line.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/frame_state.h"
#include "runtime/core/key_buffer.h"
#include "runtime/devices/key_press.h"
#include "runtime/input/character_input.h"
#include "runtime/machine/input_method_pass.h"
#include "runtime/screen/display_frame.h"

using namespace basicrt::internal;

namespace {

// What the test driver was asked to do, and what it answers.
struct DriverLog {
  // Counts each driver operation's calls and holds what available, init and validate answer. SetUp
  // resets it for every test.
  int inits = 0, quits = 0, resets = 0, validates = 0, invalidates = 0;
  int available = 1, init_result = 0, validate_result = 0;
};
// Global, because the driver's lambdas capture nothing and reach the log directly.
DriverLog driver_log;
// The driver's reported name, as zero-terminated UTF-16 like every other string the layer handles.
const Uint16 kName[] = {'T', 'e', 's', 't', 0};

// Fills the record's seven operations in order, each counting its call in driver_log. reset and
// invalidate always answer 0.
InputMethodDriver test_driver() {
  return InputMethodDriver{
      [] { return driver_log.available; },
      [] { ++driver_log.inits; return driver_log.init_result; },
      [] { ++driver_log.quits; },
      [] { ++driver_log.resets; return 0; },
      [] { ++driver_log.validates; return driver_log.validate_result; },
      [] { ++driver_log.invalidates; return 0; },
      [] { return kName; },
  };
}

// Stops at the first zero or at nullptr, so a null string compares as empty.
std::u16string u16(const Uint16* s) {
  std::u16string out;
  for (; s != nullptr && *s != 0; ++s) out.push_back(static_cast<char16_t>(*s));
  return out;
}

// The pointer is valid only while the string lives and is unchanged; char16_t and Uint16 are both
// 16 bits wide.
const Uint16* raw(const std::u16string& s) { return reinterpret_cast<const Uint16*>(s.c_str()); }

class InputMethodLayer : public ::testing::Test {
 protected:
  // Quitting first leaves the layer uninited whatever the last test did. UNICODE is turned on
  // because tests check that the layer leaves it on.
  void SetUp() override {
    SDL_Init(SDL_INIT_NOPARACHUTE);
    SDL_EnableUNICODE(1);
    InputMethod_Quit();
    driver_log = DriverLog{};
  }
  void TearDown() override { InputMethod_Quit(); }
};

// Init with no driver still inits and is valid. Calls that need a driver then answer 6, and
// GetCurrentMessage on an empty queue answers 5.
TEST_F(InputMethodLayer, WithoutADriverEveryCallAnswersAsForNoDriver) {
  EXPECT_EQ(InputMethod_Init(), 0);
  EXPECT_TRUE(input_method_inited());
  EXPECT_TRUE(input_method_valid());
  EXPECT_EQ(InputMethod_Init(), 1) << "already inited";
  EXPECT_EQ(InputMethod_Validate(), 6);
  EXPECT_STREQ(SDL_GetError(), "Input method is no init");
  EXPECT_EQ(InputMethod_Invalidate(), 6);
  EXPECT_EQ(InputMethod_Reset(), 0);
  EXPECT_EQ(InputMethod_GetInputMethodName(), nullptr);
  EXPECT_EQ(InputMethod_GetCurrentEditingString(), nullptr);
  EXPECT_EQ(InputMethod_GetCurrentCursorPosition(), 0);
  EXPECT_EQ(InputMethod_GetCurrentChar(), 0);
  EXPECT_EQ(InputMethod_GetCurrentMessage(), 5);
  EXPECT_STREQ(SDL_GetError(), "Message is not found");
  EXPECT_EQ(InputMethod_MoveNextEvent(), 0);
  InputMethod_Quit();  // no driver: nothing is called through null
  EXPECT_FALSE(input_method_inited());
  EXPECT_EQ(SDL_EnableUNICODE(-1), 1) << "key translation stays on for the runtime";
}

// Types 1 and 2 need a string and fail with 3 without one. A type outside 0 to 3 fails with 4.
// Failed posts queue nothing.
TEST_F(InputMethodLayer, ResultCodesAndErrorTextsOfEachFailure) {
  const std::u16string text = u"x";
  struct Case {
    int type;
    const Uint16* string;
    int code;
    const char* error;
  } cases[] = {
      {1, nullptr, 3, "post INPUT_METHOD_MESSAGE_CHANGE: Editing string is NULL"},
      {2, nullptr, 3, "post INPUT_METHOD_MESSAGE_RESULT: Editing string is NULL"},
      {4, raw(text), 4, "post message: unknown message"},
      {-1, raw(text), 4, "post message: unknown message"},
  };
  for (const Case& c : cases) {
    SDL_ClearError();
    EXPECT_EQ(InputMethod_PostEvent(c.type, c.string, 0, 0, 0), c.code) << c.type;
    EXPECT_STREQ(SDL_GetError(), c.error);
  }
  EXPECT_EQ(InputMethod_GetEventNumber(), 0) << "nothing was queued";

  // InitFromOther answers 11 when the driver is null or reports itself unavailable, passes on the
  // driver's own init failure, and leaves the layer uninited in each case.
  InputMethodDriver d = test_driver();
  driver_log.available = 0;
  EXPECT_EQ(InputMethod_InitFromOther(&d), 11);
  EXPECT_STREQ(SDL_GetError(), "Bootstrap is invalid");
  EXPECT_EQ(InputMethod_InitFromOther(nullptr), 11);
  driver_log.available = 1;
  driver_log.init_result = 7;
  EXPECT_EQ(InputMethod_InitFromOther(&d), 7) << "the driver's own failure";
  EXPECT_FALSE(input_method_inited());
  EXPECT_EQ(SDL_EnableUNICODE(-1), 1) << "a failed start leaves key translation on";
  driver_log.init_result = 0;
  EXPECT_EQ(InputMethod_InitFromOther(&d), 0);
  EXPECT_EQ(InputMethod_InitFromOther(&d), 1);
  EXPECT_STREQ(SDL_GetError(), "Input method is already inited");
}

TEST_F(InputMethodLayer, ADriverRecordOfExactlySevenOperationsDrivesTheStates) {
  // Allocated at exactly the record's size: a copy of more would be seen by
  // AddressSanitizer.
  auto* d = static_cast<InputMethodDriver*>(std::malloc(sizeof(InputMethodDriver)));
  *d = test_driver();
  // The record is copied on init, so freeing it at once leaves the layer working.
  ASSERT_EQ(InputMethod_InitFromOther(d), 0);
  std::free(d);  // the layer keeps its own copy
  EXPECT_EQ(driver_log.inits, 1);
  EXPECT_EQ(u16(InputMethod_GetInputMethodName()), u"Test");
  // Validate answers 8 when already valid and Invalidate answers 9 when already invalid. A
  // driver's failure code is returned as it is.
  EXPECT_EQ(InputMethod_Validate(), 8) << "already valid";
  EXPECT_EQ(InputMethod_Invalidate(), 0);
  EXPECT_FALSE(input_method_valid());
  EXPECT_EQ(InputMethod_Invalidate(), 9);
  driver_log.validate_result = 3;
  EXPECT_EQ(InputMethod_Validate(), 3);
  EXPECT_FALSE(input_method_valid()) << "a failed validate changes nothing";
  driver_log.validate_result = 0;
  EXPECT_EQ(InputMethod_Validate(), 0);
  EXPECT_TRUE(input_method_valid());
  // Besides calling the driver, Reset drops the queued event.
  InputMethod_PostEvent(0, nullptr, 0, 0, 0);
  EXPECT_EQ(InputMethod_Reset(), 0);
  EXPECT_EQ(driver_log.resets, 1);
  EXPECT_EQ(InputMethod_GetEventNumber(), 0);
  InputMethod_Quit();
  EXPECT_EQ(driver_log.quits, 1);
  EXPECT_FALSE(input_method_inited());
  EXPECT_TRUE(input_method_valid()) << "quit keeps valid as it was";

  // A record whose operations are missing is never called through null.
  InputMethodDriver sparse{};
  // Only available is set and the other operations stay null. The calls that would use them answer
  // as with no driver.
  sparse.available = [] { return 1; };
  ASSERT_EQ(InputMethod_InitFromOther(&sparse), 0);
  EXPECT_EQ(InputMethod_Validate(), 6);
  EXPECT_EQ(InputMethod_Invalidate(), 6);
  EXPECT_EQ(InputMethod_Reset(), 0);
  EXPECT_EQ(InputMethod_GetInputMethodName(), nullptr);
  InputMethod_Quit();
}

// Types 0 and 3 carry no string. Type 1 carries an editing string with cursor, composition
// position and length. Type 2 carries a result string whose cursor reads back as 0.
TEST_F(InputMethodLayer, EventsKeepTheirOrderStringsAndPositions) {
  ASSERT_EQ(InputMethod_Init(), 0);
  std::u16string change = u"かな漢字";
  std::u16string result = u"漢字";
  std::u16string empty = u"";
  std::u16string lone = u"a\xD800z";  // an unpaired surrogate is kept as it is
  std::u16string big(10000, u'w');
  ASSERT_EQ(InputMethod_PostEvent(0, nullptr, 0, 0, 0), 0);
  ASSERT_EQ(InputMethod_PostEvent(1, raw(change), 3, 2, 2), 0);
  ASSERT_EQ(InputMethod_PostEvent(2, raw(result), 9, 9, 9), 0);
  ASSERT_EQ(InputMethod_PostEvent(1, raw(empty), 0, 0, 0), 0);
  ASSERT_EQ(InputMethod_PostEvent(1, raw(lone), 1, 0, 0), 0);
  ASSERT_EQ(InputMethod_PostEvent(1, raw(big), 0, 0, 0), 0);
  ASSERT_EQ(InputMethod_PostEvent(3, raw(change), 5, 5, 5), 0);
  change = u"changed afterwards";  // the layer holds copies
  // Seven events are queued, and the current one is the first: the type-0 event, which has no
  // string.
  EXPECT_EQ(InputMethod_GetEventNumber(), 7);
  EXPECT_EQ(InputMethod_GetCurrentMessage(), 0);
  EXPECT_EQ(InputMethod_GetCurrentEditingString(), nullptr);
  // MoveNextEvent answers how many events are left after moving: 6 of 7 here, and 0 after the
  // last.
  EXPECT_EQ(InputMethod_MoveNextEvent(), 6);
  EXPECT_EQ(InputMethod_GetCurrentMessage(), 1);
  EXPECT_EQ(u16(InputMethod_GetCurrentEditingString()), u"かな漢字");
  EXPECT_EQ(InputMethod_GetCurrentCursorPosition(), 3);
  EXPECT_EQ(InputMethod_GetCurrentCompositionPosition(), 2);
  EXPECT_EQ(InputMethod_GetCurrentCompositionLength(), 2);
  InputMethod_MoveNextEvent();
  EXPECT_EQ(InputMethod_GetCurrentMessage(), 2);
  EXPECT_EQ(u16(InputMethod_GetCurrentEditingString()), u"漢字");
  EXPECT_EQ(InputMethod_GetCurrentCursorPosition(), 0) << "a result carries no positions";
  InputMethod_MoveNextEvent();
  EXPECT_EQ(u16(InputMethod_GetCurrentEditingString()), u"");
  InputMethod_MoveNextEvent();
  EXPECT_EQ(u16(InputMethod_GetCurrentEditingString()), lone);
  InputMethod_MoveNextEvent();
  EXPECT_EQ(u16(InputMethod_GetCurrentEditingString()).size(), 10000u);
  InputMethod_MoveNextEvent();
  EXPECT_EQ(InputMethod_GetCurrentMessage(), 3);
  EXPECT_EQ(InputMethod_GetCurrentEditingString(), nullptr) << "OFF carries nothing";
  EXPECT_EQ(InputMethod_MoveNextEvent(), 0);
}

// A hundred thousand events are posted and drained in linear time (the queue
// keeps its tail), and the queue's bound refuses what lies beyond it.
TEST_F(InputMethodLayer, ManyEventsPostAndDrainAndTheQueueIsBounded) {
  ASSERT_EQ(InputMethod_Init(), 0);
  std::u16string s = u"abc";
  // The second round checks that a queue drained to empty takes events again.
  for (int round = 0; round < 2; ++round) {
    int posted = 0;
    while (posted < 100000) {
      // The cursor position carries the post count, so the drain can check the order.
      int result = InputMethod_PostEvent(1, raw(s), posted, 0, 0);
      if (result != 0) {
        EXPECT_EQ(result, INPUT_METHOD_QUEUE_FULL);
        EXPECT_STREQ(SDL_GetError(), "Event queue is full");
        EXPECT_EQ(InputMethod_GetEventNumber(), INPUT_METHOD_QUEUE_LIMIT);
        // Drain what is there, checking the order.
        for (int i = 0; InputMethod_GetEventNumber() > 0; ++i) {
          // The queue holds posts posted - INPUT_METHOD_QUEUE_LIMIT up to posted - 1. With a limit
          // of 4, for example, the fill at 8 posts holds 4 to 7, since the earlier drain emptied
          // it.
          ASSERT_EQ(InputMethod_GetCurrentCursorPosition(), posted - INPUT_METHOD_QUEUE_LIMIT + i);
          InputMethod_MoveNextEvent();
        }
        // The refused post is not counted, so it is retried after the drain.
        continue;
      }
      ++posted;
    }
    while (InputMethod_GetEventNumber() > 0) InputMethod_MoveNextEvent();
  }
  EXPECT_EQ(InputMethod_GetEventNumber(), 0);
}

class InputMethodFrame : public InputMethodLayer {
 protected:
  // The key buffer and stop flag are reset so that typed reads only what this test's passes put
  // there.
  void SetUp() override {
    InputMethodLayer::SetUp();
    strings_init();
    key_state_reset();
    stop_requested.store(0);
  }
  // Takes every key in the buffer and keeps the character byte, dropping the scan code.
  std::string typed() {
    std::string out;
    uint8_t c = 0, scan = 0;
    while (key_buffer_take(&c, &scan)) out.push_back(static_cast<char>(c));
    return out;
  }
};

// Committed text reaches the key buffer as typed keys; the layer's quit
// leaves key translation on, so that digits and spaces are still typed.
TEST_F(InputMethodFrame, CommittedTextIsTypedAndTranslationSurvivesQuit) {
  bool surface_failed = true;
  // surface_failed starts true, so a startup that never writes it fails the check.
  ASSERT_TRUE(input_method_startup(&surface_failed));
  EXPECT_FALSE(surface_failed);
  ASSERT_NE(composition_surface, nullptr);
  std::u16string text = u"ab1 ?";
  ASSERT_EQ(InputMethod_PostEvent(2, raw(text), 0, 0, 0), 0);
  ASSERT_EQ(InputMethod_PostEvent(0, nullptr, 0, 0, 0), 0);
  // Each pass handles one queued event: this one types the result text into the key buffer. The
  // second pass takes the type-0 event, after which composition_width is 0.
  input_method_pass();
  EXPECT_EQ(InputMethod_GetEventNumber(), 1) << "one event a pass";
  EXPECT_EQ(typed(), "ab1 ?");
  input_method_pass();
  EXPECT_EQ(InputMethod_GetEventNumber(), 0);
  EXPECT_EQ(composition_width, 0);
  InputMethod_Quit();
  EXPECT_EQ(SDL_EnableUNICODE(-1), 1);
}

// The composition line: positions beyond the string are kept inside it, and
// the line is drawn (black ink on white) from the left of the surface.
TEST_F(InputMethodFrame, CompositionLineClampsPositionsBeyondTheString) {
  // TTF is inited only if it is not already, and the font is opened from a fixed system path.
  ASSERT_EQ(TTF_WasInit() ? 0 : TTF_Init(), 0);
  TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20);
  ASSERT_NE(font, nullptr);
  SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 2048, 32, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
  ASSERT_EQ(InputMethod_Init(), 0);
  std::u16string text = u"abc";
  // Cursor, composition position and length are set beyond the three letters, negative, or as
  // large as 0x7FFFFFFF.
  struct Case { int cursor, position, length; } cases[] = {
      {1, 1, 1}, {99, 99, 99}, {-5, -5, -5}, {2, 0, 1000000}, {3, 3, 0}, {0x7FFFFFFF, 2, 0x7FFFFFFF}};
  int plain_width = 0;
  for (const Case& c : cases) {
    SDL_FillRect(surface, nullptr, 0xFFFFFFFF);
    ASSERT_EQ(InputMethod_PostEvent(1, raw(text), c.cursor, c.position, c.length), 0);
    // Draws the current event's composition line and returns its width in pixels.
    int width = draw_composition_line(surface, font, 0);
    EXPECT_GT(width, 0);
    if (plain_width == 0) plain_width = width;
    // Staying within 4 pixels of the first case's width shows that out-of-range positions were
    // clamped rather than widening or shrinking the line.
    EXPECT_NEAR(width, plain_width, 4) << "the same three letters and one cursor";
    InputMethod_MoveNextEvent();
  }
  SDL_FreeSurface(surface);
  TTF_CloseFont(font);
}

}  // namespace
