// Sound files and handles in-process: opening, capabilities, errors,
// copies sharing a chunk, closing, the music stream and its timed stop.
#include <SDL/SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

#include "runtime/sound/music_stream.h"
#include "runtime/sound/sound_handles.h"
#include "tests/sound/sound_files.h"
#include "tests/sound/sound_fixture.h"

using namespace basicrt::internal;

namespace {
// Fixture for sound handles: its suite setup writes the sound files once into one shared
// directory, and open() resolves every name against that directory.
class HandleTest : public SoundTest {
 protected:
  static void SetUpTestSuite() {
    // The base setup must run first, because it selects the dummy driver and initialises sound
    // before any file is opened.
    SoundTest::SetUpTestSuite();
    dir = temp_path("sounds");
    ASSERT_EQ(shell("mkdir -p '" + dir + "'"), 0);
    write_wav(dir + "/tone.wav", 440, 0.5);
    write_ogg(dir + "/tone.ogg", 660, 1.0);
    write_ogg(dir + "/other.ogg", 880, 1.0);
    std::ofstream(dir + "/empty.wav").close();
    std::ofstream(dir + "/text.wav") << "not a sound at all\n";
    // The broken files are cut from the real WAV. 30 bytes ends inside the 44-byte header. 1000
    // bytes keeps the header and (1000 - 44) / 4 = 239 stereo frames, about 0.011 s at 22050 Hz.
    std::string wav = read_file(dir + "/tone.wav");
    std::ofstream(dir + "/truncated.wav", std::ios::binary) << wav.substr(0, 30);
    std::ofstream(dir + "/short.wav", std::ios::binary) << wav.substr(0, 1000);
  }
  static void TearDownTestSuite() { shell("rm -rf '" + dir + "'"); }

  uint32_t open(const std::string& name, const std::string& options) {
    return sound_open(text(dir + "/" + name), text(options), true);
  }
  static std::string dir;
};
std::string HandleTest::dir;
}  // namespace

TEST_F(HandleTest, OptionsAreCheckedAndTheRightKindOpens) {
  // Spaces around items and lowercase words are accepted. Slot handles are at least 2, since
  // handle 1 is the music stream and 0 means failure.
  uint32_t h = open("tone.wav", " sync , vol ");
  EXPECT_EQ(take_error(), 0u);
  EXPECT_GE(h, 2u);
  EXPECT_EQ(slot_for_handle(h)->caps, CAP_SLOT | CAP_VOL);
  // A repeated option is refused even when its case differs, as are unknown words, empty items and
  // separators other than a comma.
  for (const char* bad : {"SYNC,SYNC", "LOUD", "SYNC,,VOL", "VOL,vol", "SYNC;VOL"}) {
    EXPECT_EQ(open("tone.wav", bad), 0u) << bad;
    EXPECT_EQ(take_error(), 5u) << bad;
  }
  // SETPOS applies to the music stream only: a slot cannot have it.
  EXPECT_EQ(open("tone.wav", "SYNC,SETPOS"), 0u);
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(open("tone.ogg", "SETPOS,LEN"), 1u);
  EXPECT_EQ(take_error(), 0u);
  EXPECT_NEAR(sound_length(1), 1.0, 0.01);
  // Path separators of the program's form work too.
  std::string backslashed = dir + "\\tone.wav";
  EXPECT_GE(sound_open(text(backslashed), text("SYNC"), true), 2u);
}

TEST_F(HandleTest, FilesThatAreNotSoundGiveHandleZero) {
  // An empty name, a missing file or a file with no usable sound each give handle 0 and no error.
  // None of them may leave a music stream open.
  for (const char* name : {"missing.wav", "empty.wav", "text.wav", "truncated.wav", ""}) {
    for (const char* options : {"SYNC", "", "LEN"}) {
      EXPECT_EQ(open(name, options), 0u) << name << " " << options;
      EXPECT_EQ(take_error(), 0u) << name << " " << options;
    }
  }
  EXPECT_FALSE(stream_open);
  // A file cut short in its samples plays what it has.
  uint32_t h = open("short.wav", "SYNC,LEN");
  EXPECT_EQ(take_error(), 0u);
  // The guard skips the length check if this open gave handle 0, since there is then no handle to
  // ask.
  if (h != 0) {
    EXPECT_LT(sound_length(h), 0.02);
  }
}

