// GET and PUT with arrays: the binding byte layouts, round trips at every
// depth, the five actions, the transparent colour, clipping, STEP, and the
// checks that keep a lying header or a huge rectangle inside memory.
#include <vector>

#include "../screen/screen_fixture.h"
#include "runtime/files/file_statements.h"
#include "runtime/files/record_io.h"
#include "runtime/graphics/array_get_put.h"
#include "tests/support/child_process.h"

using namespace basicrt::internal;

namespace {

class ArrayTest : public ScreenTest {
 protected:
  ImageRecord* make(int w, int h, int mode) {
    ImageHandle handle = new_image(w, h, mode, true);
    select_dest(handle);
    select_source(handle);
    return dest_image;
  }
  static uint32_t value(const ImageRecord* im, int x, int y) {
    if (im->bytes_per_pixel == 1) return im->pixels[y * im->width + x];
    return pixel32(im, x, y);
  }
  static void set(ImageRecord* im, int x, int y, uint32_t v) {
    if (im->bytes_per_pixel == 1)
      im->pixels[y * im->width + x] = static_cast<uint8_t>(v);
    else
      reinterpret_cast<uint32_t*>(im->pixels)[y * im->width + x] = v;
  }
  static ArrayDescriptor of(std::vector<uint8_t>& bytes) {
    return {bytes.data(), static_cast<int32_t>(bytes.size())};
  }
};

// Exact bytes of small rectangles in each layout.
TEST_F(ArrayTest, LayoutsAreBitExact) {
  struct Case {
    int mode;
    std::vector<uint32_t> pixels;  // one row
    std::vector<uint8_t> bytes;    // header and row
  } cases[] = {
      // 1 bit, 10 pixels: first pixel in bit 7, the row padded with zero bits.
      {2, {1, 0, 1, 1, 0, 0, 0, 1, 1, 1}, {10, 0, 1, 0, 0xB1, 0xC0}},
      // 2 bits, 3 pixels: width field 6, the pixels in bits 7-2.
      {1, {3, 1, 2}, {6, 0, 1, 0, 0xD8}},
      // 4 bits, 9 pixels: four planes of two bytes, bit 0 of every pixel first.
      {12, {1, 2, 4, 8, 15, 0, 0, 0, 5},
       {9, 0, 1, 0, 0x88, 0x80, 0x48, 0x00, 0x28, 0x80, 0x18, 0x00}},
      // 8 bits: width field eight times the width.
      {13, {200, 7, 255}, {24, 0, 1, 0, 200, 7, 255}},
      // 32 bits: little-endian values.
      {32, {0x11223344, 0xFF0000AA}, {2, 0, 1, 0, 0x44, 0x33, 0x22, 0x11, 0xAA, 0x00, 0x00, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ImageRecord* im = make(16, 4, c.mode);
    int w = static_cast<int>(c.pixels.size());
    for (int x = 0; x < w; ++x) set(im, x, 2, c.pixels[x]);
    std::vector<uint8_t> array(c.bytes.size(), 0xEE);
    graphics_get(0, 2, static_cast<float>(w - 1), 2, of(array), 0, 0);
    ASSERT_EQ(pending_error(), 0u);
    EXPECT_EQ(array, c.bytes);
    // One byte less than needed: refused, the array untouched.
    std::vector<uint8_t> small(c.bytes.size() - 1, 0xEE);
    graphics_get(0, 2, static_cast<float>(w - 1), 2, of(small), 0, 0);
    EXPECT_EQ(pending_error(), 5u);
    EXPECT_EQ(small, std::vector<uint8_t>(c.bytes.size() - 1, 0xEE));
    clear_error();
    // PUT of the bytes draws the same pixels elsewhere.
    graphics_put(3, 0, of(array), PUT_PSET, 0, 0);
    ASSERT_EQ(pending_error(), 0u);
    for (int x = 0; x < w; ++x) EXPECT_EQ(value(im, 3 + x, 0), c.pixels[x]) << x;
  }
}

// A rectangle of every depth survives GET, the array's bytes, and PUT.
TEST_F(ArrayTest, RoundTripsAtEveryDepth) {
  for (int mode : {2, 11, 1, 10, 7, 9, 12, 13, 256, 32}) {
    SCOPED_TRACE(mode);
    ImageRecord* im = make(40, 30, mode);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) set(im, x, y, (x * 7 + y * 13 + 0x01020304u * x * y) & im->colour_mask);
    std::vector<uint8_t> array(4 + 13 * 9 * 4);
    graphics_get(5, 4, 17, 12, of(array), 0, 0);  // 13 x 9
    ASSERT_EQ(pending_error(), 0u);
    std::vector<uint8_t> saved(array);  // as a file would hold them
    ImageRecord* copy = make(40, 30, mode);
    graphics_put(20, 19, of(saved), PUT_PSET, 0, 0);
    ASSERT_EQ(pending_error(), 0u);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 13; ++x) ASSERT_EQ(value(copy, 20 + x, 19 + y), value(im, 5 + x, 4 + y)) << x << "," << y;
    EXPECT_EQ(value(copy, 19, 19), 0u);
    EXPECT_EQ(value(copy, 33, 19), 0u);
  }
}

// An array written by GET, saved with PUT # to a binary file and read back
// with GET # into another array draws the same pixels.
TEST_F(ArrayTest, RoundTripThroughABinaryFile) {
  ImageRecord* im = make(30, 20, 12);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) set(im, x, y, (x * 3 + y) & 15);
  std::vector<int16_t> sprite(100);  // an INTEGER array of 100 elements
  ArrayDescriptor a{sprite.data(), 200};
  graphics_get(2, 3, 12, 9, a, 0, 0);  // 11 x 7: (2 x 4 x 7) + 4 = 60 bytes
  ASSERT_EQ(pending_error(), 0u);
  std::string path = temp_path("sprite");
  file_open(text(path), 2, 0, 0, 1, 0, false);
  file_put_bytes(1, 0, ByteSpan{sprite.data(), 200}, false);
  file_close(1, true);
  std::vector<int16_t> loaded(100, 0);
  file_open(text(path), 2, 0, 0, 1, 0, false);
  file_get_bytes(1, 0, ByteSpan{loaded.data(), 200}, false);
  file_close(1, true);
  ASSERT_EQ(pending_error(), 0u);
  std::remove(path.c_str());
  ImageRecord* copy = make(30, 20, 12);
  graphics_put(15, 10, {loaded.data(), 200}, PUT_PSET, 0, 0);
  ASSERT_EQ(pending_error(), 0u);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 11; ++x) ASSERT_EQ(value(copy, 15 + x, 10 + y), value(im, 2 + x, 3 + y)) << x << "," << y;
}

