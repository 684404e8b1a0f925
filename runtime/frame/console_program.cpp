/*
 * Sets the frame's console_program flag to 1.
 */
#include "runtime/frame/console_program.h"

#include "runtime/frame/frame_state.h"

void console_program_select() { console_program = 1; }