TEST_F(HandleTest, UnknownClosedAndWrongCapabilityHandlesAreErrorFive) {
  uint32_t plain = open("tone.wav", "SYNC");
  // This handle had every capability before it was closed, so its errors below come from being
  // closed, not from a missing capability.
  uint32_t closed = open("tone.wav", "SYNC,VOL,PAUSE,LEN");
  sound_close(closed);
  ASSERT_EQ(take_error(), 0u);
  struct Case {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"play unknown", [] { sound_play(12345); }},
      {"close unknown", [] { sound_close(12345); }},
      {"stop music never opened", [] { sound_stop(1); }},
      {"play closed", [&] { sound_play(closed); }},
      {"close twice", [&] { sound_close(closed); }},
      {"copy closed", [&] { sound_copy(closed); }},
      {"length closed", [&] { sound_length(closed); }},
      {"volume closed", [&] { sound_volume(closed, 0.5); }},
      {"length without LEN", [&] { sound_length(plain); }},
      {"pause without PAUSE", [&] { sound_pause(plain); }},
      {"is_paused without PAUSE", [&] { sound_is_paused(plain); }},
      {"volume without VOL", [&] { sound_volume(plain, 0.5); }},
      {"balance without VOL", [&] { sound_balance(plain, 1, 0, 0); }},
      {"volume above 1", [&] { sound_volume(plain, 1.5); }},
      {"volume below 0", [&] { sound_volume(plain, -0.1); }},
      {"volume NaN", [&] { sound_volume(plain, NAN); }},
      {"limit negative", [&] { sound_limit(plain, -1); }},
      {"limit NaN", [&] { sound_limit(plain, NAN); }},
      {"limit huge", [&] { sound_limit(plain, 1e10); }},
      {"set position of a slot", [&] { sound_set_position(plain, 0.1); }},
      {"set position negative", [&] { sound_set_position(1, -1); }},
      {"play file volume", [&] { sound_play_file(text(dir + "/tone.wav"), true, 2, true); }},
  };
  // take_error also clears the error number, so each case starts from zero and must set error 5 by
  // itself.
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(take_error(), 5u) << c.what;
  }
  // Handle 0 is ignored everywhere.
  sound_play(0);
  sound_close(0);
  sound_volume(0, 0.5);
  EXPECT_EQ(sound_is_playing(0), 0);
  EXPECT_EQ(sound_length(0), 0);
  EXPECT_EQ(take_error(), 0u);
  // A loop with a limit is refused.
  sound_limit(plain, 0.25);
  sound_loop(plain);
  EXPECT_EQ(take_error(), 5u);
  EXPECT_EQ(sound_is_playing(plain), 0);
}

TEST_F(HandleTest, CopiesShareTheChunkUntilTheLastIsReleased) {
  uint32_t h = open("tone.wav", "SYNC,LEN");
  uint32_t copy = sound_copy(h);
  ASSERT_GE(copy, 2u);
  ASSERT_NE(copy, h);
  Mix_Chunk* chunk = slot_for_handle(h)->chunk;
  EXPECT_EQ(slot_for_handle(copy)->chunk, chunk);
  sound_play(copy);
  // A sound that is playing reports -1, not 1.
  EXPECT_EQ(sound_is_playing(copy), -1);
  // The original goes at once (it does not play); the copy plays on over
  // the same samples.
  sound_close(h);
  EXPECT_EQ(slot_for_handle(h), nullptr);
  EXPECT_EQ(sound_is_playing(copy), -1);
  EXPECT_NEAR(sound_length(copy), 0.5, 0.001);
  // Closing a playing sound lets it finish; its handle is gone at once.
  sound_close(copy);
  EXPECT_NE(slot_for_handle(copy), nullptr);
  sound_play(copy);
  EXPECT_EQ(take_error(), 5u);
  SDL_Delay(700);
  sound_collect();
  EXPECT_EQ(slot_for_handle(copy), nullptr);
}

