// Sound files whose headers the mixer cannot take (zero channels, rates it
// converts past its own tables, sizes beyond the file), built here as a few
// bytes each, opened every way: handle 0, never a crash. A named pipe is
// refused without waiting; a long ordinary WAV opens, with its length from
// the header; a file that would decode beyond the bound is refused before
// any of it is decoded.
#include <SDL/SDL.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "runtime/sound/music_stream.h"
#include "runtime/sound/sound_handles.h"
#include "tests/sound/sound_files.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/byte_fields.h"

using namespace basicrt::internal;

namespace {

struct WaveHeader {
  uint32_t channels = 2, rate = 22050, bits = 16;
  uint32_t present = 400;               // sample bytes in the file
  int64_t declared = -1;                // the data chunk's size, -1: what is present
  int64_t align = -1;                   // block align, -1: channels * bits / 8
};

Bytes wave(const WaveHeader& w) {
  uint32_t align = w.align >= 0 ? static_cast<uint32_t>(w.align) : w.channels * w.bits / 8;
  uint32_t declared = w.declared >= 0 ? static_cast<uint32_t>(w.declared) : w.present;
  Bytes data(w.present, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 37);
  return "RIFF" + le32(36 + w.present) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(w.channels) + le32(w.rate) +
         le32(w.rate * align) + le16(align) + le16(w.bits) + "data" + le32(declared) + data;
}

// An 80-bit extended value of a whole number.
Bytes extended(uint32_t v) {
  if (v == 0) return Bytes(10, '\0');
  int e = 31;
  while (!(v >> e)) --e;
  uint64_t mantissa = static_cast<uint64_t>(v) << (63 - e);
  return be16(16383 + e) + be32(static_cast<uint32_t>(mantissa >> 32)) + be32(static_cast<uint32_t>(mantissa));
}

Bytes aiff(uint32_t channels, uint32_t rate, uint32_t bits, uint32_t frames) {
  Bytes data(frames * channels * bits / 8, '\x11');
  Bytes body = "AIFF" + Bytes("COMM") + be32(18) + be16(channels) + be32(frames) + be16(bits) + extended(rate) +
               "SSND" + be32(8 + static_cast<uint32_t>(data.size())) + be32(0) + be32(0) + data;
  return "FORM" + be32(static_cast<uint32_t>(body.size())) + body;
}

// A voice file with one block of type 9 (rate, bits and channels given).
Bytes voc(uint32_t rate, uint32_t bits, uint32_t channels) {
  Bytes data(4000, '\x22');
  Bytes length = le32(12 + static_cast<uint32_t>(data.size())).substr(0, 3);
  return Bytes("Creative Voice File\x1a", 20) + le16(26) + le16(0x114) + le16(0x111F) + "\x09" +
         length + le32(rate) + static_cast<char>(bits) + static_cast<char>(channels) + le16(0) + Bytes(4, '\0') +
         data + Bytes(1, '\0');
}

class HostileSounds : public SoundTest {
 protected:
  static void SetUpTestSuite() {
    SoundTest::SetUpTestSuite();
    dir = temp_path("hostile-sounds");
    ASSERT_EQ(shell("mkdir -p '" + dir + "'"), 0);
  }
  static void TearDownTestSuite() { shell("rm -rf '" + dir + "'"); }

