// Loading picture files: real files made by the test (ImageMagick and a
// hand-built BMP) in PNG, PNG with alpha, GIF, JPEG and BMP, from folders
// named with "/" and with "\"; 32-bit loads, mode 256 with the file's
// palette, matching a 16-colour screen with its clear-colour choice.
#include "runtime/screen/image_loading.h"

#include <sys/stat.h>

#include <fstream>
#include <vector>

#include "runtime/images/font_table.h"
#include "screen_fixture.h"
#include "tests/support/child_process.h"

using namespace basicrt::internal;

namespace {

// RGBA pixels, row after row.
struct Picture {
  int w, h;
  std::vector<uint32_t> argb;
};

std::string folder;

void write_pam(const std::string& path, const Picture& p) {
  std::ofstream out(path, std::ios::binary);
  out << "P7\nWIDTH " << p.w << "\nHEIGHT " << p.h << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  for (uint32_t c : p.argb) {
    char px[4] = {static_cast<char>(c >> 16), static_cast<char>(c >> 8), static_cast<char>(c), static_cast<char>(c >> 24)};
    out.write(px, 4);
  }
}

// An 8-bit BMP with a palette of `colours` entries (0x00RRGGBB) and one row of index bytes.
void write_bmp8(const std::string& path, const std::vector<uint32_t>& colours, const std::vector<uint8_t>& row) {
  std::vector<uint8_t> b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  uint32_t stride = (static_cast<uint32_t>(row.size()) + 3) & ~3u;
  uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(colours.size());
  b.push_back('B');
  b.push_back('M');
  u32(offset + stride);
  u32(0);
  u32(offset);
  u32(40);
  u32(static_cast<uint32_t>(row.size()));
  u32(1);
  u16(1);
  u16(8);
  u32(0);
  u32(stride);
  u32(2835);
  u32(2835);
  u32(static_cast<uint32_t>(colours.size()));
  u32(0);
  for (uint32_t c : colours) u32(c);  // blue, green, red, 0
  for (uint8_t v : row) b.push_back(v);
  b.resize(offset + stride, 0);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A 6 x 4 pattern of opaque colours.
Picture pattern() {
  Picture p{6, 4, {}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      p.argb.push_back(0xFF000000u | static_cast<uint32_t>(x * 40) << 16 | static_cast<uint32_t>(y * 60) << 8 |
                       static_cast<uint32_t>(200 - x * 10));
  return p;
}

// Four colours of the 16-colour palette (1, 2, 4, 15) and transparent pixels.
Picture with_holes() {
  const uint32_t c[8] = {0xFF0000AA, 0x00000000, 0xFF00AA00, 0xFFAA0000, 0xFFFFFFFF, 0x00000000, 0xFF0000AA, 0xFFFFFFFF};
  Picture p{4, 2, {}};
  for (uint32_t v : c) p.argb.push_back(v);
  return p;
}

// 16 distinct colours, for an 8-bit file with a 16-colour palette.
Picture sixteen() {
  Picture p{8, 2, {}};
  for (uint32_t i = 0; i < 16; ++i) p.argb.push_back(0xFF000000u | (i * 16) << 16 | (255 - i * 16) << 8 | (i * 7));
  return p;
}

class LoadingTest : public ScreenTest {
 protected:
  static void SetUpTestSuite() {
    folder = temp_path("pictures");
    mkdir(folder.c_str(), 0700);
    mkdir((folder + "/sub").c_str(), 0700);
    write_pam(folder + "/pattern.pam", pattern());
    write_pam(folder + "/holes.pam", with_holes());
    write_pam(folder + "/sixteen.pam", sixteen());
    Picture flat{16, 16, std::vector<uint32_t>(256, 0xFF3366CC)};
    write_pam(folder + "/flat.pam", flat);
    const char* commands[] = {
        "convert pattern.pam PNG24:pic24.png", "convert holes.pam PNG32:alpha.png",
        "convert sixteen.pam pal16.gif",       "convert holes.pam holes.gif",
        "convert flat.pam -quality 95 flat.jpg", "convert pattern.pam BMP3:pic.bmp",
        "cp pic24.png alpha.png pal16.gif flat.jpg pic.bmp sub/",
    };
    for (const char* c : commands) ASSERT_EQ(shell("cd " + folder + " && " + c + " 2>&1"), 0) << c;
    write_bmp8(folder + "/outside.bmp", {0xFF0000, 0x00FF00}, {0, 1, 7, 200});
    std::string png = read_file(folder + "/pic24.png");
    std::ofstream(folder + "/truncated.png", std::ios::binary) << png.substr(0, png.size() / 2);
    std::ofstream(folder + "/corrupt.png", std::ios::binary) << png.substr(0, 16) << std::string(300, '\x5A');
  }
  static void TearDownTestSuite() { shell("rm -rf " + folder); }

  static ImageHandle load(const std::string& name, int32_t mode, bool mode_given) {
    return load_image(text(name), mode, mode_given);
  }
  // A 16-colour destination screen (mode 12).
  static ImageRecord* sixteen_colour_dest() {
    ImageHandle h = new_image(64, 64, 12, true);
    select_dest(h);
    return dest_image;
  }
};

TEST_F(LoadingTest, ThirtyTwoBitLoadsKeepEveryPixel) {
  Picture p = pattern();
  for (const char* name : {"/pic24.png", "/pic.bmp", "/sub/pic24.png", "\\sub\\pic.bmp"}) {
    SCOPED_TRACE(name);
    ImageHandle h = load(folder + name, 32, true);
    ASSERT_LT(h, -1);
    const ImageRecord* im = image_record(-h);
    ASSERT_EQ(im->mode, 32);
    ASSERT_EQ(im->width, 6);
    ASSERT_EQ(im->height, 4);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(pixel32(im, i % 6, i / 6), p.argb[i]) << i;  // alpha 0xFF everywhere
  }
  // A PNG with an alpha channel keeps it.
  ImageHandle h = load(folder + "/alpha.png", 32, true);
  ASSERT_LT(h, -1);
  Picture holes = with_holes();
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(pixel32(image_record(-h), i % 4, i / 4) >> 24, holes.argb[i] >> 24) << i;
  // JPEG: lossy, but the flat colour comes back close.
  for (const char* name : {"/flat.jpg", "\\sub/flat.jpg"}) {
    ImageHandle j = load(folder + name, 32, true);
    ASSERT_LT(j, -1) << name;
    uint32_t c = pixel32(image_record(-j), 8, 8);
    EXPECT_EQ(c >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), 0x33, 6);
    EXPECT_NEAR(static_cast<int>((c >> 8) & 0xFF), 0x66, 6);
    EXPECT_NEAR(static_cast<int>(c & 0xFF), 0xCC, 6);
  }
  // Without a mode onto a 32-bit destination: 32 bits too.
  select_dest(new_image(4, 4, 32, true));
  ImageHandle g = load(folder + "/sub/pal16.gif", 0, false);
  ASSERT_LT(g, -1);
  EXPECT_EQ(image_record(-g)->mode, 32);
  EXPECT_EQ(pixel32(image_record(-g), 1, 0), sixteen().argb[1]);
  EXPECT_EQ(pending_error(), 0u);
}

TEST_F(LoadingTest, Mode256TakesTheFilesPalette) {
  ImageHandle h = load(folder + "/pal16.gif", 256, true);
  ASSERT_LT(h, -1);
  const ImageRecord* im = image_record(-h);
  EXPECT_EQ(im->mode, 256);
  Picture p = sixteen();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(im->palette[im->pixels[i]], p.argb[i]) << i;
  for (int i = 16; i < 256; ++i) ASSERT_EQ(im->palette[i], 0xFF000000u) << i;
  EXPECT_EQ(im->clear_colour, -1);
  // A 24-bit picture cannot be taken as mode 256.
  EXPECT_EQ(load(folder + "/pic24.png", 256, true), -1);
  EXPECT_EQ(pending_error(), 0u);
}

// Transparent pixels onto a 16-colour screen take the least used colour
// (ties: the highest), which no other pixel uses; opaque ones the nearest.
TEST_F(LoadingTest, MatchingA16ColourScreenChoosesTheClearColour) {
  for (const char* name : {"/alpha.png", "/holes.gif"}) {
    SCOPED_TRACE(name);
    ImageRecord* dest = sixteen_colour_dest();
    dest->foreground = 5;
    dest->background = 2;
    dest->print_mode = 1;
    select_font(8, dest_handle(), true);
    ImageHandle h = load(folder + name, 0, false);
    ASSERT_LT(h, -1);
    const ImageRecord* im = image_record(-h);
    EXPECT_EQ(im->mode, 12);
    // Colours 1, 2, 4 and 15 are used; 14 is the highest unused one.
    EXPECT_EQ(im->clear_colour, 14);
    const uint8_t expected[8] = {1, 14, 2, 4, 15, 14, 1, 15};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(im->pixels[i], expected[i]) << i;
    EXPECT_EQ(im->foreground, 5u);
    EXPECT_EQ(im->background, 2u);
    EXPECT_EQ(im->print_mode, 1);
    EXPECT_EQ(im->font, 8);
    EXPECT_EQ(pending_error(), 0u);
  }
}

// A file whose pixels hold indices beyond its palette's colours: those show
// black, in every path, and nothing reads past a table.
TEST_F(LoadingTest, IndicesBeyondThePaletteAreBlack) {
  ImageHandle a = load(folder + "/outside.bmp", 32, true);
  ASSERT_LT(a, -1);
  EXPECT_EQ(pixel32(image_record(-a), 0, 0), 0xFFFF0000u);
  EXPECT_EQ(pixel32(image_record(-a), 2, 0), 0xFF000000u);
  EXPECT_EQ(pixel32(image_record(-a), 3, 0), 0xFF000000u);
  ImageHandle b = load(folder + "/outside.bmp", 256, true);
  ASSERT_LT(b, -1);
  EXPECT_EQ(image_record(-b)->pixels[3], 200);
  EXPECT_EQ(image_record(-b)->palette[200], 0xFF000000u);
  sixteen_colour_dest();
  ImageHandle c = load(folder + "/outside.bmp", 0, false);
  ASSERT_LT(c, -1);
  const uint8_t expected[4] = {4, 2, 0, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(image_record(-c)->pixels[i], expected[i]) << i;
}

TEST_F(LoadingTest, FailuresAndErrors) {
  struct Case {
    std::string name;
    int32_t mode;
    bool mode_given;
    ImageHandle result;
    uint32_t error;
  } cases[] = {
      {"", 32, true, -1, 0},
      {folder + "/missing.png", 32, true, -1, 0},
      {folder + "/truncated.png", 32, true, -1, 0},
      {folder + "/corrupt.png", 32, true, -1, 0},
      {folder + "/pic24.png", 33, true, 0, 5},
      {folder + "/pic24.png", 0, false, 0, 5},  // the destination is the text screen
  };
  uint32_t before = image_count;
  for (const Case& c : cases) {
    clear_error();
    EXPECT_EQ(load(c.name, c.mode, c.mode_given), c.result) << c.name;
    EXPECT_EQ(pending_error(), c.error) << c.name;
  }
  EXPECT_EQ(image_count, before);
}

}  // namespace
