// The chain state file in one process: the screen and COMMON values survive
// a write and a read; a cut, foreign or hostile file gives its error and a
// clean start screen; the tag and the target are read as the rules say.
#include "runtime/host/chain_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/arrays/basic_array.h"
#include "runtime/graphics/point_statements.h"
#include "runtime/host/chain_statement.h"
#include "runtime/host/common_variables.h"
#include "runtime/images/display_lock.h"
#include "runtime/images/font_table.h"
#include "runtime/screen/text_cursor.h"
#include "runtime/screen/text_output.h"
#include "tests/screen/screen_fixture.h"

using namespace basicrt::internal;

namespace {
// The COMMON variables that SetUp registers through common_list. They live at namespace scope, so
// each test's SetUp resets them rather than relying on construction.
int16_t common_integer = 0;
double common_double = 0;
// Created by the first SetUp and kept for later tests, so common_list[4] points at the same string
// every time.
BasicString* common_text = nullptr;
// LONG numbers(-1 TO 1, 2 TO 3) and words$(0 TO 2).
BasicArray common_numbers{};
BasicArray common_words{};
// The order of these entries is the order the hostile-file test's offsets after common_at assume:
// INTEGER, DOUBLE, the LONG array, the string array, then the string.
CommonVariable common_list[5];

// Copies exactly length bytes, so it needs no terminator and keeps any NUL inside the text.
std::string text_of(const BasicString* s) { return std::string(reinterpret_cast<const char*>(s->data), s->length); }

// Keeps a copy of the record rather than a pointer, because restoring replaces the live record
// that would otherwise be compared with itself.
struct PageCopy {
  int32_t page;
  std::string pixels;
  ImageRecord record;
};

// A snapshot of the whole screen state. Two snapshots are taken, one before writing and one after
// restoring, and compared field by field.
struct ScreenCopy {
  uint32_t mode;
  uint8_t is_image;
  std::vector<PageCopy> pages;
  // Page numbers of the shown and the drawn image, or -1 when that image is not in the page table.
  int32_t visual, active;
  std::vector<uint32_t> palette;
};

// Linear scan of page_table that returns the first page holding the slot. This maps the display
// and destination slots back to page numbers that can be compared across a restore, where the slot
// numbers may differ.
int32_t page_of(uint32_t slot) {
  for (uint32_t p = 0; p < page_count; ++p)
    if (page_table[p] == slot) return static_cast<int32_t>(p);
  return -1;
}

ScreenCopy copy_screen() {
  ScreenCopy c{};
  // Mode and palette are taken from page 0's record only.
  const ImageRecord* first = image_record(page_table[0]);
  c.mode = first->mode;
  c.is_image = screen_is_image;
  for (uint32_t p = 0; p < page_count; ++p) {
    // Empty slots are skipped, so pages lists only allocated pages in ascending order;
    // expect_same_screen pairs them by position.
    if (page_table[p] == 0) continue;
    const ImageRecord* im = image_record(page_table[p]);
    // For the 6 by 3 one-byte image used below, 6 × 3 × 1 gives the 18 pixel bytes that the offset
    // comment lists.
    size_t size = static_cast<size_t>(im->width) * im->height * im->bytes_per_pixel;
    c.pages.push_back({static_cast<int32_t>(p), std::string(reinterpret_cast<const char*>(im->pixels), size), *im});
  }
  // display_index is atomic, so it is read with load(); dest_index is the page being drawn on.
  c.visual = page_of(display_index.load());
  c.active = page_of(dest_index);
  // 256 entries are copied only when a palette exists. A screen without one leaves the vector
  // empty, so both snapshots must agree on having one.
  if (first->palette != nullptr) c.palette.assign(first->palette, first->palette + 256);
  return c;
}

// What the next program must see again: pixels, the page settings that the
// record carries, the pages shown and the palette.
void expect_same_screen(const ScreenCopy& a, const ScreenCopy& b) {
  EXPECT_EQ(a.mode, b.mode);
  EXPECT_EQ(a.is_image, b.is_image);
  EXPECT_EQ(a.visual, b.visual);
  EXPECT_EQ(a.active, b.active);
  EXPECT_EQ(a.palette, b.palette);
  // ASSERT rather than EXPECT, so the loop below never indexes past the shorter list.
  ASSERT_EQ(a.pages.size(), b.pages.size());
  for (size_t i = 0; i < a.pages.size(); ++i) {
    const ImageRecord& x = a.pages[i].record;
    const ImageRecord& y = b.pages[i].record;
    SCOPED_TRACE("page " + std::to_string(a.pages[i].page));
    EXPECT_EQ(a.pages[i].page, b.pages[i].page);
    // EXPECT_TRUE on == keeps a failure from printing both pixel buffers in full.
    EXPECT_TRUE(a.pages[i].pixels == b.pages[i].pixels);
    EXPECT_EQ(x.width, y.width);
    EXPECT_EQ(x.height, y.height);
    EXPECT_EQ(x.font, y.font);
    EXPECT_EQ(x.foreground, y.foreground);
    EXPECT_EQ(x.background, y.background);
    EXPECT_EQ(x.print_row, y.print_row);
    EXPECT_EQ(x.print_column, y.print_column);
    EXPECT_EQ(x.print_top, y.print_top);
    EXPECT_EQ(x.print_bottom, y.print_bottom);
    EXPECT_EQ(x.clip_x2, y.clip_x2);
    EXPECT_EQ(x.cursor_x, y.cursor_x);
    EXPECT_EQ(x.window_x2, y.window_x2);
    EXPECT_EQ(x.draw_scale, y.draw_scale);
  }
}

class ChainStateTest : public ScreenTest {
 protected:
  // The arrays are freed before array_dim so that a dimension left by the previous test or a
  // restore is not kept, and they are registered with common_declare before their values are set.
  void SetUp() override {
    ScreenTest::SetUp();
    if (common_text == nullptr) common_text = string_new(0, false);
    common_list[0] = {COMMON_INTEGER, &common_integer};
    common_list[1] = {COMMON_DOUBLE, &common_double};
    common_list[2] = {COMMON_ARRAY + COMMON_LONG, &common_numbers};
    common_list[3] = {COMMON_ARRAY + COMMON_STRING, &common_words};
    common_list[4] = {COMMON_STRING, common_text};
    common_declare(common_list, 5);
    array_free(&common_numbers);
    array_free(&common_words);
    // Bounds -1 TO 1 and 2 TO 3 give 3 × 2 = 6 elements, the count that
    // AnArrayNotDimensionedArrivesNotDimensioned expects.
    array_dim(&common_numbers, 4, ARRAY_BYTES, false, {-1, 1, 2, 3});
    for (int64_t i = -1; i <= 1; ++i)
      for (int64_t j = 2; j <= 3; ++j) array_at<int32_t>(&common_numbers, i, j) = static_cast<int32_t>(i * 100000 + j);
    // Element 1 is left unassigned so the test can check that an empty string also comes back.
    array_dim(&common_words, 0, ARRAY_STRINGS, false, {0, 2});
    string_assign(array_at<BasicString*>(&common_words, 0), text("first"));
    string_assign(array_at<BasicString*>(&common_words, 2), text("third"));
    common_integer = -1234;
    common_double = 2.5e-7;
    string_assign(common_text, text("it's \"fine\"; $(x)"));
  }
  void TearDown() override {
    // Unregisters the list before the arrays it points at are freed.
    common_declare(nullptr, 0);
    array_free(&common_numbers);
    array_free(&common_words);
    ScreenTest::TearDown();
  }
  // Zeroes and frees every COMMON value, so a successful restore is visible and a failed one can
  // be shown to have left them alone.
  static void restored_commons_differ() {
    common_integer = 0;
    common_double = 0;
    array_free(&common_numbers);
    array_free(&common_words);
    string_assign(common_text, text(""));
  }
  // The 80 by 25 text mode 0 screen, with page 0 both shown and drawn on. This is what
  // chain_reset_screen and every failed restore must leave.
  static bool on_start_screen() {
    const ImageRecord* first = image_record(page_table[0]);
    return !screen_is_image && first->mode == 0 && first->width == 80 && first->height == 25 &&
           display_index.load() == page_table[0] && dest_index == page_table[0];
  }
  // Draws a recognisable screen in mode 13: pixels, a palette entry, a
  // built-in font and printed text.
  void draw_mode13() {
    screen_select(13, 0, 0, 0, 0, 1);
    // 200 points at x = 10 to 209, with y wrapping at 150 and the colour taken from the low byte
    // of i.
    for (int i = 0; i < 200; ++i) pset_point(static_cast<float>(i + 10), static_cast<float>(i % 150), i & 0xFF, 2);
    // Written straight into the destination image, so only the state file can bring this entry
    // back after the reset.
    dest_image->palette[1] = 0xFF123456u;
    select_font(16, 0, false);
    locate_cursor(5, 3, 0, 0, 0, 3);
    print_string(text("HELLO"), true);
    // ASSERT here returns only from the helper; the calling test goes on.
    ASSERT_EQ(pending_error(), 0u);
  }
  // The result is kept in restore_result_ for the caller; the returned string is always empty.
  std::string restore(const std::string& bytes, std::string* folder) {
    restore_result_ = chain_state_restore(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), folder);
    return std::string();
  }
  bool restore_result_ = false;
};

