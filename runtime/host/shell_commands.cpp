// SHELL in its six forms.
#include "runtime/host/shell_commands.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/module_path.h"
#include "platform/plain_files.h"
#include "platform/process.h"
#include "platform/sleep.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/files/write_out.h"
#include "runtime/screen/display_frame.h"

namespace basicrt::internal {

int32_t command_interpreter = -1;
int64_t shell_exit_code = 0;

namespace {
constexpr auto RELAXED = std::memory_order_relaxed;
constexpr int64_t FAILURE_CODE = 1;
// How long the window is given to leave or regain full screen around a
// command: the display routine may never draw (manual display, a hidden window).
constexpr uint32_t FULL_SCREEN_WAIT_MS = 1000;

const char* const INTERNAL_COMMANDS[] = {
    "ASSOC", "BREAK",   "BCDBOOT", "BCDEDIT", "CALL",   "CD",       "CHDIR", "CLS",    "COLOR",    "COPY",
    "DATE",  "DEFRAG",  "DEL",     "DIR",     "ECHO",   "ENDLOCAL", "ERASE", "FOR",    "FTYPE",    "GOTO",
    "GRAFTABL", "IF",   "MD",      "MKDIR",   "MKLINK", "MOVE",     "PATH",  "PAUSE",  "POPD",     "PROMPT",
    "PUSHD", "RD",      "REM",     "REN",     "RENAME", "RMDIR",    "SET",   "SETLOCAL", "SHIFT",  "START",
    "TIME",  "TITLE",   "TYPE",    "VER",     "VERIFY", "VOL"};

std::string text_of(BasicString* s) {
  if (s == nullptr || s->length <= 0) return std::string();
  return std::string(reinterpret_cast<const char*>(s->data), static_cast<size_t>(s->length));
}

// The command's text, and the argument given back when it was a temporary.
std::string take_text(BasicString* command) {
  std::string text = text_of(command);
  if (command != nullptr) string_release_temporary(command);
  return text;
}

bool shell_usable() {
  if (command_interpreter == -1) command_interpreter = platform_shell_available() ? 1 : 0;
  return command_interpreter == 1;
}

// The program part of a line: the text before its first space outside
// double quotes (quotes kept).
std::string program_part(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ' ' && !quoted) return line.substr(0, i);
  }
  return line;
}

// A line that names an existing document (a regular file that cannot be
// run) is opened by the desktop; everything else is a command for the shell.
bool names_document(const std::string& line) {
  if (is_internal_command(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int32_t>(line.size())))
    return false;
  std::string path = platform_native_path(line.data(), line.size());
  return platform_is_regular_file(path) && !platform_is_executable_file(path);
}

int32_t start_command(const std::string& line, bool hidden) {
  // The command sees what the program has written so far.
  if (!write_out_before_start()) return -1;
  if (names_document(line)) {
    std::string path = platform_native_path(line.data(), line.size());
    const char* argv[] = {"sh", "-c", "exec xdg-open \"$1\"", "sh", path.c_str(), nullptr};
    return platform_spawn("/bin/sh", argv, hidden, true);
  }
  const char* argv[] = {"sh", "-c", line.c_str(), nullptr};
  return platform_spawn("/bin/sh", argv, hidden, true);
}

int32_t start_interactive_shell() {
  if (!write_out_before_start()) return -1;
  const char* shell = std::getenv("SHELL");
  if (shell == nullptr || shell[0] != '/' || !platform_is_executable_file(shell)) shell = "/bin/sh";
  const char* argv[] = {shell, nullptr};
  return platform_spawn(shell, argv, false, true);
}

bool stop_seen() { return stop_requested.load(RELAXED) != 0; }

// The wait ends, and the command with it, when the run is to stop (SIGTERM,
// SIGINT, Ctrl+Break); the window's close is not seen meanwhile.
int64_t wait_for_command(int32_t pid) {
  external_command_running.store(1, RELAXED);
  int64_t code = platform_wait(pid, stop_seen);
  external_command_running.store(0, RELAXED);
  return code;
}

void await_full_screen_mode(int32_t mode) {
  fullscreen_request.store(mode, std::memory_order_release);
  for (uint32_t waited = 0; waited < FULL_SCREEN_WAIT_MS; waited += 2) {
    if (fullscreen_mode.load(RELAXED) == mode || stop_requested.load(RELAXED)) return;
    platform_sleep_ms(2);
  }
}

