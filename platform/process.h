// Starting other programs and waiting for them.
#pragma once
#include <cstdint>

// Whether the system shell (/bin/sh) can be run.
bool platform_shell_available();

// Starts the program at path with the argument vector argv (argv[0] first,
// a null pointer last) and this process's environment, without a shell;
// only the standard streams are handed on.
// hidden: the child's standard streams go to /dev/null. Gives the child's
// process id, or -1 when it could not be started.
int32_t platform_spawn(const char* path, const char* const* argv, bool hidden);

// Waits for a started child and gives its exit code: the status it passed to
// exit (0 to 255), or 128 + the signal number when a signal ended it (the
// value a shell reports for it).
int32_t platform_wait(int32_t pid);

// Reaps a child that nobody waits for once it ends, so that it does not stay
// behind as a zombie.
void platform_reap_later(int32_t pid);

// Whether the process was started from a terminal (its standard input is one).
bool platform_has_terminal();
