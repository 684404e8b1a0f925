/*
 * Finds the pixel size a picture file will decode to by reading only its header, before any
 * decoding. picture_header_size tests the first 32 bytes against each known signature in turn (TGA
 * is found by extension instead). Each match runs that format's reader through HeaderReader's
 * bounds-checked reads and feeds the result into one Extent. When several signatures match, the
 * largest width and height win, and any failed reader rejects the file. The file is rewound before
 * returning. picture_size_allowed then compares a found size with the limits.
 */
#include "runtime/screen/picture_header.h"

#include <cctype>
#include <cstring>
#include <string>

#include "platform/media_file.h"

namespace basicrt::internal {

namespace {

// Random reads from the open file; every read checks that the bytes exist.
struct HeaderReader {
  std::FILE* file;
  int64_t size;

  bool read(int64_t offset, void* out, int64_t count) const {
    // Every helper below fails instead of guessing when the requested bytes are not all present.
    return platform_read_media_bytes(file, size, offset, out, count);
  }
  bool u8(int64_t offset, uint32_t* v) const {
    uint8_t b = 0;
    if (!read(offset, &b, 1)) return false;
    *v = b;
    return true;
  }
  bool le16(int64_t offset, uint32_t* v) const {
    uint8_t b[2];
    if (!read(offset, b, 2)) return false;
    *v = b[0] | static_cast<uint32_t>(b[1]) << 8;
    return true;
  }
  bool be16(int64_t offset, uint32_t* v) const {
    uint8_t b[2];
    if (!read(offset, b, 2)) return false;
    *v = static_cast<uint32_t>(b[0]) << 8 | b[1];
    return true;
  }
  bool le32(int64_t offset, uint32_t* v) const {
    uint8_t b[4];
    if (!read(offset, b, 4)) return false;
    *v = b[0] | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
  }
  bool be32(int64_t offset, uint32_t* v) const {
    uint8_t b[4];
    if (!read(offset, b, 4)) return false;
    *v = static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 | b[3];
    return true;
  }
  // Up to `limit` bytes from the start (fewer in a shorter file).
  std::string prefix(int64_t limit) const {
    int64_t n = size < limit ? size : limit;
    std::string bytes(static_cast<size_t>(n), '\0');
    // A failed read yields an empty string, so signature tests on it simply fail.
    if (!read(0, bytes.data(), n)) bytes.clear();
    return bytes;
  }
};

// The size found so far: the largest of every decoder the file may reach.
struct Extent {
  bool matched = false;
  bool valid = true;
  int64_t width = 0;
  int64_t height = 0;

