// Triangle mapping: texels land where the affine map puts them, shared
// edges in seamless mode are neither blended twice nor left open, textures
// repeat, wide sources wrap without overflow, and bad input is refused.
#include "../screen/screen_fixture.h"
#include "runtime/graphics/map_triangle.h"

using namespace basicrt::internal;

namespace {

constexpr uint32_t HANDLES = TRIANGLE_SOURCE_HANDLE | TRIANGLE_DEST_HANDLE;

class TriangleTest : public ScreenTest {
 protected:
  static ImageHandle image32(int w, int h, uint32_t fill) {
    ImageHandle handle = new_image(w, h, 32, true);
    ImageRecord* im = image_record(-handle);
    for (int i = 0; i < w * h; ++i) reinterpret_cast<uint32_t*>(im->pixels)[i] = fill;
    return handle;
  }
  static uint32_t* cells(ImageHandle h) { return reinterpret_cast<uint32_t*>(image_record(-h)->pixels); }
};

// Source vertices equal to the destination's: every covered pixel receives
// the source pixel at the same place (a translucent-free copy).
TEST_F(TriangleTest, IdentityMappingCopiesInPlace) {
  const int w = 37, h = 23;
  ImageHandle src = image32(w, h, 0);
  for (int i = 0; i < w * h; ++i) cells(src)[i] = 0xFF000000u | static_cast<uint32_t>(i);
  for (uint32_t seamless : {0u, TRIANGLE_SEAMLESS}) {
    ImageHandle dst = image32(w, h, 0);
    map_triangle(0, 0, w - 1, 0, 0, h - 1, src, 0, 0, w - 1, 0, 0, h - 1, dst, HANDLES | seamless);
    ASSERT_EQ(pending_error(), 0u);
    int covered = 0;
    for (int i = 0; i < w * h; ++i)
      if (cells(dst)[i] != 0) {
        ++covered;
        ASSERT_EQ(cells(dst)[i], cells(src)[i]) << "pixel " << i % w << "," << i / w;
      }
    // About half of the rectangle, never nothing.
    EXPECT_GT(covered, w * h / 2 - w - h);
    EXPECT_LT(covered, w * h / 2 + w + h);
  }
}

// Two triangles sharing a diagonal, with a half-transparent texture over
// black: seamless mode blends every pixel of the square once (none twice,
// none missed); without it the diagonal is blended twice.
TEST_F(TriangleTest, SeamlessTrianglesShareAnEdgeWithoutOverlapOrGap) {
  const int n = 40;
  const uint32_t once = 0xFF7F7F7F, twice = 0xFFBEBEBE;
  ImageHandle tex = image32(16, 16, 0x80FFFFFF);
  for (uint32_t seamless : {TRIANGLE_SEAMLESS, 0u}) {
    SCOPED_TRACE(seamless ? "seamless" : "plain");
    ImageHandle dst = image32(64, 64, 0xFF000000);
    // Square (10, 10)-(50, 50) split along the diagonal from top left to bottom right.
    map_triangle(0, 0, 15, 0, 15, 15, tex, 10, 10, 10 + n, 10, 10 + n, 10 + n, dst, HANDLES | seamless);
    map_triangle(0, 0, 15, 15, 0, 15, tex, 10, 10, 10 + n, 10 + n, 10, 10 + n, dst, HANDLES | seamless);
    ASSERT_EQ(pending_error(), 0u);
    int doubled = 0, missed = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        uint32_t c = cells(dst)[y * 64 + x];
        if (c == twice) ++doubled;
        bool interior = x >= 10 && x < 10 + n && y >= 10 && y < 10 + n;
        if (interior && c != once && c != twice) ++missed;
        if (!interior && seamless && c != 0xFF000000) ADD_FAILURE() << "outside " << x << "," << y;
      }
    if (seamless) {
      EXPECT_EQ(doubled, 0);
      EXPECT_EQ(missed, 0);
    } else {
      EXPECT_GE(doubled, n);
    }
  }
}

// Source coordinates over twice the texture's width repeat it twice.
TEST_F(TriangleTest, TextureRepeatsInWrapMode) {
  ImageHandle tex = image32(4, 4, 0);
  for (int i = 0; i < 16; ++i) cells(tex)[i] = 0xFF000000u | static_cast<uint32_t>(i % 4);
  ImageHandle dst = image32(32, 32, 0);
  // Destination (0, 0)-(16, 0)-(0, 16) over source (0.25, 0.25)-(8.25, ...): half a texel per pixel.
  map_triangle(0.25f, 0.25f, 8.25f, 0.25f, 0.25f, 8.25f, tex, 0, 0, 16, 0, 0, 16, dst, HANDLES);
  ASSERT_EQ(pending_error(), 0u);
  // Row 2 at pixel centres: u = 0.75 + x / 2.
  for (int x = 0; x < 12; ++x) {
    int column = static_cast<int>(0.75 + x / 2.0) % 4;
    EXPECT_EQ(cells(dst)[2 * 32 + x], 0xFF000000u | static_cast<uint32_t>(column)) << x;
  }
}

