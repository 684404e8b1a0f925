#include "runtime/sound/sound_file_header.h"

#include <cmath>
#include <cstring>
#include <string>

#include "platform/media_file.h"

#include "runtime/sound/sound_output.h"

namespace basicrt::internal {

namespace {

struct Reader {
  std::FILE* file;
  int64_t size;

  bool read(int64_t offset, void* out, int64_t count) const {
    return platform_read_media_bytes(file, size, offset, out, count);
  }
  bool le(int64_t offset, int bytes, uint64_t* v) const {
    uint8_t b[8];
    if (!read(offset, b, bytes)) return false;
    *v = 0;
    for (int i = bytes - 1; i >= 0; --i) *v = *v << 8 | b[i];
    return true;
  }
  bool be(int64_t offset, int bytes, uint64_t* v) const {
    uint8_t b[8];
    if (!read(offset, b, bytes)) return false;
    *v = 0;
    for (int i = 0; i < bytes; ++i) *v = *v << 8 | b[i];
    return true;
  }
  bool tag(int64_t offset, const char* four) const {
    char b[4];
    return read(offset, b, 4) && std::memcmp(b, four, 4) == 0;
  }
};

bool format_safe(uint64_t rate, uint64_t channels, uint64_t bits) {
  return rate >= MIN_SOUND_FILE_RATE && rate <= MAX_SOUND_FILE_RATE && channels >= 1 &&
         channels <= MAX_SOUND_FILE_CHANNELS && (bits == 8 || bits == 16);
}

// How many times its input the mixer's conversion to the output format
// allocates: 8 to 16 bits doubles, mono to stereo doubles, each doubling of
// the rate on the way up doubles, and a last uneven step up doubles again.
int64_t conversion_factor(uint64_t rate, uint64_t channels, uint64_t bits) {
  int64_t factor = 1;
  if (bits == 8) factor *= 2;
  if (channels == 1) factor *= 2;
  uint64_t out = SAMPLE_RATE_HZ;
  if (rate / 100 != out / 100 && rate < out) {
    uint64_t low = rate;
    while (low * 2 / 100 <= out / 100) {
      factor *= 2;
      low *= 2;
    }
    if (low / 100 != out / 100) factor *= 2;
  }
  return factor;
}

// Fills in lengths and sizes from the frames of the file's own format.
void measure(SoundFileFacts* f, uint64_t frames, uint64_t rate, uint64_t channels, uint64_t bits) {
  f->seconds = static_cast<double>(frames) / static_cast<double>(rate);
  double out_frames = std::ceil(static_cast<double>(frames) * SAMPLE_RATE_HZ / static_cast<double>(rate));
  f->decoded_bytes = static_cast<int64_t>(out_frames) * 4;
  int64_t input = static_cast<int64_t>(frames * channels * (bits / 8));
  f->peak_bytes = input * (conversion_factor(rate, channels, bits) + 1);
}

// RIFF WAVE, walked as the mixer walks it: list and fact chunks, then the
// format chunk, then anything up to the data chunk; every chunk must lie
// inside the file. Only plain PCM is taken.
void wave_facts(const Reader& r, SoundFileFacts* f) {
  if (!r.tag(8, "WAVE")) return;
  int64_t at = 12;
  bool format_seen = false;
  uint64_t tag = 0, channels = 0, rate = 0, align = 0, bits = 0;
  for (int i = 0; i < 10000; ++i) {
    char id[4];
    uint64_t length = 0;
    if (!r.read(at, id, 4) || !r.le(at + 4, 4, &length)) return;
    if (static_cast<int64_t>(length) > r.size - (at + 8)) return;
    if (std::memcmp(id, "fmt ", 4) == 0 && !format_seen) {
      if (length < 16 || !r.le(at + 8, 2, &tag) || !r.le(at + 10, 2, &channels) || !r.le(at + 12, 4, &rate) ||
          !r.le(at + 20, 2, &align) || !r.le(at + 22, 2, &bits))
        return;
      if (tag != 1 || !format_safe(rate, channels, bits) || align != channels * bits / 8) return;
      format_seen = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      if (!format_seen) return;
      f->safe = true;
      measure(f, length / align, rate, channels, bits);
      return;
    } else if (!format_seen && std::memcmp(id, "LIST", 4) != 0 && std::memcmp(id, "fact", 4) != 0) {
      return;
    }
    at += 8 + static_cast<int64_t>(length);
  }
}

// The rate of an 80-bit extended value, 0 when it is not a whole number in
// range.
uint64_t extended_rate(const uint8_t* b) {
  if (b[0] & 0x80) return 0;
  int exponent = ((b[0] & 0x7F) << 8 | b[1]) - 16383;
  if (exponent < 0 || exponent > 31) return 0;
  uint64_t mantissa = 0;
  for (int i = 2; i < 10; ++i) mantissa = mantissa << 8 | b[i];
  return mantissa >> (63 - exponent);
}

// AIFF: the common chunk's format and the sound data chunk's extent.
void aiff_facts(const Reader& r, SoundFileFacts* f) {
  if (!r.tag(8, "AIFF")) return;
  int64_t at = 12;
  bool common = false;
  uint64_t channels = 0, frames = 0, bits = 0, rate = 0, data = 0;
  bool data_seen = false;
  for (int i = 0; i < 10000 && at + 8 <= r.size; ++i) {
    char id[4];
    uint64_t length = 0;
    if (!r.read(at, id, 4) || !r.be(at + 4, 4, &length)) return;
    if (static_cast<int64_t>(length) > r.size - (at + 8)) return;
    if (std::memcmp(id, "COMM", 4) == 0) {
      uint8_t extended[10];
      if (length < 18 || !r.be(at + 8, 2, &channels) || !r.be(at + 10, 4, &frames) || !r.be(at + 14, 2, &bits) ||
          !r.read(at + 16, extended, 10))
        return;
      rate = extended_rate(extended);
      common = true;
    } else if (std::memcmp(id, "SSND", 4) == 0) {
      uint64_t offset = 0;
      if (length < 8 || !r.be(at + 8, 4, &offset) || offset > length - 8) return;
      data = length - 8 - offset;
      data_seen = true;
    }
    at += 8 + static_cast<int64_t>(length) + static_cast<int64_t>(length & 1);
  }
  if (!common || !data_seen || !format_safe(rate, channels, bits)) return;
  if (frames * channels * (bits / 8) > data) return;
  f->safe = true;
  measure(f, frames, rate, channels, bits);
}

// Creative voice files: every block that sets a format is checked; the
// conversion follows the first.
void voc_facts(const Reader& r, SoundFileFacts* f) {
  uint64_t at = 0;
  if (!r.le(20, 2, &at)) return;
  uint64_t rate = 0, channels = 0, bits = 0, bytes = 0, frames = 0;
  uint64_t block_rate = 0, block_channels = 1, block_bits = 8;
  for (int i = 0; i < 100000; ++i) {
    uint64_t type = 0, length = 0;
    if (!r.le(static_cast<int64_t>(at), 1, &type)) return;
    if (type == 0) break;
    if (!r.le(static_cast<int64_t>(at) + 1, 3, &length)) return;
    int64_t body = static_cast<int64_t>(at) + 4;
    if (static_cast<int64_t>(length) > r.size - body) return;
    uint64_t a = 0, b = 0, c = 0;
    uint64_t sound = 0;  // bytes of samples in this block
    switch (type) {
      case 1:  // time constant, packing, samples
        if (length < 2 || !r.le(body, 1, &a) || !r.le(body + 1, 1, &b) || b != 0) return;
        block_rate = 1000000 / (256 - a);
        block_channels = 1;
        block_bits = 8;
        sound = length - 2;
        break;
      case 2:
        sound = length;
        break;
      case 3:  // silence: a period of samples
        if (length < 3 || !r.le(body, 2, &a)) return;
        sound = (a + 1) * block_channels * (block_bits / 8);
        break;
      case 8:  // extended: a 16-bit time constant and a channel mode
        if (length < 4 || !r.le(body, 2, &a) || !r.le(body + 3, 1, &c)) return;
        block_channels = c + 1;
        block_rate = 256000000 / (65536 - a) / block_channels;
        block_bits = 8;
        break;
      case 9:  // rate, bits and channels
        if (length < 12 || !r.le(body, 4, &a) || !r.le(body + 4, 1, &b) || !r.le(body + 5, 1, &c)) return;
        block_rate = a;
        block_bits = b;
        block_channels = c;
        sound = length - 12;
        break;
      default:
        break;
    }
    if (type == 1 || type == 8 || type == 9) {
      if (!format_safe(block_rate, block_channels, block_bits)) return;
      if (rate == 0) {
        rate = block_rate;
        channels = block_channels;
        bits = block_bits;
      }
    }
    if (sound != 0) {
      if (rate == 0) return;
      bytes += sound;
      frames += sound / (block_channels * (block_bits / 8));
    }
    at = static_cast<uint64_t>(body) + length;
  }
  if (rate == 0) return;
  f->safe = true;
  measure(f, frames, rate, channels, bits);
  f->peak_bytes = static_cast<int64_t>(bytes) * (conversion_factor(rate, channels, bits) + 1);
}

// Ogg Vorbis: the identification header in the first page; the length from
// the last page's granule position.
void ogg_facts(const Reader& r, SoundFileFacts* f) {
  uint64_t segments = 0;
  if (!r.le(26, 1, &segments)) return;
  int64_t packet = 27 + static_cast<int64_t>(segments);
  uint8_t id[7];
  uint64_t channels = 0, rate = 0;
  if (!r.read(packet, id, 7) || std::memcmp(id, "\x01vorbis", 7) != 0 || !r.le(packet + 11, 1, &channels) ||
      !r.le(packet + 12, 4, &rate))
    return;
  f->kind = SoundFileKind::OGG_VORBIS;
  f->safe = false;
  if (!format_safe(rate, channels, 16)) return;
  f->safe = true;
  int64_t tail = r.size < 65536 ? r.size : 65536;
  std::string bytes(static_cast<size_t>(tail), '\0');
  if (!r.read(r.size - tail, bytes.data(), tail)) return;
  size_t last = bytes.rfind("OggS");
  if (last == std::string::npos || last + 14 > bytes.size()) return;
  uint64_t granule = 0;
  for (int i = 13; i >= 6; --i) granule = granule << 8 | static_cast<uint8_t>(bytes[last + i]);
  if (granule == 0 || granule > (uint64_t{1} << 40)) return;
  measure(f, granule, rate, channels, 16);
}

// FLAC: the stream information block.
void flac_facts(const Reader& r, SoundFileFacts* f) {
  uint8_t b[8];
  uint64_t header = 0;
  if (!r.be(4, 1, &header) || (header & 0x7F) != 0 || !r.read(18, b, 8)) return;
  uint64_t rate = static_cast<uint64_t>(b[0]) << 12 | b[1] << 4 | b[2] >> 4;
  uint64_t channels = ((b[2] >> 1) & 7) + 1;
  uint64_t total = static_cast<uint64_t>(b[3] & 0xF) << 32 | static_cast<uint64_t>(b[4]) << 24 | b[5] << 16 |
                   b[6] << 8 | b[7];
  if (!format_safe(rate, channels, 16)) return;
  f->safe = true;
  if (total != 0) measure(f, total, rate, channels, 16);
}

}  // namespace

SoundFileFacts sound_file_facts(std::FILE* file, int64_t size) {
  Reader r{file, size};
  SoundFileFacts f{SoundFileKind::UNKNOWN, true, -1, -1, -1, size};
  char magic[20] = {};
  bool got = r.read(0, magic, size < 20 ? size : 20);
  if (got && (std::memcmp(magic, "RIFF", 4) == 0 || std::memcmp(magic, "WAVE", 4) == 0)) {
    f = {SoundFileKind::WAVE, false, -1, -1, -1, size};
    wave_facts(r, &f);
  } else if (got && std::memcmp(magic, "FORM", 4) == 0) {
    f = {SoundFileKind::AIFF, false, -1, -1, -1, size};
    aiff_facts(r, &f);
  } else if (got && std::memcmp(magic, "Creative Voice File\x1a", 20) == 0) {
    f = {SoundFileKind::VOC, false, -1, -1, -1, size};
    voc_facts(r, &f);
  } else if (got && std::memcmp(magic, "OggS", 4) == 0) {
    // Another codec in an Ogg file is left to the decoders, which refuse it.
    ogg_facts(r, &f);
  } else if (got && std::memcmp(magic, "fLaC", 4) == 0) {
    f = {SoundFileKind::FLAC, false, -1, -1, -1, size};
    flac_facts(r, &f);
  }
  std::rewind(file);
  return f;
}

}  // namespace basicrt::internal