  // By reference: the size is read once the reader beside it has run.
  void add(bool ok, const int64_t& w, const int64_t& h) {
    // Any matched format counts, even one whose reader then fails; valid false rejects the whole
    // file.
    matched = true;
    if (!ok) {
      valid = false;
      return;
    }
    if (w > width) width = w;
    if (h > height) height = h;
  }
};

bool starts_with(const std::string& head, const char* magic, size_t offset = 0) {
  size_t n = std::strlen(magic);
  // False when head is too short to hold the magic at that offset.
  return head.size() >= offset + n && head.compare(offset, n, magic) == 0;
}

int32_t signed32(uint32_t v) {
  return static_cast<int32_t>(v);
}

// A BITMAPINFOHEADER (or the old 12-byte core header) at offset: width and
// the height as written (negative for top-down rows; icons store it doubled).
bool bitmap_header(const HeaderReader& r, int64_t offset, int64_t* w, int64_t* h) {
  uint32_t header_size = 0, a = 0, b = 0;
  if (!r.le32(offset, &header_size)) return false;
  // A 12-byte core header stores 16-bit unsigned sizes at offsets 4 and 6; larger headers store
  // signed 32-bit sizes at 4 and 8.
  if (header_size == 12) {
    if (!r.le16(offset + 4, &a) || !r.le16(offset + 6, &b)) return false;
    *w = a;
    *h = b;
    return true;
  }
  if (!r.le32(offset + 4, &a) || !r.le32(offset + 8, &b)) return false;
  *w = signed32(a);
  *h = signed32(b);
  // Only the magnitude of the height is kept; a negative width rejects the header.
  if (*h < 0) *h = -*h;
  return *w >= 0;
}

// Icons and cursors: every entry's own bitmap header.
bool icon_size(const HeaderReader& r, int64_t* w, int64_t* h) {
  uint32_t count = 0;
  // The entry count is read from offset 4, and zero entries means no size can be found.
  if (!r.le16(4, &count) || count == 0) return false;
  *w = *h = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = 0;
    // Each directory entry is 16 bytes from offset 6, with the image's data offset 12 bytes into
    // the entry.
    if (!r.le32(6 + 16 * static_cast<int64_t>(i) + 12, &offset)) return false;
    int64_t ew = 0, eh = 0;
    // A PNG inside an icon is not read by the library's icon decoder.
    uint32_t magic = 0;
    // Entries starting with this value are skipped and add nothing to the size.
    if (r.le32(offset, &magic) && magic == 0x474E5089u) continue;
    if (!bitmap_header(r, offset, &ew, &eh)) return false;
    if (ew > *w) *w = ew;
    if (eh > *h) *h = eh;
  }
  return true;
}

// GIF: the first image's own size (the screen size in the header is not what
// the decoder makes its surface of).
bool gif_size(const HeaderReader& r, int64_t* w, int64_t* h) {
  uint32_t packed = 0;
  if (!r.u8(10, &packed)) return false;
  int64_t at = 13;
  // A global colour table of 3 * 2^(n+1) bytes follows the 13-byte header. For example, low bits 7
  // give 768 bytes, so blocks start at 781.
  if (packed & 0x80) at += 3 * (int64_t{2} << (packed & 7));
  for (;;) {
    uint32_t kind = 0;
    if (!r.u8(at, &kind)) return false;
    // 0x2C starts an image descriptor; its width and height follow the separator and the two
    // position words.
    if (kind == 0x2C) {
      uint32_t a = 0, b = 0;
      if (!r.le16(at + 5, &a) || !r.le16(at + 7, &b)) return false;
      *w = a;
      *h = b;
      return true;
    }
    // Only extension blocks (0x21) may come before the first image; any other byte fails.
    if (kind != 0x21) return false;
    at += 2;  // the extension's introducer and label, then its sub-blocks
    for (;;) {
      uint32_t length = 0;
      if (!r.u8(at, &length)) return false;
      ++at;
      // A zero-length sub-block ends the extension.
      if (length == 0) break;
      at += length;
    }
  }
}

bool jpeg_size(const HeaderReader& r, int64_t* w, int64_t* h) {
  int64_t at = 2;
  for (;;) {
    uint32_t byte = 0;
    if (!r.u8(at, &byte)) return false;
    // Every segment must start with 0xFF; fill bytes of 0xFF before the marker are skipped.
    if (byte != 0xFF) return false;
    uint32_t marker = 0xFF;
    while (marker == 0xFF) {
      ++at;
      if (!r.u8(at, &marker)) return false;
    }
    ++at;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) return false;                   // no frame header before the data
    uint32_t length = 0;
    // The segment length counts its own two bytes, so a value below 2 is malformed.
    if (!r.be16(at, &length) || length < 2) return false;
    // Frame markers C0-CF, except C4, C8 and CC, carry the size; their height comes before their
    // width.
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      uint32_t a = 0, b = 0;
      if (!r.be16(at + 3, &b) || !r.be16(at + 5, &a)) return false;
      *w = a;
      *h = b;
      return true;
    }
    at += length;
  }
}

