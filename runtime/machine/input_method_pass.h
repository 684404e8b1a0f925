// The machine's side of the input-method layer: its start-up, and the step
// of each event pass that takes one of its events (a changed composition is
// drawn on the display's composition surface, committed text is typed as
// keys). Main thread only.
#pragma once

namespace basicrt::internal {

// Fonts tried, in order and once, for the first composition: a font in the
// current folder, then fonts with wide coverage from Debian's packages.
extern const char* const composition_font_paths[4];

// Start-up: makes the surface and starts the layer. False when the surface
// cannot be made (*surface_failed is set) or the layer fails.
bool input_method_startup(bool* surface_failed);

// One event of the layer, if any.
void input_method_pass();

}  // namespace basicrt::internal