TEST_F(ArrayTest, FiveActionsFollowTheirTruthTable) {
  ImageRecord* im = make(8, 1, 12);
  const uint32_t p = 0b1010, v = 0b0110;
  struct Row {
    int32_t action;
    uint32_t expected;
  } rows[] = {{PUT_XOR, p ^ v}, {PUT_XOR_NAMED, p ^ v}, {PUT_PSET, v}, {PUT_PRESET, 15 - v},
              {PUT_AND, p & v}, {PUT_OR, p | v}};
  std::vector<uint8_t> array(4 + 4);
  set(im, 0, 0, v);
  graphics_get(0, 0, 0, 0, of(array), 0, 0);
  for (const Row& r : rows) {
    set(im, 5, 0, p);
    graphics_put(5, 0, of(array), r.action, 0, 0);
    ASSERT_EQ(pending_error(), 0u);
    EXPECT_EQ(value(im, 5, 0), r.expected) << r.action;
  }
  // 32-bit: whole values, no blending; PRESET inverts all 32 bits.
  ImageRecord* big = make(2, 1, 32);
  set(big, 0, 0, 0x0F00FF01u);
  graphics_get(0, 0, 0, 0, of(array), 0, 0);
  set(big, 1, 0, 0x80808080u);
  graphics_put(1, 0, of(array), PUT_PRESET, 0, 0);
  EXPECT_EQ(value(big, 1, 0), 0xF0FF00FEu);
  graphics_put(1, 0, of(array), PUT_OR, 0, 0);
  EXPECT_EQ(value(big, 1, 0), 0xFFFFFFFFu);
  graphics_put(1, 0, of(array), 6, 0, 0);
  EXPECT_EQ(pending_error(), 5u);
}