TEST_F(ChainStateTest, GraphicsScreenAndCommonValuesSurvive) {
  draw_mode13();
  ScreenCopy before = copy_screen();
  std::string bytes = chain_state_bytes("/some folder/x");
  // Resetting the screen between write and read means a matching screen can only come from the
  // bytes.
  chain_reset_screen();
  restored_commons_differ();
  std::string folder;
  restore(bytes, &folder);
  ASSERT_TRUE(restore_result_) << pending_error();
  EXPECT_EQ(folder, "/some folder/x");
  expect_same_screen(before, copy_screen());
  EXPECT_EQ(image_record(page_table[0])->palette[1], 0xFF123456u);
  EXPECT_EQ(common_integer, -1234);
  EXPECT_EQ(common_double, 2.5e-7);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(common_text->data), common_text->length), "it's \"fine\"; $(x)");
  // Arrays arrive sized with their bounds, dynamic, and filled.
  ASSERT_EQ(common_numbers.dimensions, 2);
  EXPECT_EQ(array_lbound(&common_numbers, 1), -1);
  EXPECT_EQ(array_ubound(&common_numbers, 1), 1);
  EXPECT_EQ(array_lbound(&common_numbers, 2), 2);
  EXPECT_EQ(array_ubound(&common_numbers, 2), 3);
  // The restored array is marked dynamic.
  EXPECT_EQ(common_numbers.dynamic, 1);
  for (int64_t i = -1; i <= 1; ++i)
    for (int64_t j = 2; j <= 3; ++j) EXPECT_EQ(array_at<int32_t>(&common_numbers, i, j), i * 100000 + j);
  ASSERT_EQ(common_words.count, 3);
  EXPECT_EQ(text_of(array_at<BasicString*>(&common_words, 0)), "first");
  EXPECT_EQ(text_of(array_at<BasicString*>(&common_words, 1)), "");
  EXPECT_EQ(text_of(array_at<BasicString*>(&common_words, 2)), "third");
}

