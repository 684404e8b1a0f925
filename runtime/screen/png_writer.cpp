/*
 * Builds a PNG file in memory from rows of 24-bit RGB pixels and writes it with one platform call.
 * Each row gets a leading zero filter byte, and the whole buffer is deflated by zlib at level 6
 * into a single IDAT chunk. The signature, IHDR, IDAT and IEND follow in order, each framed by
 * put_chunk with a big-endian length and a CRC-32.
 */
#include "runtime/screen/png_writer.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "platform/plain_files.h"

namespace basicrt::internal {

namespace {

// PNG stores every integer big-endian, so the most significant byte goes first.
void put_u32(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v >> 24));
  out->push_back(static_cast<uint8_t>(v >> 16));
  out->push_back(static_cast<uint8_t>(v >> 8));
  out->push_back(static_cast<uint8_t>(v));
}

// Length, type, data and the CRC of type and data.
void put_chunk(std::vector<uint8_t>* out, const char* type, const uint8_t* data, size_t length) {
  put_u32(out, static_cast<uint32_t>(length));
  size_t start = out->size();
  out->insert(out->end(), type, type + 4);
  if (length > 0) out->insert(out->end(), data, data + length);
  // The CRC covers the four type bytes and the data but not the length, so it starts at `start`,
  // just past the length word; out->data() is read after the inserts, which may have moved the
  // buffer.
  uLong crc = crc32(0L, out->data() + start, static_cast<uInt>(length + 4));
  put_u32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool png_write(const std::string& path, const uint8_t* rgb, int32_t width, int32_t height, std::string* error) {
  if (width < 1 || height < 1) {
    *error = "there is no picture";
    return false;
  }
  // Example: width 100 gives 300 pixel bytes per row, stored as 301 with the filter byte.
  size_t row_bytes = static_cast<size_t>(width) * 3;
  // Each row starts with its filter type (0: none).
  std::vector<uint8_t> raw((row_bytes + 1) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = raw.data() + static_cast<size_t>(y) * (row_bytes + 1);
    row[0] = 0;
    std::memcpy(row + 1, rgb + static_cast<size_t>(y) * row_bytes, row_bytes);
  }
  // compressBound is the worst case; compress2 then lowers packed_size to the real length, and
  // only that many bytes go into IDAT.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
    *error = "the picture could not be compressed";
    return false;
  }

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put_u32(&header, static_cast<uint32_t>(width));
  put_u32(&header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filters, no interlace
  put_chunk(&out, "IHDR", header.data(), header.size());
  put_chunk(&out, "IDAT", packed.data(), packed_size);
  put_chunk(&out, "IEND", nullptr, 0);

  // A nonzero result is taken as an errno value and turned into the message with strerror.
  int failure = platform_write_file(path, out.data(), out.size());
  if (failure != 0) *error = std::strerror(failure);
  return failure == 0;
}

}  // namespace basicrt::internal
