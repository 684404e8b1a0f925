#include "runtime/machine/key_script_player.h"

#include <SDL/SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/frame_state.h"
#include "runtime/core/key_buffer.h"
#include "runtime/core/program_thread.h"
#include "runtime/images/text_shadow.h"
#include "runtime/machine/key_script.h"
#include "runtime/machine/runtime_main.h"
#include "runtime/machine/window_events.h"
#include "runtime/screen/screen_picture.h"
#include "runtime/screen/screen_text.h"

namespace basicrt::internal {

namespace {
constexpr auto RELAXED = std::memory_order_relaxed;
constexpr uint32_t DEFAULT_LIMIT_S = 60;
constexpr uint32_t SETTLE_MS = 2000;  // an exhausted script closes this long after the last key at the latest
constexpr int32_t KEY_BUFFER_ROOM = 15;

std::vector<KeyScriptStep> steps;
bool script_given = false;
bool close_at_end = true;
uint32_t limit_ms = 0;
uint32_t started_ticks = 0;
size_t next_step = 0;
bool pausing = false;
uint32_t pause_until = 0;
uint32_t last_key_ticks = 0;
uint32_t wait_word_at_last_key = 0;
bool close_sent = false;

[[noreturn]] void bad_setting(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  end_process(EXIT_BAD_SCRIPT);
}

// Ends the run from the main thread with a message and a status.
[[noreturn]] void end_run(const std::string& message, int status) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  exit_code.store(status, RELAXED);
  shutdown_and_exit();
}

void press(const KeyScriptStep& step) {
  if (step.modifiers & SCRIPT_CTRL) translate_key_down(SDLK_LCTRL, 0);
  if (step.modifiers & SCRIPT_ALT) translate_key_down(SDLK_LALT, 0);
  if (step.modifiers & SCRIPT_SHIFT) translate_key_down(SDLK_LSHIFT, 0);
  translate_key_down(step.symbol, step.unicode);
  translate_key_up(step.symbol);
  if (step.modifiers & SCRIPT_SHIFT) translate_key_up(SDLK_LSHIFT);
  if (step.modifiers & SCRIPT_ALT) translate_key_up(SDLK_LALT);
  if (step.modifiers & SCRIPT_CTRL) translate_key_up(SDLK_LCTRL);
}

std::string line_name(const KeyScriptStep& step) { return "Key script line " + std::to_string(step.line); }

void time_limit_reached() {
  std::string seconds = std::to_string(limit_ms / 1000) + " s";
  if (next_step < steps.size()) {
    const KeyScriptStep& step = steps[next_step];
    if (step.kind == SCRIPT_WAIT_TEXT)
      end_run(line_name(step) + ": the screen did not show \"" + step.text + "\" within the time limit of " + seconds,
              EXIT_TIME_LIMIT);
    end_run(line_name(step) + " was not reached within the time limit of " + seconds, EXIT_TIME_LIMIT);
  }
  if (script_given && !close_at_end) {
    // The script is over and the program was to run on until the limit.
    shutdown_and_exit();
  }
  end_run("The run reached its time limit of " + seconds, EXIT_TIME_LIMIT);
}

// The window-close request, taken by the event step that follows.
void request_close() {
  if (close_sent) return;
  SDL_Event quit;
  std::memset(&quit, 0, sizeof quit);
  quit.type = SDL_QUIT;
  if (SDL_PushEvent(&quit) == 0) close_sent = true;
}

// The program has taken the last key and waits again: a wait for a key or
// for time has begun since that key (the word's generation has moved on)
// and is still the same one a step later (a wait seen just as it took the
// key is over by then), or the program is over.
bool program_waits_again() {
  static uint32_t seen = 0;
  uint32_t word = program_wait_word.load(RELAXED);
  bool again = (word & 1) != 0 && word != wait_word_at_last_key && word == seen;
  seen = word;
  return again || (threads_finished.load(RELAXED) & 1) != 0;
}

// The file's bytes; false with errno set when it cannot be read (a folder
// opens but cannot be read).
bool read_whole_file(const char* path, std::string* out) {
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) out->append(buffer, n);
  bool failed = std::ferror(file) != 0;
  int saved = errno;
  std::fclose(file);
  errno = saved;
  return !failed;
}

}  // namespace

