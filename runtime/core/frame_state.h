// The machine's shared flags and values. Words shared between threads are
// atomics used with relaxed order: each has one writer role, readers poll.
#pragma once
#include <atomic>
#include <cstdint>
#include <SDL/SDL.h>

namespace basicrt::internal {

struct BasicString;

extern std::atomic<int32_t> event_pending;
extern std::atomic<uint8_t> stop_requested;
extern std::atomic<uint8_t> end_requested;
extern std::atomic<uint8_t> pause_state;
extern std::atomic<int32_t> threads_finished;
extern std::atomic<int32_t> main_suspend;
extern std::atomic<int32_t> timer_suspend;
extern std::atomic<int32_t> external_command_running;
extern std::atomic<int32_t> display_enabled;
extern std::atomic<int32_t> retrace_latch;
extern std::atomic<int32_t> in_retrace;
extern std::atomic<int32_t> key_repeat_enabled;
extern std::atomic<int64_t> exit_code;
extern uint32_t start_ticks;
extern uint32_t start_ms_of_day;
extern BasicString* command_line;
extern SDL_Thread* program_thread_handle;
extern SDL_Thread* timer_thread_handle;
// The runtime has started: the main loop runs, or is about to, and serves
// the program thread's window and display requests from then on. Set before
// the program thread starts.
extern std::atomic<int32_t> main_loop_running;
// SIGTERM or SIGINT has asked the run to end (the main loop starts the shutdown).
extern std::atomic<int32_t> termination_requested;
// Pending steps of the display through windowed -> full screen -> best 4:3 ->
// windowed: Alt+Enter adds one (main thread), the display takes them.
extern std::atomic<int32_t> fullscreen_requests;
// Lines of the key script played so far (the script player counts them);
// CHAIN hands the count to the program it starts, which goes on from there.
extern std::atomic<uint32_t> key_script_played;
constexpr const char* KEY_SCRIPT_PLAYED_SETTING = "BASICRT_KEY_SCRIPT_PLAYED";
// Set by a console-built program's main before runtime_main: the program has
// a console image, and END without a window asks on the console.
extern uint8_t console_program;

// The emulated 1 MB low-memory image (BIOS data area, data segment, ...).
constexpr uint32_t LOW_MEMORY_SIZE = 1u << 20;
extern uint8_t* low_memory;

// Emulated BIOS tick count location in low memory.
constexpr uint32_t BIOS_TICKS_OFFSET = 0x46C;

// Exit statuses of the process (Linux keeps the low 8 bits of each).
constexpr int EXIT_SDL_INIT_FAILED = 100;
constexpr int EXIT_TTF_INIT_FAILED = 7000;     // seen as 88
constexpr int EXIT_COMPOSITION_SURFACE = 601;  // seen as 89
constexpr int EXIT_INPUT_METHOD = 602;         // seen as 90
constexpr int EXIT_NO_ERROR_HANDLER = 99;
constexpr int EXIT_CRITICAL_ERROR = 3;         // a critical error ended the run
constexpr int EXIT_THREAD_CREATE = 4;          // a thread could not be created
constexpr int EXIT_DIALOG_UNANSWERED = 5;      // an error dialog that nobody could answer ended the run
constexpr int EXIT_DISPLAY_LOST = 1;           // the X display went away (files written out)
constexpr int EXIT_WRITE_FAILED = 6;           // text written to a file could not be saved at the end

// ON TIMER table.
struct TimerRecord {
  uint8_t used;
  uint32_t handler;
  int64_t argument;
  int8_t state;
  std::atomic<int8_t> pending;
  double interval;
  double last_fired;
};
extern TimerRecord* timer_table;
extern int32_t timer_count;
extern double timer_now;

// Scope locks of the memory-block subsystem.
struct ScopeLock {
  uint64_t id;
  int32_t type;
};
// The program's main scope takes one at its prologue; the memory-block
// subsystem (not built yet) will read last_scope_lock and free its scopes' locks.
extern ScopeLock* last_scope_lock;
ScopeLock* scope_lock_new();
void scope_lock_free(ScopeLock* lock);

// Adds a new ON TIMER entry (growth of the table goes through the timer handshake).
int32_t timer_create();

}  // namespace basicrt::internal
