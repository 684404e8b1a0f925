// Pictures whose headers claim sizes the picture library cannot make a
// surface of, in every format it reads, built here as a few bytes each: they
// give -1 and never reach the decoders. Pictures just inside the bounds
// still load, and a named pipe is refused without waiting for a writer.
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "runtime/screen/image_loading.h"
#include "screen_fixture.h"
#include "tests/support/byte_fields.h"
#include "tests/support/child_process.h"

using namespace basicrt::internal;

namespace {

Bytes zeros(size_t n) { return Bytes(n, '\0'); }

// A two-colour GIF whose one image has the size given (the data is a few
// bytes: the decoder would make the surface before reading it).
Bytes gif(uint32_t w, uint32_t h) {
  return Bytes("GIF89a") + le16(w) + le16(h) + "\x80" + zeros(2) + Bytes("\0\0\0\xFF\xFF\xFF", 6) + "," + zeros(4) +
         le16(w) + le16(h) + Bytes("\0\x02\x02\x44\x01\0;", 7);
}

Bytes xpm(uint32_t w, uint32_t h) {
  return "/* XPM */\nstatic char * p[] = {\n\"" + std::to_string(w) + " " + std::to_string(h) +
         " 1 1\",\n\"a c #FF0000\",\n\"" + Bytes(w, 'a') + "\"};\n";
}

// An 8-bit BMP, all pixels index 1 (red), one row.
Bytes bmp(uint32_t w, uint32_t h) {
  uint32_t stride = (w + 3) & ~3u;
  uint32_t offset = 14 + 40 + 8;
  return "BM" + le32(offset + stride * h) + le32(0) + le32(offset) + le32(40) + le32(w) + le32(h) + le16(1) +
         le16(8) + le32(0) + le32(stride * h) + le32(2835) + le32(2835) + le32(2) + le32(0) + le32(0) +
         le32(0xFF0000) + Bytes(stride * (h < 2 ? h : 1), '\x01');
}

Bytes png(uint32_t w, uint32_t h) {
  return Bytes("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) + Bytes("\x08\x06\0\0\0", 5) + zeros(4);
}

Bytes pcx(uint32_t w, uint32_t h) {
  Bytes b = Bytes("\x0A\x05\x01\x08", 4) + le16(0) + le16(0) + le16(w - 1) + le16(h - 1);
  return b + zeros(128 - b.size()) + zeros(64);
}

Bytes tga(uint32_t w, uint32_t h) { return Bytes("\0\0\x02", 3) + zeros(9) + le16(w) + le16(h) + "\x20\x08" + zeros(64); }

Bytes pnm(uint32_t w, uint32_t h) {
  return "P5\n# a comment\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" + Bytes(w, '\x80');
}

Bytes tiff(uint32_t w, uint32_t h) {
  return Bytes("II*\0", 4) + le32(8) + le16(2) + le16(256) + le16(4) + le32(1) + le32(w) + le16(257) + le16(4) +
         le32(1) + le32(h) + le32(0);
}

Bytes jpeg(uint32_t w, uint32_t h) {
  return Bytes("\xFF\xD8\xFF\xE0", 4) + be16(16) + Bytes("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14) + "\xFF\xC0" +
         be16(17) + "\x08" + be16(h) + be16(w) + Bytes("\x03\x01\x22\0\x02\x11\x01\x03\x11\x01", 10) + "\xFF\xD9";
}

Bytes lbm(uint32_t w, uint32_t h) {
  return "FORM" + be32(40) + "ILBM" + "BMHD" + be32(20) + be16(w) + be16(h) + zeros(4) + "\x08" + zeros(11) + "BODY" +
         be32(0);
}

Bytes webp(uint32_t w, uint32_t h) {
  auto u24 = [](uint32_t v) { return Bytes{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16)}; };
  return "RIFF" + le32(30) + "WEBP" + "VP8X" + le32(10) + zeros(4) + u24(w - 1) + u24(h - 1) + zeros(16);
}

Bytes xcf(uint32_t w, uint32_t h) { return Bytes("gimp xcf file\0", 14) + be32(w) + be32(h) + be32(0) + zeros(12); }

Bytes xv(uint32_t w, uint32_t h) {
  return "P7 332\n#XVVERSION:Version 2.28\n#END_OF_COMMENTS\n" + std::to_string(w) + " " + std::to_string(h) +
         " 255\n" + zeros(64);
}

Bytes ico(uint32_t w, uint32_t h) {
  return Bytes("\0\0\x01\0\x01\0", 6) + zeros(8) + le32(40 + 4 * w * h) + le32(22) + le32(40) + le32(w) + le32(2 * h) +
         le16(1) + le16(32) + zeros(24) + zeros(64);
}

class HostilePictures : public ScreenTest {
 protected:
  static void SetUpTestSuite() {
    folder = temp_path("hostile-pictures");
    mkdir(folder.c_str(), 0700);
  }
  static void TearDownTestSuite() { shell("rm -rf '" + folder + "'"); }

  static std::string write(const std::string& name, const Bytes& bytes) {
    std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string folder;
};
std::string HostilePictures::folder;

TEST_F(HostilePictures, SizesNoSurfaceCanHaveGiveMinusOne) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"wide.gif", gif(16384, 1)},       {"wider.gif", gif(30000, 2)},   {"largest.gif", gif(65535, 65535)},
      {"too-many.gif", gif(16383, 40000)},  // each side allowed, the byte count not
      {"wide.xpm", xpm(16384, 1)},       {"wide.bmp", bmp(16384, 1)},    {"wide.png", png(16384, 1)},
      {"tall.png", png(1, 70000)},       {"wide.pcx", pcx(16384, 1)},    {"wide.tga", tga(16384, 1)},
      {"wide.pgm", pnm(16384, 1)},       {"wide.tif", tiff(16384, 1)},   {"wide.jpg", jpeg(16384, 1)},
      {"wide.lbm", lbm(16384, 1)},       {"wide.webp", webp(16384, 1)},  {"wide.xcf", xcf(16384, 1)},
      {"wide.xv", xv(16384, 1)},         {"wide.ico", ico(16384, 1)},
      // Headers cut short, or of no kind the library reads.
      {"cut.gif", gif(16, 16).substr(0, 20)},  {"cut.xpm", "/* XPM */\nstatic char"},
      {"plain.txt", "hello, picture\n"},
  };
  uint32_t before = image_count;
  for (const Case& c : cases) {
    for (int32_t mode : {32, 256}) {
      EXPECT_EQ(load_image(text(write(c.name, c.bytes)), mode, true), -1) << c.name << " mode " << mode;
      EXPECT_EQ(pending_error(), 0u) << c.name;
    }
  }
  EXPECT_EQ(image_count, before);
}

TEST_F(HostilePictures, PicturesJustInsideTheBoundsLoad) {
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t mode;
  } cases[] = {
      {"edge.xpm", xpm(16383, 1), 32},
      {"edge.bmp", bmp(16383, 1), 256},
      {"edge.pgm", pnm(16383, 1), 32},
  };
  for (const Case& c : cases) {
    ImageHandle h = load_image(text(write(c.name, c.bytes)), c.mode, true);
    ASSERT_LT(h, -1) << c.name;
    const ImageRecord* im = image_record(static_cast<uint32_t>(-h));
    EXPECT_EQ(im->width, 16383) << c.name;
    EXPECT_EQ(im->height, 1) << c.name;
    discard_image(static_cast<uint32_t>(-h));
  }
}

TEST_F(HostilePictures, ANamedPipeIsRefusedWithoutWaiting) {
  // Nobody writes to the pipe: opening it for reading in the ordinary way
  // would wait for ever.
  std::string pipe = folder + "/pipe.png";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(load_image(text(pipe), 32, true), -1);
  EXPECT_EQ(pending_error(), 0u);
  // A folder is no picture either.
  EXPECT_EQ(load_image(text(folder), 32, true), -1);
}

}  // namespace