bool lbm_size(const HeaderReader& r, int64_t* w, int64_t* h) {
  int64_t at = 12;
  // At most 1000 chunks are walked, so a file with endless chunk headers still ends.
  for (int i = 0; i < 1000; ++i) {
    uint32_t id = 0, length = 0;
    if (!r.be32(at, &id) || !r.be32(at + 4, &length)) return false;
    if (id == 0x424D4844u) {  // BMHD
      uint32_t a = 0, b = 0;
      if (!r.be16(at + 8, &a) || !r.be16(at + 10, &b)) return false;
      *w = a;
      *h = b;
      return true;
    }
    // Chunks are padded to an even length.
    at += 8 + length + (length & 1);
  }
  return false;
}

bool pcx_size(const HeaderReader& r, int64_t* w, int64_t* h) {
  uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!r.le16(4, &x0) || !r.le16(6, &y0) || !r.le16(8, &x1) || !r.le16(10, &y1)) return false;
  // The decoder computes the size in signed arithmetic: an end before the
  // start would be a negative size.
  if (x1 < x0 || y1 < y0) return false;
  *w = static_cast<int64_t>(x1) - x0 + 1;
  *h = static_cast<int64_t>(y1) - y0 + 1;
  return true;
}

// Only "II" selects little-endian; every other order word is read big-endian.
bool tiff_size(const HeaderReader& r, int64_t* w, int64_t* h) {
  uint32_t order = 0;
  if (!r.le16(0, &order)) return false;
  bool little = order == 0x4949;
  auto get16 = [&](int64_t at, uint32_t* v) { return little ? r.le16(at, v) : r.be16(at, v); };
  auto get32 = [&](int64_t at, uint32_t* v) { return little ? r.le32(at, v) : r.be32(at, v); };
  uint32_t ifd = 0, count = 0;
  if (!get32(4, &ifd) || !get16(ifd, &count)) return false;
  int64_t width = -1, height = -1;
  for (uint32_t i = 0; i < count; ++i) {
    int64_t entry = static_cast<int64_t>(ifd) + 2 + 12 * static_cast<int64_t>(i);
    uint32_t tag = 0, type = 0, value = 0;
    if (!get16(entry, &tag) || !get16(entry + 2, &type)) return false;
    // Only tags 256 (width) and 257 (height) matter; their values must be SHORT (3) or LONG (4)
    // stored inline.
    if (tag != 256 && tag != 257) continue;
    if (type == 3) {
      if (!get16(entry + 8, &value)) return false;
    } else if (type == 4) {
      if (!get32(entry + 8, &value)) return false;
    } else {
      return false;
    }
    (tag == 256 ? width : height) = value;
  }
  // Both tags must be present.
  if (width < 0 || height < 0) return false;
  *w = width;
  *h = height;
  return true;
}

// XCF: the picture's size, and every layer within it.
bool xcf_size(const HeaderReader& r, int64_t* w, int64_t* h) {
  uint32_t a = 0, b = 0;
  if (!r.be32(14, &a) || !r.be32(18, &b)) return false;
  *w = a;
  *h = b;
  // The property list is walked up to its zero-type terminator, with at most 10001 entries read.
  int64_t at = 26;  // after the colour type: the property list
  for (int i = 0;; ++i) {
    uint32_t type = 0, length = 0;
    if (i > 10000 || !r.be32(at, &type) || !r.be32(at + 4, &length)) return false;
    at += 8;
    if (type == 0) break;
    at += length;
  }
  for (int i = 0;; ++i) {
    uint32_t layer = 0;
    if (i > 10000 || !r.be32(at + 4 * static_cast<int64_t>(i), &layer)) return false;
    if (layer == 0) break;
    uint32_t lw = 0, lh = 0;
    if (!r.be32(layer, &lw) || !r.be32(layer + 4, &lh)) return false;
    // A layer larger than the picture rejects the file; otherwise the picture's own size stands.
    if (lw > a || lh > b) return false;
  }
  return true;
}

