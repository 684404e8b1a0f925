// SHELL: running system commands from the program, waiting for them or not,
// with their window shown or hidden, and the SHELL function's exit code.
//
// A command line goes to /bin/sh -c exactly as written. A line that is not
// a shell built-in name and names an existing document (a regular file that
// cannot be run) is opened with xdg-open instead. "Hidden" sends the
// command's standard streams to /dev/null. An empty command opens an
// interactive shell on the terminal the program was started from, and
// returns at once when there is none.
//
// Exit codes: the command's exit status (0 to 255; the shell's 127 when the
// command does not exist, 126 when it cannot be run), 128 + the signal
// number when a signal ended it, 1 when nothing could be started.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

// -1 not yet probed; 1 the shell can run; 0 it cannot (nothing starts).
extern int32_t command_interpreter;
// The last result of the two SHELL functions.
extern int64_t shell_exit_code;

// Option bits of the hidden and no-wait forms.
constexpr uint32_t SHELL_OTHER_OPTION = 1;    // no-wait (resp. hide) was given too
constexpr uint32_t SHELL_COMMAND_GIVEN = 2;   // a command argument was written

int64_t shell_function(BasicString* command);
int64_t shell_function_hidden(BasicString* command);
void shell_statement(BasicString* command, bool command_given);
void shell_statement_hidden(BasicString* command, uint32_t options);
void shell_statement_nowait(BasicString* command, uint32_t options);
void shell_nowait_hidden(BasicString* command, uint32_t options);

// Whether the whole text is one of the command interpreter's built-in words.
bool is_internal_command(const uint8_t* text, int32_t length);

}  // namespace basicrt::internal