// A source 65,535 pixels wide: its fixed-point width does not fit 32 bits.
TEST_F(TriangleTest, WideSourceWrapsWithoutOverflow) {
  const int w = 65535;
  ImageHandle src = image32(w, 1, 0);
  for (int i = 0; i < w; ++i) cells(src)[i] = 0xFF000000u | static_cast<uint32_t>(i);
  ImageHandle dst = image32(32, 32, 0);
  map_triangle(-10, 0, 10, 0, -10, 20, src, 0, 0, 20, 0, 0, 20, dst, HANDLES);
  ASSERT_EQ(pending_error(), 0u);
  for (int x = 0; x < 20; ++x)
    EXPECT_EQ(cells(dst)[x], 0xFF000000u | static_cast<uint32_t>((x - 10 + w) % w)) << x;
}

TEST_F(TriangleTest, PaletteImagesSkipTheClearColour) {
  ImageHandle src = new_image(4, 4, 13, true);
  ImageRecord* s = image_record(-src);
  for (int i = 0; i < 16; ++i) s->pixels[i] = static_cast<uint8_t>(i % 2 ? 7 : 3);
  s->clear_colour = 3;
  ImageHandle dst = new_image(4, 4, 13, true);
  ImageRecord* d = image_record(-dst);
  memset(d->pixels, 9, 16);
  map_triangle(0, 0, 3, 0, 0, 3, src, 0, 0, 3, 0, 0, 3, dst, HANDLES);
  ASSERT_EQ(pending_error(), 0u);
  EXPECT_EQ(d->pixels[0], 9);  // clear colour skipped
  EXPECT_EQ(d->pixels[1], 7);
}

TEST_F(TriangleTest, RowsRangesAndKinds) {
  ImageHandle tex = image32(4, 4, 0xFF112233);
  ImageHandle dst = image32(20, 20, 0);
  // All three vertices on one row: one span in normal mode, nothing when seamless.
  map_triangle(0, 0, 3, 0, 1, 0, tex, 2, 5, 12, 5, 7, 5, dst, HANDLES | TRIANGLE_SEAMLESS);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(cells(dst)[5 * 20 + x], 0u);
  map_triangle(0, 0, 3, 0, 1, 0, tex, 2, 5, 12, 5, 7, 5, dst, HANDLES);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(cells(dst)[5 * 20 + x], x >= 2 && x <= 12 ? 0xFF112233u : 0u) << x;
  // Wholly off the destination: nothing, no error.
  map_triangle(0, 0, 3, 0, 0, 3, tex, -50, -50, -40, -50, -50, -40, dst, HANDLES);
  map_triangle(0, 0, 3, 0, 0, 3, tex, 30, 0, 40, 0, 30, 10, dst, HANDLES);
  EXPECT_EQ(pending_error(), 0u);
  // Partly off every edge: clipped, no error.
  map_triangle(0, 0, 3, 0, 0, 3, tex, -3000, -3000, 3000, -10, -10, 3000, dst, HANDLES);
  EXPECT_EQ(pending_error(), 0u);
  EXPECT_EQ(cells(dst)[19 * 20 + 0], 0xFF112233u);

  ImageHandle pal = new_image(4, 4, 13, true);
  ImageHandle text = new_image(4, 4, 0, true);
  struct Refusal {
    const char* name;
    float su;
    int32_t dx;
    ImageHandle src, dst;
    uint32_t error;
  } refusals[] = {
      {"destination x -16384", 0, -16384, tex, dst, 5},
      {"source u beyond 16383.5 pixels", 16384.0f, 0, tex, dst, 5},
      {"palette onto 32-bit", 0, 0, pal, dst, 5},
      {"a text image", 0, 0, text, pal, 5},
      {"an invalid handle", 0, 0, -3000, dst, 258},
  };
  for (const Refusal& r : refusals) {
    clear_error();
    map_triangle(r.su, 0, 3, 0, 0, 3, r.src, r.dx, 0, 3, 0, 0, 3, r.dst, HANDLES);
    EXPECT_EQ(pending_error(), r.error) << r.name;
  }
  clear_error();
  map_triangle(0, 0, 3, 0, 0, 3, tex, -16383, 0, 16383, 0, 0, 16383, dst, HANDLES);
  EXPECT_EQ(pending_error(), 0u);
}

}  // namespace