// Leaves full screen before a command; gives the mode to return to.
int32_t leave_full_screen() {
  int32_t mode = fullscreen_mode.load(RELAXED);
  if (mode != 0) await_full_screen_mode(0);
  return mode;
}

void return_to_full_screen(int32_t mode) {
  if (mode != 0) await_full_screen_mode(mode);
}

// A command that is waited for. empty_code: the result when the line has no
// program part, so that nothing starts.
int64_t run_waiting(const std::string& line, bool hidden, int64_t empty_code) {
  if (!shell_usable()) return FAILURE_CODE;
  if (program_part(line).empty()) return empty_code;
  int32_t pid = start_command(line, hidden);
  if (pid < 0) return FAILURE_CODE;
  return wait_for_command(pid);
}

// The shown forms that wait: full screen is left around the command, and an
// empty command opens an interactive shell.
int64_t run_shown_waiting(const std::string& line, bool empty_line) {
  int32_t saved = leave_full_screen();
  int64_t code = 0;
  if (empty_line) {
    if (platform_has_terminal()) {
      int32_t pid = start_interactive_shell();
      code = pid < 0 ? FAILURE_CODE : wait_for_command(pid);
    }
  } else {
    code = run_waiting(line, false, 0);
  }
  return_to_full_screen(saved);
  return code;
}

void run_nowait(const std::string& line, bool hidden) {
  if (!shell_usable() || program_part(line).empty()) return;
  int32_t pid = start_command(line, hidden);
  if (pid >= 0) platform_reap_later(pid);
}
}  // namespace

bool is_internal_command(const uint8_t* text, int32_t length) {
  for (const char* name : INTERNAL_COMMANDS) {
    if (static_cast<int32_t>(std::strlen(name)) != length) continue;
    bool same = true;
    for (int32_t i = 0; i < length && same; ++i) {
      uint8_t c = text[i];
      if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
      same = c == static_cast<uint8_t>(name[i]);
    }
    if (same) return true;
  }
  return false;
}

int64_t shell_function(BasicString* command) {
  if (error_pending()) return FAILURE_CODE;
  std::string line = take_text(command);
  shell_exit_code = run_shown_waiting(line, line.empty());
  return shell_exit_code;
}

int64_t shell_function_hidden(BasicString* command) {
  if (error_pending()) return FAILURE_CODE;
  std::string line = take_text(command);
  if (line.empty()) {
    raise_error(5);
    return FAILURE_CODE;
  }
  shell_exit_code = run_waiting(line, true, FAILURE_CODE);
  return shell_exit_code;
}

void shell_statement(BasicString* command, bool command_given) {
  if (error_pending()) return;
  std::string line = command_given ? take_text(command) : std::string();
  run_shown_waiting(line, line.empty());
}

void shell_statement_hidden(BasicString* command, uint32_t options) {
  if (error_pending()) return;
  if (options & SHELL_OTHER_OPTION) {
    shell_nowait_hidden(command, options & SHELL_COMMAND_GIVEN);
    return;
  }
  if (!(options & SHELL_COMMAND_GIVEN)) {
    raise_error(5);
    return;
  }
  run_waiting(take_text(command), true, 0);
}

void shell_statement_nowait(BasicString* command, uint32_t options) {
  if (error_pending()) return;
  if (options & SHELL_OTHER_OPTION) {
    shell_nowait_hidden(command, options & SHELL_COMMAND_GIVEN);
    return;
  }
  std::string line = (options & SHELL_COMMAND_GIVEN) ? take_text(command) : std::string();
  if (!line.empty()) {
    run_nowait(line, false);
  } else if (platform_has_terminal()) {
    int32_t pid = start_interactive_shell();
    if (pid >= 0) platform_reap_later(pid);
  }
}

void shell_nowait_hidden(BasicString* command, uint32_t options) {
  if (error_pending()) return;
  std::string line = (options & SHELL_COMMAND_GIVEN) ? take_text(command) : std::string();
  if (line.empty()) {
    raise_error(5);
    return;
  }
  run_nowait(line, true);
}

}  // namespace basicrt::internal