void key_script_start() {
  const char* file = std::getenv("BASICRT_KEY_SCRIPT");
  const char* text = std::getenv("BASICRT_KEYS");
  std::string script;
  std::string error;
  if (file != nullptr && *file != '\0') {
    if (!read_whole_file(file, &script))
      bad_setting(std::string("Cannot read the key script ") + file + ": " + std::strerror(errno));
    if (!key_script_parse(script, false, &steps, &error)) bad_setting(std::string("Key script ") + file + ", " + error);
    script_given = true;
  } else if (text != nullptr && *text != '\0') {
    if (!key_script_parse(text, true, &steps, &error)) bad_setting("Key script (BASICRT_KEYS), " + error);
    script_given = true;
  }
  const char* end = std::getenv("BASICRT_SCRIPT_END");
  if (end != nullptr && *end != '\0') {
    if (std::strcmp(end, "close") == 0) close_at_end = true;
    else if (std::strcmp(end, "wait") == 0) close_at_end = false;
    else bad_setting(std::string("BASICRT_SCRIPT_END must be \"close\" or \"wait\", not \"") + end + "\"");
  }
  limit_ms = script_given ? DEFAULT_LIMIT_S * 1000 : 0;
  const char* limit = std::getenv("BASICRT_TIME_LIMIT");
  if (limit != nullptr && *limit != '\0') {
    char* rest = nullptr;
    double seconds = std::strtod(limit, &rest);
    if (rest == limit || *rest != '\0' || !(seconds >= 0) || seconds > 4000000)
      bad_setting(std::string("BASICRT_TIME_LIMIT must be a number of seconds, not \"") + limit + "\"");
    limit_ms = static_cast<uint32_t>(seconds * 1000);
  }
  // A program started by CHAIN goes on where its predecessor's script was.
  const char* played = std::getenv(KEY_SCRIPT_PLAYED_SETTING);
  if (played != nullptr) {
    unsigned long count = std::strtoul(played, nullptr, 10);
    next_step = count < steps.size() ? count : steps.size();
    key_script_played.store(static_cast<uint32_t>(next_step), RELAXED);
    unsetenv(KEY_SCRIPT_PLAYED_SETTING);
  }
  if (script_given) text_shadow_enabled = 1;
  started_ticks = SDL_GetTicks();
  last_key_ticks = started_ticks;
}

void key_script_step() {
  uint32_t now = SDL_GetTicks();
  if (limit_ms != 0 && now - started_ticks >= limit_ms) time_limit_reached();
  while (next_step < steps.size()) {
    const KeyScriptStep& step = steps[next_step];
    std::string error;
    switch (step.kind) {
      case SCRIPT_KEY:
        // A full buffer would drop the key: it waits for room instead.
        if (key_buffer_count() >= KEY_BUFFER_ROOM - 1) return;
        press(step);
        last_key_ticks = now;
        wait_word_at_last_key = program_wait_word.load(RELAXED);
        key_script_played.store(static_cast<uint32_t>(++next_step), RELAXED);
        return;  // one key per step, as a quick typist types
      case SCRIPT_WAIT_MS:
        if (!pausing) {
          pausing = true;
          pause_until = now + step.ms;
        }
        if (static_cast<int32_t>(now - pause_until) < 0) return;
        pausing = false;
        break;
      case SCRIPT_WAIT_TEXT:
        if (visible_screen_text().find(step.text) == std::string::npos) return;
        break;
      case SCRIPT_SCREEN_TEXT:
        if (!screen_text_write(step.text, &error))
          end_run(line_name(step) + ": cannot write the screen text to " + step.text + ": " + error, EXIT_BAD_SCRIPT);
        break;
      case SCRIPT_PICTURE:
        if (!screen_picture_write(step.text, &error))
          end_run(line_name(step) + ": cannot write the picture " + step.text + ": " + error, EXIT_BAD_SCRIPT);
        break;
    }
    key_script_played.store(static_cast<uint32_t>(++next_step), RELAXED);
  }
  if (!script_given || !close_at_end) return;
  if (key_buffer_count() == 0 && (program_waits_again() || now - last_key_ticks >= SETTLE_MS)) request_close();
}

}  // namespace basicrt::internal
