// Process start-up, the main loop, the timer thread and the ordered shutdown.
#include "runtime/machine/runtime_main.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/display_loss.h"
#include "platform/message_box.h"
#include "platform/module_path.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/events.h"
#include "runtime/core/frame_state.h"
#include "runtime/core/key_buffer.h"
#include "runtime/core/static_arena.h"
#include "runtime/core/thread_handshake.h"
#include "runtime/devices/window_events_mouse.h"
#include "runtime/files/write_out.h"
#include "runtime/host/environment.h"
#include "runtime/images/display_lock.h"
#include "runtime/images/image_table.h"
#include "runtime/images/text_shadow.h"
#include "runtime/machine/headless_mode.h"
#include "runtime/machine/input_method_pass.h"
#include "runtime/machine/key_script_player.h"
#include "runtime/machine/program_end.h"
#include "runtime/machine/run_captures.h"
#include "runtime/machine/upper_services.h"
#include "runtime/machine/window_events.h"
#include "runtime/screen/display_frame.h"
#include "runtime/screen/display_window.h"
#include "runtime/screen/print_log.h"
#include "runtime/screen/printer_page.h"
#include "runtime/screen/screen_mode.h"
#include "runtime/sound/play_queue.h"

namespace basicrt::internal {

namespace {
constexpr auto RELAXED = std::memory_order_relaxed;
// The longest idle sleep of the timer thread (a wake ends it sooner).
constexpr uint32_t IDLE_TIMER_SLEEP_MS = 1000;

int program_thread_main(void*) {
  program_entry();
  // A program that has run its last statement ends as END does: files
  // closed, the closing prompt, a key awaited.
  program_end();
}

// SIGTERM, SIGINT and SIGHUP end the run as closing the window does: the main loop
// sees the request at its next pass (at its first one during start-up). SDL
// keeps a handler that it finds in place.
void termination_signal(int) { termination_requested.store(1, RELAXED); }
bool install_termination_handlers() {
  struct sigaction action {};
  action.sa_handler = termination_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0 &&
         sigaction(SIGHUP, &action, nullptr) == 0;
}
// From the process's start, before any other start-up step.
const bool termination_handlers_installed = install_termination_handlers();

// The runtime's own mouse pointer: a plain arrow, 16 x 16, its tip the hot spot.
SDL_Cursor* runtime_cursor = nullptr;
SDL_Cursor* make_arrow_cursor() {
  static const char* const arrow[16] = {
      "X               ", "XX              ", "X.X             ", "X..X            ",
      "X...X           ", "X....X          ", "X.....X         ", "X......X        ",
      "X.......X       ", "X........X      ", "X.....XXXXX     ", "X..X..X         ",
      "X.X X..X        ", "XX  X..X        ", "X    X..X       ", "     XXXX       "};
  Uint8 data[32] = {}, mask[32] = {};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      char c = arrow[y][x];
      int byte = y * 2 + x / 8;
      Uint8 bit = static_cast<Uint8>(0x80 >> (x % 8));
      if (c == 'X') data[byte] |= bit;  // black outline
      if (c != ' ') mask[byte] |= bit;  // white inside
    }
  return SDL_CreateCursor(data, mask, 16, 16, 0, 0);
}

int timer_thread_main(void*) {
  timer_thread_run();
  return 0;
}

void wait_for_whole_second() {
  time_t first = std::time(nullptr);
  time_t now = first;
  if (first != static_cast<time_t>(-1)) {
    while ((now = std::time(nullptr)) == first) SDL_Delay(1);
  } else {
    now = 0;
  }
  start_ticks = SDL_GetTicks();
  struct tm local {};
  if (localtime_r(&now, &local) != nullptr) {
    start_ms_of_day = static_cast<uint32_t>((local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000);
  } else {
    start_ms_of_day = 0;
  }
}

// The executable's folder becomes the current one, as the dialect's programs
// expect; BASICRT_KEEP_FOLDER (set and not "0") keeps the folder the program
// was started in.
void change_to_executable_folder() {
  const char* keep_folder = std::getenv("BASICRT_KEEP_FOLDER");
  if (keep_folder != nullptr && keep_folder[0] != '\0' && std::strcmp(keep_folder, "0") != 0) return;
  std::string path = platform_module_path();
  size_t cut = path.find_last_of("\\/:");
  if (cut == std::string::npos) return;
  // A bare drive keeps its colon; a folder loses its separator (the root keeps it).
  size_t keep = path[cut] == ':' || cut == 0 ? cut + 1 : cut;
  path.resize(keep);
  const std::string& folder = path;
  if (chdir(folder.c_str()) != 0) std::perror("chdir");
}

void build_command_line(int argc, char** argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  command_line = string_new(0, false);
  uint32_t mark = temp_count;
  string_assign(command_line, string_from_literal(joined.data(), static_cast<int32_t>(joined.size())));
  free_temporaries(mark, 0);
}

// A small two-colour picture for the window icon.
void set_window_icon() {
  SDL_Surface* icon = SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 8, 0, 0, 0, 0);
  if (icon == nullptr) return;
  SDL_Color colours[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  SDL_SetColors(icon, colours, 0, 2);
  for (int y = 0; y < 32; ++y) {
    auto* row = static_cast<uint8_t*>(icon->pixels) + y * icon->pitch;
    for (int x = 0; x < 32; ++x) {
      int dx = x - 16;
      int dy = y - 16;
      int r2 = dx * dx + dy * dy;
      row[x] = (r2 < 225 && r2 > 120) || r2 < 20 ? 1 : 0;
    }
  }
  SDL_WM_SetIcon(icon, nullptr);
  SDL_FreeSurface(icon);
}

void write_bios_ticks() {
  uint32_t t = (SDL_GetTicks() - start_ticks + start_ms_of_day) % 86400000u;
  auto ticks = static_cast<uint32_t>(t * 0.0182);
  low_memory[BIOS_TICKS_OFFSET] = static_cast<uint8_t>(ticks);
  low_memory[BIOS_TICKS_OFFSET + 1] = static_cast<uint8_t>(ticks >> 8);
  low_memory[BIOS_TICKS_OFFSET + 2] = static_cast<uint8_t>(ticks >> 16);
}

bool timer_armed() {
  for (int32_t i = 0; i < timer_count; ++i) {
    const TimerRecord& t = timer_table[i];
    if (t.used && t.handler != 0 && t.state == 1) return true;
  }
  return false;
}

}  // namespace

void timer_thread_run() {
  int pass = 0;
  while (stop_requested.load(RELAXED) == 0) {
    serve_handshake(timer_suspend);
    if (timer_suspend.load(std::memory_order_acquire) != 0) {
      SDL_Delay(0);
      continue;
    }
    timer_now = SDL_GetTicks() * 0.001;
    bool restart = false;
    for (int32_t i = 0; i < timer_count && !restart; ++i) {
      TimerRecord& t = timer_table[i];
      // Acquire and release on `pending` order the record's fields between the
      // timer thread and the dispatch that consumes the event.
      // An entry never armed (last_fired 0) starts its first interval on
      // this pass, whatever the clock reads: the first event comes one
      // interval after arming, not one interval after the process started.
      if (t.used && t.handler != 0 && t.state == 1 && t.pending.load(std::memory_order_acquire) == 0 &&
          (t.last_fired == 0 || timer_now - t.last_fired > t.interval)) {
        if (t.last_fired == 0) {
          t.last_fired = timer_now;
        } else {
          t.last_fired += t.interval;
          if (std::abs(timer_now - t.last_fired) >= t.interval) t.last_fired = timer_now;
          t.pending.store(1, std::memory_order_release);
          event_pending.store(1, RELAXED);
        }
      }
      restart = timer_suspend.load(std::memory_order_acquire) == 1;
    }
    if (restart) continue;
    // With nothing armed there is nothing to time: sleep until ON TIMER or
    // TIMER ON asks for the handshake (which wakes the thread) or the
    // shutdown begins, so that a program waiting for a key leaves the
    // processor alone.
    if (!timer_armed()) {
      pass = 0;
      timer_thread_idle(IDLE_TIMER_SLEEP_MS);
    } else if (++pass == 4) {
      pass = 0;
      SDL_Delay(1);
    } else {
      SDL_Delay(0);
    }
  }
  threads_finished.fetch_or(2, RELAXED);
}

void main_loop() {
  int odd_pass = 0;
  for (;;) {
    if (main_suspend.load(std::memory_order_acquire) == 1) {
      serve_handshake(main_suspend);
      while (main_suspend.load(std::memory_order_acquire) == 2) SDL_Delay(1);
    }
    write_bios_ticks();
    int32_t external = external_command_running.load(RELAXED);
    if (external != 0) {
      // Window events wait until the command ends; SIGTERM and SIGINT do
      // not: the shutdown ends the program thread's wait and the command.
      if (termination_requested.load(RELAXED)) shutdown_and_exit();
      if (external == -1) {
        SDL_Delay(64);
      } else if (external_command_running.compare_exchange_strong(external, -1, RELAXED)) {
        // Only a flag still set is marked as seen: a command that has just
        // ended (flag back to 0) must not leave the loop idle for good.
        if (key_repeat_enabled.load(RELAXED)) {
          SDL_EnableKeyRepeat(0, 0);
          key_repeat_enabled.store(0, RELAXED);
        }
        display_main_step();
      }
      continue;
    }
    SDL_Delay(15);
    retrace_latch.store(1, RELAXED);
    in_retrace.store(1, RELAXED);
    SDL_Delay(1);
    if (end_requested.load(RELAXED) || termination_requested.load(RELAXED)) shutdown_and_exit();
    odd_pass ^= 1;
    sound_main_loop_step();
    printer_service();
    write_out_watch();
    if (odd_pass == 1) display_main_step();
    in_retrace.store(0, RELAXED);
    if (odd_pass == 1) continue;
    key_script_step();
    window_event_step();
  }
}

void shutdown_and_exit() {
  main_suspend.store(2, std::memory_order_release);
  stop_requested.store(1, RELAXED);
  event_pending.store(1, RELAXED);
  key_buffer_wake();
  timer_thread_wake();
  if (program_thread_handle != nullptr) SDL_WaitThread(program_thread_handle, nullptr);
  program_thread_handle = nullptr;
  while (threads_finished.load(RELAXED) != 3) SDL_Delay(16);
  if (timer_thread_handle != nullptr) SDL_WaitThread(timer_thread_handle, nullptr);
  timer_thread_handle = nullptr;
  run_captures_at_end();
  printer_shutdown();
  close_files_at_end(false);
  SDL_ShowCursor(SDL_DISABLE);
  if (runtime_cursor != nullptr) SDL_FreeCursor(runtime_cursor);
  runtime_cursor = nullptr;
  std::exit(static_cast<int>(static_cast<uint32_t>(exit_code.load(RELAXED))));
}

int runtime_main(int argc, char** argv, ProgramEntry program) {
  connect_upper_services();
  if (!termination_handlers_installed) install_termination_handlers();
  program_entry = program;
  std::signal(SIGPIPE, SIG_IGN);
  // A write past the file-size limit (a data file, the chain state file, a
  // printed page) fails like a full disk instead of killing the process.
  std::signal(SIGXFSZ, SIG_IGN);
  events_init();
  timer_table[0].used = 1;
  timer_table[0].handler = 0;
  timer_table[0].state = 0;
  timer_table[0].pending.store(0, RELAXED);
  change_to_executable_folder();
  environment_startup();
  strings_init();
  static_arena_init();
  build_command_line(argc, argv);

  headless_mode_read();
  video_driver_choose();
  // SDL's timer subsystem is left out: the runtime times with its own thread,
  // and SDL's would wake every millisecond for the whole run.
  platform_on_display_loss(end_after_display_loss);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0) {
    std::fprintf(stderr, "Unable to init SDL: %s\n", SDL_GetError());
    end_process(EXIT_SDL_INIT_FAILED);
  }
  video_driver_restore();
  std::atexit(SDL_Quit);
  // CD-ROM is optional: a machine without it still runs programs. The audio
  // output opens on the first sound statement (runtime/sound).
  SDL_InitSubSystem(SDL_INIT_CDROM);
  wait_for_whole_second();
  // Headless runs and their key scripts: a bad script or log ends the start.
  if (headless_mode) text_shadow_enabled = 1;
  key_script_start();
  run_captures_read();
  if (!print_log_open()) end_process(EXIT_BAD_SCRIPT);
  if (TTF_Init() < 0) end_process(EXIT_TTF_INIT_FAILED);
  std::atexit(TTF_Quit);
  keyboard_seed();