// The array is not dimensioned when the file is written, then dimensioned 0 TO 5 before the
// restore. The restore must free it back rather than keep it, while the LONG array still arrives
// with its 6 elements.
TEST_F(ChainStateTest, AnArrayNotDimensionedArrivesNotDimensioned) {
  array_free(&common_words);
  std::string bytes = chain_state_bytes("/f");
  array_dim(&common_words, 0, ARRAY_STRINGS, false, {0, 5});
  std::string folder;
  restore(bytes, &folder);
  ASSERT_TRUE(restore_result_) << pending_error();
  EXPECT_EQ(common_words.data, nullptr);
  EXPECT_EQ(common_numbers.count, 6);
}

TEST_F(ChainStateTest, TextPagesAndTheShownAndActivePagesSurvive) {
  requested_columns = 40;
  requested_rows = 25;
  requested_font = 17;
  screen_select(0, 0, 0, 0, 0, 1);
  screen_select(0, 0, 2, 1, 0, 4 | 8);  // draw on page 2, show page 1
  locate_cursor(3, 4, 1, 0, 0, 3);
  print_string(text("PAGE TWO"), false);
  screen_select(0, 0, 9, 1, 0, 4 | 8);  // a page beyond the eight of a text screen
  print_string(text("NINE"), false);
  ASSERT_EQ(pending_error(), 0u);
  ScreenCopy before = copy_screen();
  std::string bytes = chain_state_bytes("/f");
  chain_reset_screen();
  std::string folder;
  restore(bytes, &folder);
  ASSERT_TRUE(restore_result_) << pending_error();
  expect_same_screen(before, copy_screen());
  EXPECT_EQ(image_record(page_table[0])->width, 40);
}

