// Copying between images: the rectangle forms, mirroring, stretching and
// shrinking, clipping at both images' edges, and the pixel conversions.
#include <functional>
#include <vector>

#include "../screen/screen_fixture.h"
#include "runtime/graphics/put_image.h"
#include "runtime/images/coordinates.h"
#include "runtime/images/pixel_write.h"

using namespace basicrt::internal;

namespace {

// A source pixel for a destination pixel, or none (the pixel keeps its value).
struct From {
  // When false the destination pixel must keep the value it started with, which is 0 for every
  // destination built by image32 without the pattern.
  bool any;
  int x, y;
};
using Model = std::function<From(int x, int y)>;

// No source pixel reaches this destination pixel.
From none() { return {false, 0, 0}; }
From at(int x, int y) { return {true, x, y}; }
// Inclusive at both ends, so in(x, 0, 21) covers 22 pixels.
bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The source pattern: every pixel tells its own position.
uint32_t tag(int x, int y) { return 0xFF000000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x); }

// Gives each test 32-bit images whose handles are looked up through image_record with the negated
// handle, as every test in this file does.
class PutImageTest : public ScreenTest {
 protected:
  // With the pattern, each pixel is tagged with its own position and alpha 0xFF; without it, every
  // pixel is 0. Opaque pixels copied onto 0 replace it outright, so a copied pixel equals tag of
  // its source position exactly.
  ImageHandle image32(int w, int h, bool pattern) {
    ImageHandle handle = new_image(w, h, 32, true);
    ImageRecord* im = image_record(-handle);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) reinterpret_cast<uint32_t*>(im->pixels)[y * w + x] = pattern ? tag(x, y) : 0;
    return handle;
  }
};

// sw, sh and dw, dh are the source and destination sizes; d and s hold x1, y1, x2, y2 corners,
// read only where flags says that corner was given; model gives the expected source for each
// destination pixel.
struct Case {
  const char* name;
  int sw, sh, dw, dh;
  double d[4], s[4];
  uint32_t flags;
  Model model;
};

// Short names so the case table below fits on its lines.
constexpr uint32_t D1 = PUT_DEST_FIRST, D2 = PUT_DEST_SECOND, S1 = PUT_SOURCE_FIRST, S2 = PUT_SOURCE_SECOND;