  // Key translation gives characters from here on; the input-method layer
  // keeps it so when it quits or fails.
  SDL_EnableUNICODE(1);
  bool surface_failed = false;
  if (!input_method_startup(&surface_failed))
    end_process(surface_failed ? EXIT_COMPOSITION_SURFACE : EXIT_INPUT_METHOD);

  SDL_EnableKeyRepeat(500, 30);
  key_repeat_enabled.store(1, RELAXED);
  low_memory[0x41A] = 30;
  low_memory[0x41B] = 0;
  low_memory[0x41C] = 30;
  low_memory[0x41D] = 0;
  dialog_leave_full_screen_hook = full_screen_leave;
  dialog_return_full_screen_hook = full_screen_return;
  set_window_icon();
  SDL_WM_SetCaption("Untitled", nullptr);
  mouse_position_refresh();
  runtime_cursor = make_arrow_cursor();
  if (runtime_cursor != nullptr) SDL_SetCursor(runtime_cursor);
  screen_init();
  if (console_program) make_console_image();

  // From here on only the main thread draws and sets the video mode: the
  // program thread's first statements already post their requests to it,
  // and SCREEN already takes the display lock.
  main_loop_running.store(1, std::memory_order_release);
  display_running.store(1, std::memory_order_release);
  program_thread_handle = SDL_CreateThread(program_thread_main, nullptr);
  if (program_thread_handle != nullptr) timer_thread_handle = SDL_CreateThread(timer_thread_main, nullptr);
  if (program_thread_handle == nullptr || timer_thread_handle == nullptr) {
    std::fprintf(stderr, "Unable to create thread: %s\n", SDL_GetError());
    end_process(EXIT_THREAD_CREATE);
  }
  main_loop();  // leaves only through the shutdown, which ends the process
  return 0;
}

}  // namespace basicrt::internal