TEST_F(ChainStateTest, ImageScreenSurvives) {
  ImageHandle h = new_image(37, 11, 32, true);
  screen_select(h, 0, 0, 0, 0, 1);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 37; ++x) pset_point(static_cast<float>(x), static_cast<float>(y), 0xFF000000u | (x * 7919 + y * 104729), 2);
  ScreenCopy before = copy_screen();
  std::string bytes = chain_state_bytes("/f");
  chain_reset_screen();
  // The image is freed, so the restore must rebuild it from the bytes and cannot reuse the handle.
  free_image(h, true);
  std::string folder;
  restore(bytes, &folder);
  ASSERT_TRUE(restore_result_) << pending_error();
  expect_same_screen(before, copy_screen());
}

// Every cut of a state file fails cleanly: its error, the start screen, and
// COMMON values untouched.
TEST_F(ChainStateTest, FileCutAtAnyByteGivesAnErrorAndACleanStart) {
  // The tiny image keeps the file short, so trying every cut stays cheap.
  ImageHandle h = new_image(6, 3, 13, true);
  screen_select(h, 0, 0, 0, 0, 1);
  std::string bytes = chain_state_bytes("/f");
  // Every proper prefix is tried, from the empty string up to all but the last byte.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    clear_error();
    restored_commons_differ();
    // Selecting the image again each round means on_start_screen proves that this particular
    // failed restore reset the screen.
    screen_select(h, 0, 0, 0, 0, 1);
    // A failed restore must not write the folder.
    std::string folder = "unchanged";
    restore(bytes.substr(0, cut), &folder);
    EXPECT_FALSE(restore_result_);
    EXPECT_EQ(pending_error(), static_cast<uint32_t>(CHAIN_STATE_CUT_SHORT));
    EXPECT_TRUE(on_start_screen());
    EXPECT_EQ(common_integer, 0);
    EXPECT_EQ(common_numbers.data, nullptr);
    EXPECT_EQ(folder, "unchanged");
    // Stops at the first failing cut so one fault does not produce a failure for every byte.
    if (HasFailure()) return;
  }
}

// Writes v little-endian; for example 513 becomes the bytes 01 02 00 00.
void put_word(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
}

TEST_F(ChainStateTest, ForeignOrHostileFilesGiveAnErrorAndACleanStart) {
  ImageHandle h = new_image(6, 3, 13, true);
  screen_select(h, 0, 0, 0, 0, 1);
  const std::string good = chain_state_bytes("/f");
  // Offsets: version 0, folder length 4, "/f" 8, tag 257 at 10, mode 14,
  // width 18, height 22, font tag 26, font 30, page tag 34, its number 38,
  // pixels 42 (18 bytes), its record 60 (mode 60, width 64, cursor_x 160),
  // 261 at 236 (visual 240).
  ASSERT_EQ(good.substr(34, 4), std::string("\x04\x01\0\0", 4));
  // The COMMON block after the screen's end tag: count 0, INTEGER (type 4,
  // value 8), DOUBLE (type 12, value 16), the LONG array (type 24,
  // dimensions 28, first lower bound 32, first extent 40).
  const size_t common_at = good.rfind(std::string("\xff\x01\0\0", 4)) + 4;
  // A single word to overwrite and the error it must cause. The value decides the error:
  // 0x7FFFFFF0 as the folder length is reported as cut short, while 0xFFFFFFFF is read as negative
  // and reported as corrupt.
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    uint32_t error;
  } cases[] = {
      {"another version", 0, 513, CHAIN_STATE_CORRUPT},
      {"a folder longer than the file", 4, 0x7FFFFFF0u, CHAIN_STATE_CUT_SHORT},
      {"a negative folder length", 4, 0xFFFFFFFFu, CHAIN_STATE_CORRUPT},
      {"an unknown screen tag", 10, 300, CHAIN_STATE_CORRUPT},
      {"a mode images cannot have", 14, 5, CHAIN_STATE_CORRUPT},
      {"a screen the file cannot hold", 18, 65535, CHAIN_STATE_CUT_SHORT},
      {"a font that is not built in", 30, 10, CHAIN_STATE_CORRUPT},
      {"a page beyond every limit", 38, 5000, CHAIN_STATE_CORRUPT},
      {"a record of another size", 64, 7, CHAIN_STATE_CORRUPT},
      {"a cursor that is not a number", 160, 0x7FC00000u, CHAIN_STATE_CORRUPT},
      {"a shown page that does not exist", 240, 3, CHAIN_STATE_CORRUPT},
      {"a COMMON type that does not exist", common_at + 24, COMMON_ARRAY + 7, CHAIN_STATE_CORRUPT},
      {"an array of too many dimensions", common_at + 28, 9, CHAIN_STATE_CORRUPT},
      {"an array larger than the file", common_at + 40, 0x7FFFFFFFu, CHAIN_STATE_CUT_SHORT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy of good, so only one word differs.
    std::string bytes = good;
    put_word(bytes, c.at, c.value);
    clear_error();
    restored_commons_differ();
    screen_select(h, 0, 0, 0, 0, 1);
    std::string folder;
    restore(bytes, &folder);
    EXPECT_FALSE(restore_result_);
    EXPECT_EQ(pending_error(), c.error);
    EXPECT_TRUE(on_start_screen());
    EXPECT_EQ(common_integer, 0);
  }
  // Bytes after the end, and a COMMON string longer than the file.
  clear_error();
  std::string folder;
  // One extra byte after the end word is rejected as corrupt, not ignored.
  restore(good + "x", &folder);
  EXPECT_EQ(pending_error(), static_cast<uint32_t>(CHAIN_STATE_CORRUPT));
  clear_error();
  // After the end word is dropped, the 17 bytes of common_text's value end the buffer, so its
  // length word starts 17 + 4 = 21 bytes from the end.
  std::string cut = good.substr(0, good.size() - 4);  // without the end word
  size_t text_length_at = cut.size() - 17 - 4;         // the string value's length word
  // A length of 0x40000000 claims far more bytes than remain, so the restore must report the file
  // as cut short and not read past it.
  put_word(cut, text_length_at, 0x40000000u);
  restore(cut, &folder);
  EXPECT_EQ(pending_error(), static_cast<uint32_t>(CHAIN_STATE_CUT_SHORT));
  EXPECT_EQ(common_integer, 0);
}

