// DATE$, TIME$ and COMMAND$.
#pragma once

namespace basicrt::internal {

struct BasicString;

// DATE$: today's local date as "mm-dd-yyyy"; TIME$: the local time of day
// as "hh:mm:ss" on the 24-hour clock. Each a new temporary.
BasicString* date_text();
BasicString* time_text();
// DATE$ = ... and TIME$ = ...: a program does not set the system's clock;
// both raise "Permission denied" (70), which the program can trap.
void date_assign(BasicString* text);
void time_assign(BasicString* text);

// COMMAND$: the arguments the program was started with, separated by single
// spaces, as a new temporary. Their letters keep their case (file names on
// this system are case-sensitive).
BasicString* command_text();

}  // namespace basicrt::internal