TEST_F(ArrayTest, TransparentColourClippingAndFill) {
  ImageRecord* im = make(10, 10, 13);
  for (int x = 0; x < 10; ++x) set(im, x, 0, x);
  std::vector<uint8_t> array(4 + 100);
  // GET reaching beyond the image with the permitting flag: outside reads as fill (cut to 8 bits).
  graphics_get(7, 0, 12, 0, of(array), 0x1FE, GET_BEYOND);
  ASSERT_EQ(pending_error(), 0u);
  EXPECT_EQ(std::vector<uint8_t>(array.begin(), array.begin() + 10),
            (std::vector<uint8_t>{48, 0, 1, 0, 7, 8, 9, 0xFE, 0xFE, 0xFE}));
  graphics_get(7, 0, 12, 0, of(array), 0, 0);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();

  // Transparent colour 8 is skipped; 0x108 cut to the depth is 8 as well.
  graphics_get(0, 0, 9, 0, of(array), 0, 0);
  memset(im->pixels + 10, 99, 10);
  graphics_put(0, 1, of(array), PUT_PSET, 0x108, PUT_ARRAY_TRANSPARENT);
  EXPECT_EQ(value(im, 7, 1), 7u);
  EXPECT_EQ(value(im, 8, 1), 99u);
  EXPECT_EQ(value(im, 9, 1), 9u);

  // Partly outside: error without the clip flag, only the inside part with it.
  graphics_put(-5, -5, of(array), PUT_PSET, 0, 0);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  memset(im->pixels, 0, 100);
  graphics_put(-5, 9, of(array), PUT_PSET, 0, PUT_ARRAY_CLIP);
  ASSERT_EQ(pending_error(), 0u);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(value(im, x, 9), x < 5 ? x + 5u : 0u) << x;
  graphics_put(-5, -5, of(array), PUT_PSET, 0, PUT_ARRAY_CLIP);
  EXPECT_EQ(pending_error(), 0u);
}

TEST_F(ArrayTest, StepMovesTheGraphicsCursor) {
  ImageRecord* im = make(20, 20, 13);
  im->cursor_x = 5;
  im->cursor_y = 5;
  set(im, 6, 6, 42);
  std::vector<uint8_t> array(4 + 9);
  // STEP (1, 1) - STEP (2, 2): (6, 6)-(8, 8), the cursor at the second point.
  graphics_get(1, 1, 2, 2, of(array), 0, GET_FIRST_STEP | GET_SECOND_STEP);
  ASSERT_EQ(pending_error(), 0u);
  EXPECT_EQ(array[0] | array[1] << 8, 24);
  EXPECT_EQ(array[4], 42);
  EXPECT_EQ(im->cursor_x, 8);
  EXPECT_EQ(im->cursor_y, 8);
  graphics_put(2, 3, of(array), PUT_PSET, 0, PUT_ARRAY_STEP);
  EXPECT_EQ(value(im, 10, 11), 42u);
  EXPECT_EQ(im->cursor_x, 10);
  EXPECT_EQ(im->cursor_y, 11);
  graphics_put(0, 0, of(array), PUT_PSET, 0, 0);
  EXPECT_EQ(im->cursor_x, 10);
}

// Headers and rectangles that do not fit: error 5, nothing read or written
// outside the array or the image (AddressSanitizer watches the bytes).
TEST_F(ArrayTest, BadHeadersAndSizesAreRefused) {
  struct Case {
    const char* name;
    int mode;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"header larger than the array", 13, {0x20, 0x03, 100, 0, 1, 2, 3, 4}},
      {"odd 2-bit width field", 1, {3, 0, 1, 0, 0xFF}},
      {"8-bit width not a multiple of 8", 13, {12, 0, 1, 0, 1, 2}},
      {"3 bytes", 13, {8, 0, 1}},
      {"32-bit header one value short", 32, {2, 0, 1, 0, 1, 2, 3, 4}},
      {"largest header on 4 bytes", 12, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    ImageRecord* im = make(300, 200, c.mode);
    std::vector<uint8_t> bytes(c.bytes);
    graphics_put(0, 0, {bytes.data(), static_cast<int32_t>(bytes.size())}, PUT_PSET, 0, PUT_ARRAY_CLIP);
    EXPECT_EQ(pending_error(), 5u) << c.name;
    clear_error();
    EXPECT_EQ(value(im, 0, 0), 0u) << c.name;
  }
  // GET: an 8-bit row of 8192 pixels needs a width field of 65,536; a huge
  // rectangle beyond the image asks for more than any header holds.
  make(100, 10, 13);
  std::vector<uint8_t> array(70000, 0xEE);
  graphics_get(0, 0, 8191, 0, of(array), 0, GET_BEYOND);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  graphics_get(0, 0, 8190, 0, of(array), 0, GET_BEYOND);
  EXPECT_EQ(pending_error(), 0u);
  EXPECT_EQ(array[0] | array[1] << 8, 65528);
  graphics_get(-1e9f, -1e9f, 1e9f, 1e9f, of(array), 0, GET_BEYOND);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  graphics_get(0, 0, 1, 1, {nullptr, -8}, 0, 0);
  EXPECT_EQ(pending_error(), 5u);
}

}  // namespace
