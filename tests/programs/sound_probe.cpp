// A small translated program that makes sound; what it does is chosen by its
// first argument, and it reports on standard output.
#include <SDL/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <basicrt.h>

using namespace basicrt::internal;

namespace {
int argument_count = 0;
char** arguments = nullptr;
uint32_t started = 0;

const char* argument(int i) { return i < argument_count ? arguments[i] : ""; }

void say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

void say_time(const char* what) {
  std::printf("%s %u\n", what, SDL_GetTicks() - started);
  std::fflush(stdout);
}

void say_value(const char* what, double value) {
  std::printf("%s %g\n", what, value);
  std::fflush(stdout);
}

BasicString* text(const char* s) { return string_from_literal(s, static_cast<int32_t>(std::strlen(s))); }

// The most memory the process has held resident, in KB.
double peak_resident_kb() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  double kb = -1;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atof(line + 6);
  std::fclose(status);
  return kb;
}

// One value of the raw test pattern: a slow ramp that never repeats within
// the run, so a lost or repeated block shows in the capture.
double raw_value(int i) { return ((i * 7) % 30011) / 30011.0 - 0.5; }

void probe_program() {
  program_prologue();
  uint32_t statement_mark = temp_count;
  const std::string scenario = argument(1);
  started = SDL_GetTicks();
  if (scenario == "silent") {
    BASIC_STATEMENT(10, print_string(text("quiet"), true));
  } else if (scenario == "sound") {
    BASIC_STATEMENT(20, sound_statement(440, 18.2));
    BASIC_STATEMENT(30, sound_statement(0, 1));
  } else if (scenario == "beep") {
    BASIC_STATEMENT(40, beep_statement());
    BASIC_STATEMENT(50, sound_statement(0, 1));
  } else if (scenario == "bell") {
    BASIC_STATEMENT(55, print_string(text("\a"), false));
    BASIC_STATEMENT(56, sound_statement(0, 1));
  } else if (scenario == "no-device") {
    BASIC_STATEMENT(60, beep_statement());
    BASIC_STATEMENT(70, print_string(text("\a"), true));
    BASIC_STATEMENT(80, sound_statement(440, 2));
    BASIC_STATEMENT(90, play_statement(text("L16 CDE")));
    BASIC_STATEMENT(95, say_value("handle", sound_open(text("missing.wav"), text("SYNC"), true)));
    BASIC_STATEMENT(99, say("done"));
  } else if (scenario == "play") {
    BASIC_STATEMENT(100, play_statement(text(argument(2))));
    BASIC_STATEMENT(110, say_time("played"));
  } else if (scenario == "waiting") {
    // Three tones of half a second: each SOUND returns once its own tone
    // starts; the first waits only for the start-up silence.
    BASIC_STATEMENT(200, sound_statement(440, 9.1));
    BASIC_STATEMENT(210, say_time("sound1"));
    BASIC_STATEMENT(220, sound_statement(660, 9.1));
    BASIC_STATEMENT(230, say_time("sound2"));
    BASIC_STATEMENT(240, sound_statement(880, 9.1));
    BASIC_STATEMENT(250, say_time("sound3"));
    // Two seconds of background music, then one second in the foreground.
    BASIC_STATEMENT(260, play_statement(text("MB T120 L4 O2 CDEF")));
    BASIC_STATEMENT(270, say_time("background"));
    BASIC_STATEMENT(280, play_statement(text("MF T120 L4 O2 GA")));
    BASIC_STATEMENT(290, say_time("foreground"));
  } else if (scenario == "raw") {
    int frames = std::atoi(argument(2));
    for (int i = 0; i < frames; ++i) BASIC_STATEMENT(300, raw_sample_out(raw_value(i), -raw_value(i), true));
    BASIC_STATEMENT(305, say_value("ring", raw_size));
    while (raw_queued_seconds() > 0) BASIC_STATEMENT(310, SDL_Delay(20));
    BASIC_STATEMENT(320, SDL_Delay(300));
  }
  if (scenario == "rate") {
    BASIC_STATEMENT(490, say_value("rate", sample_rate_query()));
  } else if (scenario == "long") {
    // One tone (frequency, ticks), then a tick of silence that waits for it.
    BASIC_STATEMENT(500, sound_statement(std::atof(argument(2)), std::atof(argument(3))));
    BASIC_STATEMENT(510, sound_statement(0, 1));
  } else if (scenario == "open") {
    // A sound file (path, options): its handle and the memory it took.
    BASIC_STATEMENT(530, say_value("handle", sound_open(text(argument(2)), text(argument(3)), true)));
    BASIC_STATEMENT(540, say_value("peak_kb", peak_resident_kb()));
  }
  if (scenario == "files") {
    const std::string dir = argument(2);
    const std::string wav = dir + "/tone.wav", ogg = dir + "/tone.ogg", other = dir + "/other.ogg";
    uint32_t h = 0, copy = 0, second = 0;
    auto wait_end = [](uint32_t handle) {
      while (sound_is_playing(handle)) SDL_Delay(10);
    };
    // Played, paused a while, resumed.
    BASIC_STATEMENT(400, h = sound_open(text(wav.c_str()), text("SYNC,VOL,PAUSE"), true));
    BASIC_STATEMENT(401, sound_play(h); SDL_Delay(200));
    BASIC_STATEMENT(402, sound_pause(h); SDL_Delay(300));
    BASIC_STATEMENT(403, sound_play(h); wait_end(h); SDL_Delay(300));
    // A copy at volume 0 is silent.
    BASIC_STATEMENT(410, copy = sound_copy(h); sound_volume(copy, 0); sound_play(copy); SDL_Delay(700));
    // Two copies sound at once, the second 100 ms later.
    BASIC_STATEMENT(420, copy = sound_copy(h); second = sound_copy(h); sound_play(copy); SDL_Delay(100));
    BASIC_STATEMENT(421, sound_play(second); SDL_Delay(800));
    // Panned fully to the right.
    BASIC_STATEMENT(430, copy = sound_copy(h); sound_balance(copy, 1, 0, 0); sound_play(copy); SDL_Delay(800));
    // The music stream, closed while it plays and replaced by a second open.
    BASIC_STATEMENT(440, sound_open(text(ogg.c_str()), text(""), true); sound_play(1); SDL_Delay(300));
    BASIC_STATEMENT(441, sound_close(1); sound_open(text(other.c_str()), text(""), true); SDL_Delay(300));
    BASIC_STATEMENT(442, sound_play(1); wait_end(1); SDL_Delay(300));
    // Started half way in.
    BASIC_STATEMENT(450, sound_close(1); sound_open(text(ogg.c_str()), text("SETPOS"), true));
    BASIC_STATEMENT(451, sound_set_position(1, 0.5); sound_play(1); wait_end(1); SDL_Delay(300));
    // A limit of a quarter second.
    BASIC_STATEMENT(460, h = sound_open(text(wav.c_str()), text("SYNC"), true); sound_limit(h, 0.25));
    BASIC_STATEMENT(461, sound_play(h); SDL_Delay(600));
    // Looping, then closed: it stops.
    BASIC_STATEMENT(470, h = sound_open(text(wav.c_str()), text("SYNC"), true); sound_loop(h); SDL_Delay(1200));
    BASIC_STATEMENT(471, sound_close(h); SDL_Delay(500));
    // Played from its file at half volume.
    BASIC_STATEMENT(480, sound_close(1); sound_play_file(text(ogg.c_str()), false, 0.5, true); SDL_Delay(1300));
  }
  end_requested.store(1);
  program_thread_finish();
}
}  // namespace

int main(int argc, char** argv) {
  argument_count = argc;
  arguments = argv;
  return runtime_main(argc, argv, probe_program);
}