TEST_F(HandleTest, ClosingALoopingOrPausedSoundStopsAndReleasesIt) {
  uint32_t looping = open("tone.wav", "SYNC");
  sound_loop(looping);
  uint32_t paused = open("tone.wav", "SYNC,PAUSE");
  sound_play(paused);
  sound_pause(paused);
  EXPECT_EQ(sound_is_paused(paused), -1);
  EXPECT_EQ(sound_is_playing(paused), 0);
  // A looping sound and a paused one are released on close without waiting to finish.
  sound_close(looping);
  sound_close(paused);
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(slot_for_handle(looping), nullptr);
  EXPECT_EQ(slot_for_handle(paused), nullptr);
  // The music stream behaves the same way: looping, then closed, it leaves no stream open.
  EXPECT_EQ(open("tone.ogg", ""), 1u);
  sound_loop(1);
  sound_close(1);
  EXPECT_FALSE(stream_open);
}

TEST_F(HandleTest, PositionStandsStillWhilePaused) {
  uint32_t h = open("tone.wav", "SYNC,PAUSE");
  sound_play(h);
  // After 150 ms of play the position is at least 0.14 s. While paused it must stay exactly equal,
  // and after resuming it must advance by less than 0.15 s.
  SDL_Delay(150);
  sound_pause(h);
  double at_pause = sound_position(h);
  EXPECT_GE(at_pause, 0.14);
  SDL_Delay(150);
  EXPECT_EQ(sound_position(h), at_pause);
  sound_play(h);  // resumes
  EXPECT_EQ(sound_is_paused(h), 0);
  SDL_Delay(50);
  EXPECT_GT(sound_position(h), at_pause);
  EXPECT_LT(sound_position(h), at_pause + 0.15);
}

TEST_F(HandleTest, OneMusicStreamAtATime) {
  ASSERT_EQ(open("tone.ogg", "PAUSE,VOL"), 1u);
  sound_play(1);
  // A second stream is refused while the first is open, and the first keeps playing.
  EXPECT_EQ(open("other.ogg", ""), 0u);
  EXPECT_EQ(take_error(), 5u);
  EXPECT_EQ(sound_is_playing(1), -1);
  // Once closed, a second open replaces it.
  sound_close(1);
  EXPECT_EQ(open("other.ogg", "LEN"), 1u);
  EXPECT_EQ(take_error(), 0u);
  // A stream opened anew does not start playing by itself.
  EXPECT_EQ(sound_is_playing(1), 0);
  EXPECT_NEAR(sound_length(1), 1.0, 0.01);
}

TEST_F(HandleTest, TheTimedStopNeverHaltsAMusicOpenedAgain) {
  ASSERT_EQ(open("tone.ogg", ""), 1u);
  // The limit of 0.1 s belongs to the closed stream. After 200 ms, the check must leave the stream
  // opened later still playing.
  sound_limit(1, 0.1);
  sound_play(1);
  sound_close(1);
  ASSERT_EQ(open("other.ogg", ""), 1u);
  sound_play(1);
  SDL_Delay(200);
  stream_timed_stop_check();  // what the main loop does each pass
  EXPECT_EQ(sound_is_playing(1), -1);
  // Its own limit does stop it.
  sound_limit(1, 0.1);
  sound_play(1);
  SDL_Delay(200);
  stream_timed_stop_check();
  EXPECT_EQ(sound_is_playing(1), 0);
  EXPECT_EQ(take_error(), 0u);
}
