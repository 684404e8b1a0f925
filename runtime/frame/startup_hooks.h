// Points where subsystems plug their start-up and main-loop services into the
// frame. Each is null until its subsystem registers it (from a static
// initialiser or from its own init function); the sound step is set from the
// start.
#pragma once
#include <SDL/SDL.h>

extern bool (*input_method_startup_hook)();
extern void (*play_queue_service_hook)();

extern SDL_Surface* composition_surface;
extern const char* fallback_font_paths[4];
