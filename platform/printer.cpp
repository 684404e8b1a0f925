// Pages of the printer stand-in as BMP files in BASICRT_PRINT_DIR.
#include "platform/printer.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace basicrt::internal {

namespace {
// Numbers pages over the process's lifetime; with the process id in the name, two runs at once
// sharing a folder do not pick the same name.
std::atomic<uint32_t> pages_printed{0};

// Writes little-endian, as the BMP format requires; put32 is two put16 calls, low half first.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
}  // namespace

bool platform_print_page(const uint32_t* pixels, int32_t width, int32_t height) {
  const char* folder = std::getenv("BASICRT_PRINT_DIR");
  if (folder == nullptr || *folder == '\0') return true;  // no printer: the page is discarded
  if (pixels == nullptr || width <= 0 || height <= 0) return false;
  // Each row is padded to a multiple of four bytes; e.g. width 5 gives 15 bytes, rounded up to 16.
  uint32_t row_bytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  uint32_t image_bytes = row_bytes * static_cast<uint32_t>(height);
  std::vector<uint8_t> file;
  file.reserve(54 + image_bytes);
  file.push_back('B');
  file.push_back('M');
  // File size: the 54 bytes of the two headers plus the pixel data.
  put32(file, 54 + image_bytes);
  put32(file, 0);
  put32(file, 54);
  // Start of the 40-byte information header: width, height, one plane, 24 bits per pixel, no
  // compression.
  put32(file, 40);
  put32(file, static_cast<uint32_t>(width));
  put32(file, static_cast<uint32_t>(height));
  put16(file, 1);
  put16(file, 24);
  put32(file, 0);
  put32(file, image_bytes);
  put32(file, 3780);  // 96 dots per inch
  put32(file, 3780);
  put32(file, 0);
  put32(file, 0);
  // Rows go bottom-up, each pixel blue, green, red.
  for (int32_t y = height - 1; y >= 0; --y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int32_t x = 0; x < width; ++x) {
      // Low byte first takes blue, then green, then red from a 0xRRGGBB pixel.
      file.push_back(static_cast<uint8_t>(row[x]));
      file.push_back(static_cast<uint8_t>(row[x] >> 8));
      file.push_back(static_cast<uint8_t>(row[x] >> 16));
    }
    for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < row_bytes; ++pad) file.push_back(0);
  }
  char name[64];
  // fetch_add gives the previous count, so the first page is numbered 0001.
  std::snprintf(name, sizeof name, "/page-%d-%04u.bmp", static_cast<int>(getpid()), pages_printed.fetch_add(1) + 1);
  std::string path = std::string(folder) + name;
  std::string partial = path + ".part";
  // Written under another name first, so that a reader never sees half a page.
  FILE* out = std::fopen(partial.c_str(), "wb");
  if (out == nullptr) return false;
  bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  written = std::fclose(out) == 0 && written;
  // On any failure the partial file is removed, so the folder keeps only complete pages.
  if (!written || std::rename(partial.c_str(), path.c_str()) != 0) {
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

}  // namespace basicrt::internal