TEST(ChainTag, OnlyTheTagAndAThreeDigitNameCount) {
  struct Case {
    std::string line;
    const char* file;  // nullptr: not a chain start
  } cases[] = {
      {"(unique-tag:=/@*$+-)chain123.tmp", "chain123.tmp"},
      {"some args (unique-tag:=/@*$+-)chain999.tmp", "chain999.tmp"},
      {"(unique-tag:=/@*$+-)chainab1.tmp", nullptr},          // not three digits
      {"x (unique-tag:=/@*$+-)../ab.tmp", nullptr},           // a path in place of the name
      {"(unique-tag:=/@*$+-)chain12.tmp", nullptr},           // 31 characters never count
      {"(unique-tag:=/@*$+-)chain123.tmpx", nullptr},
      {"(unique-tag:=/@*$+-)chain123.TMP", nullptr},
      {"(unique-tag:=/@*$+_)chain123.tmp", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    std::string file;
    // Passed as a pointer and length, so the line needs no terminator.
    bool found = chain_tag_file(reinterpret_cast<const uint8_t*>(c.line.data()), static_cast<int32_t>(c.line.size()), &file);
    EXPECT_EQ(found, c.file != nullptr) << c.line;
    if (found && c.file != nullptr) {
      EXPECT_EQ(file, c.file);
    }
  }
}

TEST(ChainTarget, NamesFoldersAndArguments) {
  struct Case {
    const char* target;
    const char* folder;
    const char* program;
    const char* source;
    const char* arguments;
  } cases[] = {
      {"PROG.BAS", "", "PROG", "PROG.BAS", ""},
      {"prog.exe", "", "prog", "prog.bas", ""},
      {"prog", "", "prog", "prog.bas", ""},
      {"prog a b", "", "prog", "prog.bas", "a b"},
      {"sub\\next.exe  x y", "sub", "next", "next.bas", "x y"},
      {"C:\\games\\run.bas", "/games", "run", "run.bas", ""},
      {"/abs/dir/p", "/abs/dir", "p", "p.bas", ""},
      {"my dir/p.exe", "my dir", "p", "p.bas", ""},
      {"$(touch x)", "", "$(touch", "$(touch.bas", "x)"},
      {"/p", "/", "p", "p.bas", ""},
      {"", "", "", ".bas", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // The splits show the rules. A drive prefix becomes a root path, so C:\games gives /games.
    // Backslashes separate folders. The name before the first space is the program, and the rest,
    // without its leading spaces, are the arguments. Any extension gives way to .bas for the
    // source, except that PROG.BAS keeps its case. Shell characters such as $( stay plain text,
    // and an empty target still yields the source ".bas".
    ChainTarget t = chain_split_target(c.target);
    EXPECT_EQ(t.folder, c.folder);
    EXPECT_EQ(t.program, c.program);
    EXPECT_EQ(t.source, c.source);
    EXPECT_EQ(t.arguments, c.arguments);
  }
}
}  // namespace