// Decimal numbers as the text decoders read them (PNM, XPM, XV): spaces
// first; a number too long for the check counts as too large.
bool text_number(const std::string& s, size_t* at, int64_t* value, bool pnm_comments) {
  for (;;) {
    while (*at < s.size() && std::isspace(static_cast<unsigned char>(s[*at]))) ++*at;
    if (pnm_comments && *at < s.size() && s[*at] == '#') {
      while (*at < s.size() && s[*at] != '\n' && s[*at] != '\r') ++*at;
      continue;
    }
    break;
  }
  bool negative = false;
  // Only the non-PNM formats accept a sign; a leading "-" is kept so that the callers can reject
  // negatives.
  if (!pnm_comments && *at < s.size() && (s[*at] == '-' || s[*at] == '+')) negative = s[(*at)++] == '-';
  if (*at >= s.size() || !std::isdigit(static_cast<unsigned char>(s[*at]))) return false;
  int64_t v = 0;
  while (*at < s.size() && std::isdigit(static_cast<unsigned char>(s[*at]))) {
    // Digits stop adding once the value reaches 2^40, so a long digit run stays huge without
    // overflowing. For example, "00012" gives 12.
    if (v < (int64_t{1} << 40)) v = v * 10 + (s[*at] - '0');
    ++*at;
  }
  *value = negative ? -v : v;
  return true;
}

constexpr int64_t TEXT_HEADER_BYTES = 65536;

bool pnm_size(const HeaderReader& r, int64_t* w, int64_t* h) {
  std::string head = r.prefix(TEXT_HEADER_BYTES);
  // The numbers start after the two-character magic such as "P6"; "#" comments may sit between
  // them.
  size_t at = 2;
  return text_number(head, &at, w, true) && text_number(head, &at, h, true);
}

bool xpm_size(const HeaderReader& r, int64_t* w, int64_t* h) {
  std::string head = r.prefix(TEXT_HEADER_BYTES);
  size_t at = head.find('"', 9);
  if (at == std::string::npos) return false;
  ++at;
  return text_number(head, &at, w, false) && text_number(head, &at, h, false) && *w >= 0 && *h >= 0;
}

bool xv_size(const HeaderReader& r, int64_t* w, int64_t* h) {
  std::string head = r.prefix(TEXT_HEADER_BYTES);
  size_t at = head.find("#END_OF_COMMENTS");
  if (at == std::string::npos) return false;
  at = head.find('\n', at);
  if (at == std::string::npos) return false;
  // The size line follows the line that holds "#END_OF_COMMENTS".
  return text_number(head, &at, w, false) && text_number(head, &at, h, false) && *w >= 0 && *h >= 0;
}

bool webp_size(const HeaderReader& r, int64_t* w, int64_t* h) {
  uint8_t kind[4];
  if (!r.read(12, kind, 4)) return false;
  uint8_t b[10];
  if (std::memcmp(kind, "VP8X", 4) == 0) {
    // VP8X stores 24-bit sizes minus one; VP8L packs two 14-bit sizes minus one after its
    // signature byte; plain VP8 stores 14-bit sizes directly.
    if (!r.read(24, b, 6)) return false;
    *w = 1 + (b[0] | b[1] << 8 | b[2] << 16);
    *h = 1 + (b[3] | b[4] << 8 | b[5] << 16);
    return true;
  }
  if (std::memcmp(kind, "VP8L", 4) == 0) {
    if (!r.read(21, b, 4)) return false;
    uint32_t bits = b[0] | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    *w = 1 + (bits & 0x3FFF);
    *h = 1 + ((bits >> 14) & 0x3FFF);
    return true;
  }
  if (std::memcmp(kind, "VP8 ", 4) == 0) {
    if (!r.read(26, b, 4)) return false;
    *w = (b[0] | b[1] << 8) & 0x3FFF;
    *h = (b[2] | b[3] << 8) & 0x3FFF;
    return true;
  }
  return false;
}

