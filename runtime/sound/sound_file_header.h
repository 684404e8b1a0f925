// What a sound file's header says, read before the mixer sees the file. The
// mixer's format conversion overruns its own tables for rates far from the
// output's (and for zero channels), and its stream reader trusts the data
// size: headers that would lead there are refused here.
#pragma once
#include <cstdint>
#include <cstdio>

namespace basicrt::internal {

// Rates and channel counts the mixer converts safely.
constexpr uint32_t MIN_SOUND_FILE_RATE = 1000;
constexpr uint32_t MAX_SOUND_FILE_RATE = 384000;
constexpr uint32_t MAX_SOUND_FILE_CHANNELS = 8;

enum class SoundFileKind { UNKNOWN, WAVE, AIFF, VOC, OGG_VORBIS, FLAC };

struct SoundFileFacts {
  SoundFileKind kind;
  bool safe;              // the header holds nothing that the mixer cannot take
  double seconds;         // the length, -1 when the header does not tell it
  int64_t decoded_bytes;  // at the output format once decoded whole, -1 unknown
  int64_t peak_bytes;     // the most that converting it whole holds at once, -1 unknown
  int64_t file_bytes;     // the file's own size
};

// Reads the header of an open file of `size` bytes and rewinds it. A file of
// a kind not listed is not examined further (safe, lengths unknown): only
// the music stream reads such files, through decoders that produce the
// output's rate themselves or take rates from fixed tables.
SoundFileFacts sound_file_facts(std::FILE* file, int64_t size);

}  // namespace basicrt::internal
