// Storage of the frame's plug-in points.
#include "runtime/frame/startup_hooks.h"

bool (*input_method_startup_hook)() = nullptr;
void (*play_queue_service_hook)() = nullptr;
void (*close_files_hook)() = nullptr;