// Two numbers side by side: 16-bit little-endian (TGA) or 32-bit big-endian (PNG).
bool two_numbers(const HeaderReader& r, int64_t offset, bool png, int64_t* w, int64_t* h) {
  uint32_t a = 0, b = 0;
  bool ok = png ? r.be32(offset, &a) && r.be32(offset + 4, &b) : r.le16(offset, &a) && r.le16(offset + 2, &b);
  *w = a;
  *h = b;
  return ok;
}

bool same_letters(const char* a, const char* b) {
  for (; *a != 0 && *b != 0; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
  // Case-insensitive equality; a prefix of the other string does not match.
  return *a == *b;
}

}  // namespace

bool picture_header_size(std::FILE* file, int64_t file_size, const char* extension, int64_t* width,
                         int64_t* height) {
  HeaderReader r{file, file_size};
  std::string head = r.prefix(32);
  Extent e;
  int64_t w = 0, h = 0;
  // TGA has no signature and is recognised only by its extension; the sizes are at offset 12.
  if (extension != nullptr && same_letters(extension, "TGA")) {
    e.add(two_numbers(r, 12, false, &w, &h), w, h);
  }
  // Icon and cursor header: two zero bytes, type 1 or 2, a zero byte, and a nonzero entry count.
  if (head.size() >= 6 && head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) && head[3] == 0 &&
      (head[4] != 0 || head[5] != 0))
    e.add(icon_size(r, &w, &h), w, h);
  // The signatures below are tested independently rather than as alternatives, so one file may
  // feed several readers into the same Extent.
  if (starts_with(head, "BM")) e.add(bitmap_header(r, 14, &w, &h), w, h);
  if (starts_with(head, "GIF87a") || starts_with(head, "GIF89a")) e.add(gif_size(r, &w, &h), w, h);
  if (head.size() >= 2 && static_cast<uint8_t>(head[0]) == 0xFF && static_cast<uint8_t>(head[1]) == 0xD8)
    e.add(jpeg_size(r, &w, &h), w, h);
  if (starts_with(head, "FORM") && (starts_with(head, "ILBM", 8) || starts_with(head, "PBM ", 8)))
    e.add(lbm_size(r, &w, &h), w, h);
  if (head.size() >= 3 && head[0] == 0x0A && head[2] == 1) e.add(pcx_size(r, &w, &h), w, h);
  if (starts_with(head, "\x89PNG")) {
    e.add(two_numbers(r, 16, true, &w, &h), w, h);
  }
  if (head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6' &&
      std::isspace(static_cast<unsigned char>(head[2])))
    e.add(pnm_size(r, &w, &h), w, h);
  if (head.compare(0, 4, std::string("II*\0", 4)) == 0 || head.compare(0, 4, std::string("MM\0*", 4)) == 0)
    e.add(tiff_size(r, &w, &h), w, h);
  if (starts_with(head, "gimp xcf ")) e.add(xcf_size(r, &w, &h), w, h);
  if (starts_with(head, "/* XPM */")) e.add(xpm_size(r, &w, &h), w, h);
  if (starts_with(head, "P7 332")) e.add(xv_size(r, &w, &h), w, h);
  if (starts_with(head, "RIFF") && starts_with(head, "WEBP", 8) && starts_with(head, "VP8", 12))
    e.add(webp_size(r, &w, &h), w, h);
  // The file position is left at the start for the decoder that runs next, whatever the result.
  std::rewind(file);
  // No matched format, or any failed reader, means the size cannot be known.
  if (!e.matched || !e.valid) return false;
  *width = e.width;
  *height = e.height;
  return true;
}

bool picture_size_allowed(int64_t width, int64_t height) {
  // The product is only computed after both sides are bounded, so it stays within int64_t.
  return width >= 1 && height >= 1 && width <= MAX_PICTURE_WIDTH && height <= MAX_PICTURE_HEIGHT &&
         width * height <= MAX_PICTURE_PIXELS;
}

}  // namespace basicrt::internal
