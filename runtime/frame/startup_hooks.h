// Points where subsystems plug their start-up and main-loop services into the
// frame. Each is null until its subsystem registers it (from a static
// initialiser or from its own init function); the sound step is set from the
// start.
#pragma once

extern void (*play_queue_service_hook)();
