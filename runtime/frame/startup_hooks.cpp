// Storage of the frame's plug-in points.
#include "runtime/frame/startup_hooks.h"

#include "runtime/sound/play_queue.h"

void (*play_queue_service_hook)() = sound_main_loop_step;