  static std::string write(const std::string& name, const Bytes& bytes) {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  uint32_t open(const std::string& path, const std::string& options) {
    return sound_open(text(path), text(options), true);
  }
  static std::string dir;
};
std::string HostileSounds::dir;

std::map<std::string, double> values(const std::string& output) {
  std::map<std::string, double> v;
  std::istringstream in(output);
  std::string name;
  double value;
  while (in >> name >> value) v[name] = value;
  return v;
}

}  // namespace

TEST_F(HostileSounds, HeadersTheMixerCannotTakeGiveHandleZero) {
  auto w = [](auto change) {
    WaveHeader h;
    change(h);
    return wave(h);
  };
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"no-channels.wav", w([](WaveHeader& h) { h.channels = 0; h.align = 4; })},
      {"rate-0.wav", w([](WaveHeader& h) { h.rate = 0; })},
      {"rate-1.wav", w([](WaveHeader& h) { h.rate = 1; })},
      {"mono-100.wav", w([](WaveHeader& h) { h.channels = 1; h.rate = 100; h.bits = 8; })},
      {"rate-100M.wav", w([](WaveHeader& h) { h.rate = 100000000; h.present = 40000; })},
      {"all-ones.wav", w([](WaveHeader& h) { h.declared = 0xFFFFFFFFu; })},
      {"beyond.wav", w([](WaveHeader& h) { h.declared = 100000; })},
      {"24-bit.wav", w([](WaveHeader& h) { h.bits = 24; h.present = 600; })},
      {"odd-align.wav", w([](WaveHeader& h) { h.align = 3; })},
      {"no-channels.aiff", aiff(0, 22050, 16, 100)},
      {"rate-0.aiff", aiff(2, 0, 16, 100)},
      {"rate-1.voc", voc(1, 8, 1)},
      {"no-channels.voc", voc(22050, 8, 0)},
  };
  for (const Case& c : cases) {
    std::string path = write(c.name, c.bytes);
    for (const char* options : {"SYNC", "", "LEN", "SYNC,LEN", "VOL,PAUSE"}) {
      uint32_t h = open(path, options);
      EXPECT_EQ(h, 0u) << c.name << " " << options;
      EXPECT_EQ(take_error(), 0u) << c.name << " " << options;
      // Had it opened, playing it is where the mixer would fail.
      if (h != 0) {
        sound_play(h);
        SDL_Delay(50);
        sound_close(h);
      }
    }
  }
  EXPECT_FALSE(stream_open);
  // The same kinds with sound headers open.
  EXPECT_GE(open(write("fine.wav", wave(WaveHeader{})), "SYNC"), 2u);
  EXPECT_GE(open(write("fine.aiff", aiff(1, 8000, 16, 800)), "SYNC"), 2u);
  EXPECT_GE(open(write("fine.voc", voc(11025, 8, 1)), "SYNC"), 2u);
  EXPECT_EQ(take_error(), 0u);
}

TEST_F(HostileSounds, ANamedPipeIsRefusedWithoutWaiting) {
  std::string pipe = dir + "/pipe.wav";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const char* options : {"SYNC", "", "LEN"}) {
    EXPECT_EQ(open(pipe, options), 0u) << options;
    EXPECT_EQ(take_error(), 0u);
  }
  sound_play_file(text(pipe), false, 1, false);
  EXPECT_EQ(take_error(), 0u);
  EXPECT_FALSE(stream_open);
}

TEST_F(HostileSounds, AFourMinuteCdQualityWavOpensWithItsLengthFromTheHeader) {
  std::string path = dir + "/four-minutes.wav";
  write_wav(path, 440, 240, 44100);  // 42 MB
  uint32_t h = open(path, "SYNC,LEN");
  ASSERT_GE(h, 2u);
  EXPECT_NEAR(sound_length(h), 240, 0.001);
  ASSERT_EQ(open(path, "LEN"), 1u);
  EXPECT_DOUBLE_EQ(sound_length(1), 240);
  EXPECT_EQ(take_error(), 0u);
  sound_close(h);
  sound_close(1);
  std::remove(path.c_str());
}

TEST(SoundFileBounds, AFileThatWouldDecodeBeyondTheBoundIsRefusedBeforeDecoding) {
  // 8 MB of 8-bit mono at 2 kHz: 350 MB once converted to the output, and
  // several hundred more on the way.
  std::string path = temp_path("slow-rate") + ".wav";
  WaveHeader big;
  big.channels = 1;
  big.rate = 2000;
  big.bits = 8;
  big.present = 8u << 20;
  std::ofstream(path, std::ios::binary) << wave(big);
  // Decoded whole it is refused; as the music stream it plays as it is read,
  // and its length comes from the header.
  struct Case {
    const char* options;
    double handle;
  } cases[] = {{"SYNC", 0}, {"SYNC,LEN", 0}, {"LEN", 1}};
  for (const Case& c : cases) {
    const char* options = c.options;
    ChildResult r = run_program("sound_probe", {"open", path, options}, {"SDL_AUDIODRIVER=dummy"}, 60);
    EXPECT_EQ(r.status, 0) << r.errors;
    std::map<std::string, double> v = values(r.output);
    EXPECT_EQ(v["handle"], c.handle) << options << r.output;
    EXPECT_LT(v["peak_kb"], 120 * 1024.0) << options << r.output;
  }
  std::remove(path.c_str());
}
