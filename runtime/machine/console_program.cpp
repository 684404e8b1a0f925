/*
 * Selecting a console program only sets the shared console_program flag to 1.
 */
#include "runtime/machine/console_program.h"

#include "runtime/core/frame_state.h"

namespace basicrt::internal {

void console_program_select() { console_program = 1; }

}  // namespace basicrt::internal