TEST_F(PutImageTest, RectangleFormsMatchTheirGeometry) {
  // Worked example for the clipped top-left case: the 32-pixel source starts at -10, so
  // destination 0 takes source 10 and the last covered pixel is -10 + 31 = 21. In the four-edge
  // stretch, 16 source pixels span -4..27 (32 pixels), two each, so destination x takes source (x
  // + 4) / 2. Shrinking 15 source pixels (0..14) onto 8 takes every second one, 2 * x.
  const Case cases[] = {
      {"nothing, same size", 32, 32, 32, 32, {}, {}, 0, [](int x, int y) { return at(x, y); }},
      {"nothing, stretched x2", 16, 16, 32, 32, {}, {}, 0, [](int x, int y) { return at(x / 2, y / 2); }},
      {"first corner only, off the top left", 32, 32, 40, 40, {-10, -10}, {}, D1,
       [](int x, int y) { return in(x, 0, 21) && in(y, 0, 21) ? at(x + 10, y + 10) : none(); }},
      {"first corner only, off the bottom right", 32, 32, 40, 40, {30, 25}, {}, D1,
       [](int x, int y) { return x >= 30 && y >= 25 ? at(x - 30, y - 25) : none(); }},
      {"destination reversed in x: left-right mirror", 32, 32, 40, 40, {31, 0, 0, 31}, {}, D1 | D2,
       [](int x, int y) { return in(x, 0, 31) && in(y, 0, 31) ? at(31 - x, y) : none(); }},
      {"destination reversed in y, clipped at the top", 32, 32, 40, 40, {4, 20, 35, -11}, {}, D1 | D2,
       [](int x, int y) { return in(x, 4, 35) && in(y, 0, 20) ? at(x - 4, 20 - y) : none(); }},
      {"source corners, first destination corner", 32, 32, 40, 40, {10, 10}, {4, 4, 7, 7}, D1 | S1 | S2,
       [](int x, int y) { return in(x, 10, 13) && in(y, 10, 13) ? at(x - 6, y - 6) : none(); }},
      {"source reversed: mirrored at the destination corner", 32, 32, 40, 40, {0, 0}, {7, 4, 4, 7}, D1 | S1 | S2,
       [](int x, int y) { return in(x, 0, 3) && in(y, 0, 3) ? at(7 - x, 4 + y) : none(); }},
      {"destination corners, first source corner", 32, 32, 40, 40, {2, 3, 5, 6}, {28, 28}, D1 | D2 | S1,
       [](int x, int y) { return in(x, 2, 5) && in(y, 3, 6) ? at(x + 26, y + 25) : none(); }},
      {"source running past its image", 32, 32, 40, 40, {0, 0, 7, 3}, {28, 1}, D1 | D2 | S1,
       [](int x, int y) { return in(x, 0, 3) && in(y, 0, 3) ? at(x + 28, y + 1) : none(); }},
      {"source second corner onto the whole destination, x2", 32, 32, 16, 16, {}, {0, 0, 7, 7}, S1 | S2,
       [](int x, int y) { return at(x / 2, y / 2); }},
      {"both rectangles, stretched x2", 32, 32, 40, 40, {10, 10, 17, 17}, {4, 4, 7, 7}, D1 | D2 | S1 | S2,
       [](int x, int y) { return in(x, 10, 17) && in(y, 10, 17) ? at(4 + (x - 10) / 2, 4 + (y - 10) / 2) : none(); }},
      {"stretched x2, clipped at all four edges", 16, 16, 24, 24, {-4, -4, 27, 27}, {}, D1 | D2,
       [](int x, int y) { return at((x + 4) / 2, (y + 4) / 2); }},
      {"stretched x2 and mirrored", 32, 32, 40, 40, {63, 0, 0, 63}, {}, D1 | D2,
       [](int x, int y) { return at((63 - x) / 2, y / 2); }},
      {"shrunk to half: every second pixel", 16, 2, 40, 40, {0, 0, 7, 0}, {0, 0, 14, 0}, D1 | D2 | S1 | S2,
       [](int x, int y) { return y == 0 && in(x, 0, 7) ? at(2 * x, 0) : none(); }},
      {"2 x 1 stretched to 10: five of each", 2, 1, 12, 2, {0, 0, 9, 0}, {}, D1 | D2,
       [](int x, int y) { return y == 0 && in(x, 0, 9) ? at(x / 5, 0) : none(); }},
      {"10 x 1 shrunk to 2: columns 0 and 9", 10, 1, 4, 1, {0, 0, 1, 0}, {}, D1 | D2,
       [](int x, int) { return x == 0 ? at(0, 0) : (x == 1 ? at(9, 0) : none()); }},
      {"a source span partly left of its image, x2", 8, 1, 20, 1, {0, 0, 15, 0}, {-4, 0, 3, 0}, D1 | D2 | S1 | S2,
       [](int x, int) { return in(x, 8, 15) ? at(x / 2 - 4, 0) : none(); }},
      {"a single column from outside the source", 8, 8, 12, 12, {3, 0, 3, 7}, {20, 0, 20, 3}, D1 | D2 | S1 | S2,
       [](int, int) { return none(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no pending error, so one case's error cannot fail the next.
    clear_error();
    ImageHandle src = image32(c.sw, c.sh, true);
    ImageHandle dst = image32(c.dw, c.dh, false);
    // The handle flags make put_image use src and dst; without them it uses the selected source
    // and destination images.
    put_image(c.d[0], c.d[1], c.d[2], c.d[3], src, dst, c.s[0], c.s[1], c.s[2], c.s[3],
              c.flags | PUT_SOURCE_HANDLE | PUT_DEST_HANDLE);
    // An error means the pixel comparison below would be meaningless, so the whole test stops.
    ASSERT_EQ(pending_error(), 0u);
    const ImageRecord* d = image_record(-dst);
    int wrong = 0;
    for (int y = 0; y < c.dh; ++y)
      for (int x = 0; x < c.dw; ++x) {
        From f = c.model(x, y);
        uint32_t want = f.any ? tag(f.x, f.y) : 0;
        // Every wrong pixel is counted, but only the first three per case are reported.
        if (pixel32(d, x, y) != want && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << pixel32(d, x, y) << " want " << want;
      }
    EXPECT_EQ(wrong, 0);
    // Both images are freed so that each case allocates its own fresh pair.
    free_image(src, true);
    free_image(dst, true);
  }
}

// Each refused copy must leave an error: 5 for a wrong kind of image or a lone first source
// corner, 258 for a handle that names no image.
TEST_F(PutImageTest, RefusedCopies) {
  ImageHandle a = image32(4, 4, true);
  ImageHandle b = image32(4, 4, false);
  ImageHandle palette = new_image(4, 4, 13, true);
  ImageHandle text = new_image(4, 4, 0, true);
  struct Refusal {
    const char* name;
    ImageHandle src, dst;
    uint32_t flags;
    uint32_t error;
  } refusals[] = {
      {"a text source", text, b, 0, 5},
      {"a text destination", a, text, 0, 5},
      {"32-bit onto a palette image", a, palette, 0, 5},
      {"an image onto itself", a, a, 0, 5},
      {"a lone first source corner", a, b, S1, 5},
      {"an invalid handle", -4000, b, 0, 258},
  };
  for (const Refusal& r : refusals) {
    clear_error();
    // The corners are all zero; with no corner flags except S1 they are not read.
    put_image(0, 0, 0, 0, r.src, r.dst, 0, 0, 0, 0, r.flags | PUT_SOURCE_HANDLE | PUT_DEST_HANDLE);
    EXPECT_EQ(pending_error(), r.error) << r.name;
  }
  clear_error();
  // None of the refused copies may have written to b, whose pixels all started at 0.
  EXPECT_EQ(pixel32(image_record(-b), 1, 1), 0u);
}

TEST_F(PutImageTest, PixelConversionsBetweenKinds) {
  // A 16-colour source with transparent colour 0 onto 32 bits: 0 leaves the
  // destination, other bytes store their palette entry as it stands.
  ImageHandle pal = new_image(3, 1, 12, true);
  ImageRecord* p = image_record(-pal);
  // Index 0 is the clear colour set below, 1 uses the default palette entry, 4 uses the entry
  // overwritten below.
  p->pixels[0] = 0;
  p->pixels[1] = 1;
  p->pixels[2] = 4;
  p->palette[4] = 0x12345678;  // an entry with alpha below 0xFF is stored unblended
  // Making 0 the clear colour is what leaves destination pixel 0 at 0xFF445566.
  p->clear_colour = 0;
  ImageHandle d32 = new_image(3, 1, 32, true);
  ImageRecord* d = image_record(-d32);
  for (int x = 0; x < 3; ++x) reinterpret_cast<uint32_t*>(d->pixels)[x] = 0xFF445566;
  put_image(0, 0, 0, 0, pal, d32, 0, 0, 0, 0, PUT_SOURCE_HANDLE | PUT_DEST_HANDLE);
  EXPECT_EQ(pixel32(d, 0, 0), 0xFF445566u);
  EXPECT_EQ(pixel32(d, 1, 0), 0xFF0000AAu);
  EXPECT_EQ(pixel32(d, 2, 0), 0x12345678u);

  // Palette onto palette: bytes unchanged (no mask), the clear colour skipped.
  ImageHandle d8 = new_image(3, 1, 2, true);
  ImageRecord* e = image_record(-d8);
  // Filling with 9 makes a skipped pixel visible as 9.
  memset(e->pixels, 9, 3);
  put_image(0, 0, 0, 0, pal, d8, 0, 0, 0, 0, PUT_SOURCE_HANDLE | PUT_DEST_HANDLE);
  EXPECT_EQ(e->pixels[0], 9);
  EXPECT_EQ(e->pixels[1], 1);
  EXPECT_EQ(e->pixels[2], 4);

  // 32-bit sources: alpha 0x80 averages with a blending destination, and is
  // stored unchanged when either image has blending off.
  ImageHandle s32 = new_image(2, 1, 32, true);
  ImageRecord* s = image_record(-s32);
  reinterpret_cast<uint32_t*>(s->pixels)[0] = 0x80FFFFFF;
  reinterpret_cast<uint32_t*>(s->pixels)[1] = 0x00ABCDEF;
  ImageHandle t32 = new_image(2, 1, 32, true);
  ImageRecord* t = image_record(-t32);
  for (int x = 0; x < 2; ++x) reinterpret_cast<uint32_t*>(t->pixels)[x] = 0xFF000000;
  put_image(0, 0, 0, 0, s32, t32, 0, 0, 0, 0, PUT_SOURCE_HANDLE | PUT_DEST_HANDLE);
  // White at alpha 0x80 over opaque black gives 0x7F in each channel; the alpha stays 0xFF because
  // the destination was opaque.
  EXPECT_EQ(pixel32(t, 0, 0), 0xFF7F7F7Fu);
  // An alpha-0 source pixel leaves the blending destination untouched.
  EXPECT_EQ(pixel32(t, 1, 0), 0xFF000000u);
  // Turning off blending only on the source is enough for both pixels, the alpha-0 one included,
  // to be stored exactly.
  s->no_blend = 1;
  put_image(0, 0, 0, 0, s32, t32, 0, 0, 0, 0, PUT_SOURCE_HANDLE | PUT_DEST_HANDLE);
  EXPECT_EQ(pixel32(t, 0, 0), 0x80FFFFFFu);
  EXPECT_EQ(pixel32(t, 1, 0), 0x00ABCDEFu);
  EXPECT_EQ(pending_error(), 0u);
}

// Blended copies of whole rows give what the pixel rule gives pixel by
// pixel, for every alpha, over pixels of every alpha, rows of any length.
TEST_F(PutImageTest, BlendedRowsFollowThePixelRule) {
  const int w = 263, h = 9;  // 263 = 8 x 32 + 4 + 3: every width of step
  ImageHandle src = image32(w, h, false);
  ImageHandle dst = image32(w, h, false);
  std::vector<uint32_t> expected(static_cast<size_t>(w) * h);
  // A fixed seed keeps the generated colours the same on every run.
  uint32_t seed = 12345;
  for (int i = 0; i < w * h; ++i) {
    seed = seed * 1103515245u + 12345u;
    // The alpha runs through 0..255 along the pixels, so every alpha meets destinations of varied
    // alpha.
    uint32_t colour = static_cast<uint32_t>(i % 256) << 24 | (seed >> 8 & 0xFFFFFF);
    if (i / w == 3) colour = 0xFF000000u | colour;  // a row of opaque colours
    if (i / w == 4) colour &= 0xFFFFFF;             // a row of invisible ones
    // A second hash of the seed gives the old pixel, including its alpha.
    uint32_t old = seed * 2654435761u;
    reinterpret_cast<uint32_t*>(image_record(-src)->pixels)[i] = colour;
    reinterpret_cast<uint32_t*>(image_record(-dst)->pixels)[i] = old;
    expected[i] = old;
    // The expected value comes from the single-pixel rule applied with the destination image's own
    // settings, which is what the row copy must reproduce.
    write_cell32(image_record(-dst), &expected[i], colour);
  }
  put_image(0, 0, 0, 0, src, dst, 0, 0, 0, 0, PUT_SOURCE_HANDLE | PUT_DEST_HANDLE);
  const uint32_t* got = reinterpret_cast<const uint32_t*>(image_record(-dst)->pixels);
  int wrong = 0;
  // Only the first three mismatches are reported, but all are counted.
  for (int i = 0; i < w * h; ++i)
    if (got[i] != expected[i] && ++wrong <= 3)
      ADD_FAILURE() << "pixel " << i % w << "," << i / w << ": " << std::hex << got[i] << " want " << expected[i];
  EXPECT_EQ(wrong, 0);
}

// The destination's viewport moves its corners but does not clip the copy;
// omitted handles mean source_image and dest_image.
TEST_F(PutImageTest, ViewportMapsCornersWithoutClipping) {
  // The source is 8 by 8; the destination's view spans pixels 10..12 only.
  ImageHandle src = image32(8, 8, true);
  ImageHandle dst = image32(20, 20, false);
  select_dest(dst);
  select_source(src);
  // Flags 1 makes the view relative, so logical 0,0 becomes pixel 10,10.
  set_view(10, 10, 12, 12, 0, 0, 1);
  ASSERT_EQ(pending_error(), 0u);
  // Zero handles without the handle flags use the selected source and destination; only the first
  // destination corner is given.
  put_image(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, PUT_DEST_FIRST);
  const ImageRecord* d = image_record(-dst);
  EXPECT_EQ(pixel32(d, 10, 10), tag(0, 0));
  // The copy runs on to 17,17, well past the view's edge at 12, because the view is not a clip
  // here.
  EXPECT_EQ(pixel32(d, 17, 17), tag(7, 7));
  // Just outside the copy's top-left corner, this pixel shows nothing was drawn there.
  EXPECT_EQ(pixel32(d, 9, 9), 0u);
  EXPECT_EQ(pending_error(), 0u);
}

}  // namespace
