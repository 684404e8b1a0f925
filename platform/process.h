// Starting other programs and waiting for them.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// Whether the system shell (/bin/sh) can be run.
bool platform_shell_available();

// Starts the program at path with the argument vector argv (argv[0] first,
// a null pointer last) and this process's environment, without a shell;
// only the standard streams are handed on. The child starts with no signal
// blocked and every signal at its default action, whatever the calling
// thread blocks or the process ignores.
// hidden: the child's standard streams go to /dev/null.
// own_group: the child leads a process group of its own, so that stopping it
// (platform_wait) reaches everything it started; not while this process runs
// in the foreground of its terminal, where the child shares the terminal
// (and the terminal's Ctrl+C) with it.
// Gives the child's process id, or -1 when it could not be started.
int32_t platform_spawn(const char* path, const char* const* argv, bool hidden, bool own_group);

// Waits for a started child and gives its exit code: the status it passed to
// exit (0 to 255), or 128 + the signal number when a signal ended it (the
// value a shell reports for it). `abandon` (may be null) is polled while the
// child runs; when it returns true the child (and its process group, when it
// leads one) is sent SIGTERM, then SIGKILL if it has not ended half a second
// later, and its status is given as above.
int32_t platform_wait(int32_t pid, bool (*abandon)());

// Reaps a child that nobody waits for once it ends, so that it does not stay
// behind as a zombie.
void platform_reap_later(int32_t pid);

// Whether the process was started from a terminal (its standard input is one).
bool platform_has_terminal();

}  // namespace basicrt::internal
