/*
 * Carries out the program's sound statements on handles: handle 1 routes to the music stream's
 * shared stream_ state, other handles to slots found through slot_for_handle. Most operations
 * first call begin, then take the recursive sound_table_lock, then call the stream_ or slot_
 * helpers. Opening parses the options, screens the file by its header, and then either decodes it
 * whole into a chunk for a slot (SYNC) or installs it as the music stream. Closing only marks a
 * sound; sound_collect releases marked sounds once they have stopped. sound_play_file and
 * sound_play_copy chain open or copy, volume, play and close.
 */
#include "runtime/sound/sound_handles.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/media_file.h"
#include "platform/module_path.h"
#include "runtime/core/errors.h"
#include "runtime/sound/music_stream.h"
#include "runtime/sound/sound_file_header.h"
#include "runtime/sound/sound_output.h"
#include "runtime/sound/sound_slots.h"

namespace basicrt::internal {

namespace {
using Guard = std::lock_guard<std::recursive_mutex>;
// Operations compare a handle with this value to choose the music stream rather than a slot;
// open_stream returns it.
constexpr uint32_t STREAM_HANDLE = 1;

// Every operation opens the output first; all but the queries then do
// nothing while an error is pending.
bool begin(bool query = false) {
  // The output is opened before the pending-error test, so even a call refused by a pending error
  // has opened it.
  sound_init();
  return query || !error_pending();
}

// Returning false lets callers write return fail(): in functions that return uint32_t or double
// the result becomes 0.
bool fail() {
  raise_error(5);
  return false;
}

// The slot of a handle that is open (not closed), or null after error 5.
SoundSlot* open_slot(uint32_t handle) {
  SoundSlot* slot = slot_for_handle(handle);
  // The test is repeated on the next line so that the error is raised once and null is returned in
  // both failing cases.
  if (slot == nullptr || slot->closed) fail();
  return slot != nullptr && !slot->closed ? slot : nullptr;
}

bool stream_usable() { return stream_open && !stream_closed ? true : fail(); }

// The music stream is open and opened with the capability; false after error 5.
bool stream_can(uint32_t capability) { return stream_usable() && ((stream_caps & capability) != 0 ? true : fail()); }

// The open slot of a handle, opened with the capability; null after error 5.
SoundSlot* slot_that_can(uint32_t handle, uint32_t capability) {
  SoundSlot* slot = open_slot(handle);
  if (slot == nullptr) return nullptr;
  // The comma operator raises error 5 and then yields null.
  return (slot->caps & capability) != 0 ? slot : (fail(), nullptr);
}

bool in_unit_range(double v) { return v >= 0 && v <= 1; }

int mixer_level(double volume) {
  // Scaling by 129 lets a full volume reach the cap: 1.0 gives 129, cut to MIX_MAX_VOLUME, while
  // 0.5 gives trunc(64.5) = 64.
  int level = static_cast<int>(std::trunc(volume * 129));
  return level > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : level;
}

// Options: each item once, from the known set. Returns false after error 5.
bool parse_options(BasicString* options, bool given, uint8_t* caps, bool* sync) {
  *caps = 0;
  *sync = false;
  // An absent or null option string asks for nothing, so caps stay 0 and sync stays false.
  if (!given || options == nullptr) return true;
  std::string text(reinterpret_cast<const char*>(options->data), static_cast<size_t>(options->length));
  // An empty option string asks for nothing (play-file passes one).
  if (text.find_first_not_of(' ') == std::string::npos) return true;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    // On the last item, comma is npos and substr runs to the end: "sync, vol" yields "sync" and
    // then " vol".
    std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    size_t first = item.find_first_not_of(' ');
    size_t last = item.find_last_not_of(' ');
    // An item of spaces becomes "", which matches no option, so "VOL,,LEN" or a trailing comma
    // raises error 5.
    item = first == std::string::npos ? "" : item.substr(first, last - first + 1);
    for (char& c : item) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    uint8_t bit = 0;
    if (item == "SYNC") {
      // Naming SYNC twice is error 5.
      if (*sync) return fail();
      *sync = true;
    } else {
      if (item == "VOL") bit = CAP_VOL;
      else if (item == "PAUSE") bit = CAP_PAUSE;
      else if (item == "LEN") bit = CAP_LEN;
      else if (item == "SETPOS") bit = CAP_SETPOS;
      else return fail();
      // Items are compared after upper-casing, so "VOL,vol" counts as a repeat and fails.
      if (*caps & bit) return fail();
      *caps |= bit;
    }
    // Reaching the end with every item accepted is the only way to return true from the loop.
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

std::string native_name(BasicString* file) {
  std::string name(reinterpret_cast<const char*>(file->data), static_cast<size_t>(file->length));
  // Cutting at the length of c_str drops a zero byte and everything after it: "A.WAV\0X" becomes
  // "A.WAV".
  name.resize(std::string(name.c_str()).size());  // the name ends at a zero byte
  return platform_native_path(name.data(), name.size());
}

// The music type that the name's extension gives, as the mixer reads a name:
// none leaves it to the file's first bytes.
Mix_MusicType music_type_of(const std::string& path) {
  // The last dot anywhere in the path counts, so "music.old/SONG" gives the extension "OLD/SONG",
  // which matches nothing.
  size_t dot = path.rfind('.');
  if (dot == std::string::npos) return MUS_NONE;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (ext == "WAV") return MUS_WAV;
  if (ext == "MID" || ext == "MIDI" || ext == "KAR") return MUS_MID;
  if (ext == "OGG") return MUS_OGG;
  if (ext == "FLAC") return MUS_FLAC;
  if (ext == "MPG" || ext == "MPEG" || ext == "MP3" || ext == "MAD") return MUS_MP3;
  return MUS_NONE;
}

// A sound file opened for the mixer, with what its header says. Null when
// it is not a regular file, cannot be opened, or its header holds what the
// mixer cannot take.
std::FILE* open_sound_file(const std::string& path, SoundFileFacts* facts) {
  int64_t size = 0;
  std::FILE* file = platform_open_media_file(path, &size);
  if (file == nullptr) return nullptr;
  *facts = sound_file_facts(file, size);
  // A header the mixer cannot take closes the file here, so callers only see null.
  if (!facts->safe) {
    std::fclose(file);
    return nullptr;
  }
  facts->file_bytes = size;
  return file;
}

// Decodes a whole file into a chunk, within the bounds on the decoded size
// and on what decoding holds at its peak, both known from the header before
// anything is decoded. Runs without the table lock: decoding may take a while.
Mix_Chunk* load_chunk(const std::string& path) {
  SoundFileFacts facts{};
  std::FILE* file = open_sound_file(path, &facts);
  if (file == nullptr) return nullptr;
  // Kinds whose header does not give the decoded size are bounded by the
  // file's size instead.
  bool too_large = facts.decoded_bytes < 0 ? facts.file_bytes > MAX_SOUND_FILE_BYTES
                                           : facts.decoded_bytes > MAX_DECODED_SOUND_BYTES ||
                                                 facts.peak_bytes > MAX_DECODING_PEAK_BYTES;
  // An UNKNOWN kind is never decoded into memory, whatever its size. For the rest, a decoded size
  // of 200 MiB exceeds the 192 MiB bound and is refused.
  if (facts.kind == SoundFileKind::UNKNOWN || too_large) {
    std::fclose(file);
    return nullptr;
  }
  // With autoclose set, the RWops owns the file from here on; only its own failure leaves the file
  // for this code to close.
  SDL_RWops* rw = SDL_RWFromFP(file, 1);
  if (rw == nullptr) {
    std::fclose(file);
    return nullptr;
  }
  // The final 1 hands the RWops to the loader to free.
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  // The header only estimated the size, so the real decoded length is checked again against the
  // same bound.
  if (chunk != nullptr && chunk->alen > MAX_DECODED_SOUND_BYTES) {
    Mix_FreeChunk(chunk);
    return nullptr;
  }
  return chunk;
}

uint32_t open_sync(const std::string& path, uint8_t caps) {
  // SETPOS is not offered on slots; such an open gives handle 0 without raising an error.
  if (caps & CAP_SETPOS) return 0;
  Mix_Chunk* chunk = load_chunk(path);
  if (chunk == nullptr) return 0;
  // The lock is taken only after decoding, which ran without it.
  Guard guard(sound_table_lock);
  SoundSlot* slot = slot_take(chunk, static_cast<uint8_t>(CAP_SLOT | caps));
  // When no slot can be taken, the decoded chunk would have no owner, so it is freed here.
  if (slot == nullptr) {
    Mix_FreeChunk(chunk);
    return 0;
  }
  return slot->handle;
}

uint32_t open_stream(const std::string& path, uint8_t caps) {
  {
    Guard guard(sound_table_lock);
    // Only a stream that is open and not yet closed blocks a new one; a closed stream is released
    // to make room.
    if (stream_open && !stream_closed) return fail();
    if (stream_open) stream_free();
  }
  SoundFileFacts facts{};
  std::FILE* file = open_sound_file(path, &facts);
  if (file == nullptr) return 0;
  double length = -1;
  if (caps & CAP_LEN) {
    // The header's length where it gives one; other kinds are measured by
    // decoding them whole.
    length = facts.seconds;
    // A header with no length leaves seconds at -1.
    if (length < 0) {
      Mix_Chunk* chunk = load_chunk(path);
      if (chunk == nullptr) {
        // The chunk was decoded from its own opening of the path, so this file is still open and
        // must be closed here.
        std::fclose(file);
        return 0;
      }
      // Trace: 88200 bytes / 22050 / 2 / 2 = 1.0 second.
      length = chunk->alen / 22050.0 / 2 / 2;
      Mix_FreeChunk(chunk);
    }
  }
  SDL_RWops* rw = SDL_RWFromFP(file, 1);
  if (rw == nullptr) {
    std::fclose(file);
    return 0;
  }
  // The music reads its file as it plays and closes it when freed.
  Mix_Music* music = Mix_LoadMUSType_RW(rw, music_type_of(path), 1);
  if (music == nullptr) return 0;
  Guard guard(sound_table_lock);
  // The lock was dropped while loading, so another open may have installed a stream in the
  // meantime; it is released before this one is installed.
  if (stream_open) stream_free();
  stream_install(music, caps, length);
  // Whether the stream can seek is known only after it is installed; a SETPOS request on an
  // unseekable stream is undone and gives 0 without an error.
  if ((caps & CAP_SETPOS) && !stream_seekable) {
    stream_free();
    return 0;
  }
  return STREAM_HANDLE;
}

void play(uint32_t handle, bool loop) {
  if (!begin() || handle == 0) return;
  Guard guard(sound_table_lock);
  if (handle == STREAM_HANDLE) {
    if (!stream_usable()) return;
    if (loop) {
      // Looping first stops the sound, so a refused loop still leaves it stopped.
      stream_stop();
      if (stream_limit != 0) {
        fail();
        return;
      }
    }
    stream_play(loop);
    return;
  }
  SoundSlot* slot = open_slot(handle);
  if (slot == nullptr) return;
  if (loop) {
    slot_stop(slot);
    if (slot->limit_ms != 0) {
      fail();
      return;
    }
  }
  slot_play(slot, loop);
}

// Seconds as whole milliseconds in 32 bits, or -1 when out of range.
int64_t checked_ms(double seconds) {
  // The negated form also rejects NaN; the bound is the largest 32-bit millisecond count, so
  // 2147483.648 seconds is refused.
  if (!(seconds >= 0 && seconds * 1000 <= 2147483647.0)) return -1;
  return static_cast<int64_t>(std::trunc(seconds * 1000));
}
}  // namespace

uint32_t sound_open(BasicString* file, BasicString* options, bool options_given) {
  if (!begin()) return 0;
  uint8_t caps = 0;
  bool sync = false;
  // Options are checked before the output, so bad options raise error 5 even when no output could
  // be opened.
  if (!parse_options(options, options_given, &caps, &sync)) return 0;
  // With no output, or with no file name, the result is 0 without an error.
  if (!sound_output_open() || file == nullptr) return 0;
  std::string path = native_name(file);
  return sync ? open_sync(path, caps) : open_stream(path, caps);
}

uint32_t sound_copy(uint32_t handle) {
  if (!begin() || handle == 0) return 0;
  Guard guard(sound_table_lock);
  SoundSlot* slot = open_slot(handle);
  if (slot == nullptr) return 0;
  // The copy is taken with the same chunk pointer and capabilities as the original.
  SoundSlot* copy = slot_take(slot->chunk, slot->caps);
  if (copy == nullptr) return 0;
  if (slot->score != nullptr) {
    // A synthesised sound: the copy renders the same score on its own.
    copy->cursor = static_cast<ScoreCursor*>(std::calloc(1, sizeof(ScoreCursor)));
    if (copy->cursor == nullptr) {
      slot_release(copy);
      return 0;
    }
    copy->score = slot->score;
  }
  return copy->handle;
}

void sound_close(uint32_t handle) {
  if (!begin() || handle == 0) return;
  Guard guard(sound_table_lock);
  if (handle == STREAM_HANDLE) {
    if (!stream_usable()) return;
    // Marking as closed does not stop a sound that is playing once; collection releases it after
    // it ends.
    stream_closed = 1;
    // A looping or paused sound would never end by itself.
    if (stream_looping || stream_paused) stream_stop();
  } else {
    SoundSlot* slot = open_slot(handle);
    if (slot == nullptr) return;
    slot->closed = 1;
    if (slot->looping || slot->paused) slot_stop(slot);
  }
  sound_collect();
}

void sound_play(uint32_t handle) { play(handle, false); }
void sound_loop(uint32_t handle) {
  if (handle == STREAM_HANDLE) {
    // A pending start position does not apply to a loop.
    Guard guard(sound_table_lock);
    // The stream's start position is cleared only while the stream is usable; play then checks
    // usability again.
    if (stream_open && !stream_closed) stream_start_position = 0;
  }
  play(handle, true);
}

void sound_stop(uint32_t handle) {
  if (!begin() || handle == 0) return;
  Guard guard(sound_table_lock);
  if (handle == STREAM_HANDLE) {
    if (stream_usable()) stream_stop();
    return;
  }
  if (SoundSlot* slot = open_slot(handle)) slot_stop(slot);
}

void sound_pause(uint32_t handle) {
  if (!begin() || handle == 0) return;
  Guard guard(sound_table_lock);
  if (handle == STREAM_HANDLE) {
    if (stream_can(CAP_PAUSE)) stream_pause();
    return;
  }
  SoundSlot* slot = slot_that_can(handle, CAP_PAUSE);
  // Pausing twice does nothing, and neither does pausing a sound that has already ended (checked
  // after the refresh).
  if (slot == nullptr || slot->paused) return;
  slot_refresh(slot);
  if (!slot->playing) return;
  Mix_Pause(slot_channel(slot));
  // The pause tick freezes sound_position at the moment of pausing.
  slot->pause_ticks = SDL_GetTicks();
  slot->paused = 1;
}

int32_t sound_is_playing(uint32_t handle) {
  // Queries pass begin even with an error pending, and slot_for_handle finds closed slots too, so
  // closed sounds still answer.
  if (!begin(true) || handle == 0) return 0;
  Guard guard(sound_table_lock);
  if (handle == STREAM_HANDLE) {
    if (!stream_open) return 0;
    stream_refresh();
    return stream_playing && !stream_paused ? -1 : 0;
  }
  SoundSlot* slot = slot_for_handle(handle);
  if (slot == nullptr) return 0;
  slot_refresh(slot);
  return slot->playing && !slot->paused ? -1 : 0;
}

int32_t sound_is_paused(uint32_t handle) {
  if (!begin(true) || handle == 0) return 0;
  Guard guard(sound_table_lock);
  // stream_can raises error 5 when the capability is missing, so the flag is read only for a
  // capable stream.
  if (handle == STREAM_HANDLE) return stream_can(CAP_PAUSE) && stream_paused ? -1 : 0;
  SoundSlot* slot = slot_that_can(handle, CAP_PAUSE);
  return slot != nullptr && slot->paused ? -1 : 0;
}

void sound_volume(uint32_t handle, double volume) {
  if (!begin()) return;
  if (!in_unit_range(volume)) {
    fail();
    return;
  }
  if (handle == 0) return;
  Guard guard(sound_table_lock);
  int level = mixer_level(volume);
  if (handle == STREAM_HANDLE) {
    if (!stream_can(CAP_VOL)) return;
    Mix_VolumeMusic(static_cast<int>(std::trunc(level * stream_distance_factor)));
    // The volume is kept so that sound_balance can recompute the level when the distance changes.
    stream_volume = static_cast<float>(volume);
    return;
  }
  SoundSlot* slot = slot_that_can(handle, CAP_VOL);
  if (slot == nullptr) return;
  Mix_Volume(slot_channel(slot), static_cast<int>(std::trunc(level * slot->volume_factor)));
  slot->volume = static_cast<float>(volume);
}

void sound_balance(uint32_t handle, double x, double y, double z) {
  if (!begin() || handle == 0) return;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
    fail();
    return;
  }
  Guard guard(sound_table_lock);
  if (handle == STREAM_HANDLE) {
    if (!stream_can(CAP_VOL)) return;
    double distance = std::sqrt(x * x + y * y + z * z);
    // Distances under 1 count as 0 and are capped at 1000: (3,4,0) gives 5, a factor of 0.995, and
    // at full volume trunc(128 × 0.995) = 127.
    if (distance < 1) distance = 0;
    if (distance > 1000) distance = 1000;
    stream_distance_factor = static_cast<float>((1000 - distance) / 1000);
    Mix_VolumeMusic(static_cast<int>(std::trunc(mixer_level(stream_volume) * stream_distance_factor)));
    return;
  }
  SoundSlot* slot = slot_that_can(handle, CAP_VOL);
  if (slot == nullptr) return;
  // A position with x and z both zero is moved to z = 1 before the balance is applied.
  if (x == 0 && z == 0) z = 1;
  slot->pos_x = static_cast<float>(x);
  slot->pos_y = static_cast<float>(y);
  slot->pos_z = static_cast<float>(z);
  slot_apply_balance(slot);
}

double sound_length(uint32_t handle) {
  if (!begin(true) || handle == 0) return 0;
  Guard guard(sound_table_lock);
  if (handle == STREAM_HANDLE) {
    // A length exists only for a stream opened with LEN whose length was found; anything else
    // raises error 5 and returns 0.
    if (stream_open && !stream_closed && (stream_caps & CAP_LEN) && stream_length >= 0) return stream_length;
    return fail();
  }
  SoundSlot* slot = slot_for_handle(handle);
  if (slot != nullptr && !slot->closed && (slot->caps & CAP_LEN)) return slot->length_seconds;
  return fail();
}

double sound_position(uint32_t handle) {
  if (!begin(true) || handle == 0) return 0;
  Guard guard(sound_table_lock);
  if (handle == STREAM_HANDLE) return stream_open ? stream_position() : 0;
  SoundSlot* slot = slot_for_handle(handle);
  if (slot == nullptr) return 0;
  slot_refresh(slot);
  if (!slot->playing) return 0;
  uint32_t end = slot->paused ? slot->pause_ticks : SDL_GetTicks();
  // Unsigned subtraction stays correct across a wrap of the tick counter; a start at 2000 and a
  // pause at 5000 give 3.0 seconds.
  return (end - slot->start_ticks) / 1000.0;
}

void sound_set_position(uint32_t handle, double seconds) {
  if (!begin() || handle == 0) return;
  int64_t ms = checked_ms(seconds);
  Guard guard(sound_table_lock);
  // Positions can be set only on a seekable, non-looping stream opened with SETPOS, with a time in
  // range.
  if (ms < 0 || handle != STREAM_HANDLE || !stream_open || stream_closed || !stream_seekable ||
      !(stream_caps & CAP_SETPOS) || stream_looping) {
    fail();
    return;
  }
  stream_refresh();
  if (!stream_playing) {
    // A stream that is not playing keeps the position for its next start.
    stream_start_position = seconds;
    return;
  }
  Mix_RewindMusic();
  Mix_SetMusicPosition(seconds);
  // The start is back-dated so that elapsed time equals the new position; adding 0.5 rounds, so
  // 2.0004 s gives 2000 ms.
  stream_start_ticks = SDL_GetTicks() - static_cast<uint32_t>(std::trunc(seconds * 1000 + 0.5));
  // While paused, the pause tick is reset to now, so the paused position reads as the new one.
  if (stream_paused) stream_pause_ticks = SDL_GetTicks();
}

void sound_limit(uint32_t handle, double seconds) {
  if (!begin() || handle == 0) return;
  int64_t ms = checked_ms(seconds);
  if (ms < 0) {
    fail();
    return;
  }
  Guard guard(sound_table_lock);
  if (handle == STREAM_HANDLE) {
    // The stream keeps its limit in seconds, while a slot keeps milliseconds.
    if (stream_usable()) stream_limit = seconds;
    return;
  }
  if (SoundSlot* slot = open_slot(handle)) slot->limit_ms = static_cast<uint32_t>(ms);
}

void sound_play_file(BasicString* file, bool sync, double volume, bool volume_given) {
  if (!begin()) return;
  if (volume_given && !in_unit_range(volume)) {
    fail();
    return;
  }
  // A volume of exactly 1 needs no VOL option.
  bool with_volume = volume_given && volume != 1;
  // Without SYNC or a volume the options are empty, which parse_options accepts as asking for
  // nothing.
  std::string options = sync ? (with_volume ? "SYNC,VOL" : "SYNC") : (with_volume ? "VOL" : "");
  uint32_t mark = temp_count;
  BasicString* option_text = string_from_literal(options.data(), static_cast<int32_t>(options.size()));
  uint32_t handle = sound_open(file, option_text, true);
  // The temporary option string is freed right after the open, whatever the result.
  free_temporaries(mark, 0);
  if (handle == 0) return;
  if (with_volume) sound_volume(handle, volume);
  sound_play(handle);
  // Closing right after playing lets collection release the sound once it ends.
  sound_close(handle);
}

void sound_play_copy(uint32_t handle, double volume, bool volume_given) {
  if (!begin()) return;
  uint32_t copy = sound_copy(handle);
  if (copy == 0) return;
  if (volume_given) {
    sound_volume(copy, volume);
    // A volume out of range raises error 5 in sound_volume, and the copy is then left unplayed.
    if (!error_pending()) sound_play(copy);
  } else {
    sound_play(copy);
  }
  // Closing works even after the volume's error, so the copy is not lost.
  Guard guard(sound_table_lock);
  // slot_for_handle is used because open_slot would raise error 5 again.
  if (SoundSlot* slot = slot_for_handle(copy)) {
    slot->closed = 1;
    slots_collect();
  }
}

void sound_collect() {
  Guard guard(sound_table_lock);
  stream_collect();
  slots_collect();
}

void stream_timed_stop_check() {
  // Without an output there is no stream to stop, so nothing is checked.
  if (!sound_output_open()) return;
  Guard guard(sound_table_lock);
  // Runs only while a timed stop is armed; once the position reaches the limit the stream stops
  // and the flag is cleared.
  if (stream_timed_stop && stream_open && stream_playing && stream_position() >= stream_limit) {
    stream_stop();
    stream_timed_stop = 0;
  }
}

}  // namespace basicrt::internal
