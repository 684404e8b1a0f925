// The function-key line: the labels of the function keys that KEY ON shows
// on the last row of page 0, KEY OFF, KEY LIST and KEY n; KEY n also holds
// the key-trap definitions 15-29 of ON KEY.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

constexpr int32_t KEY_LABEL_MAX = 15;  // characters in a label
// Labels of keys 1-10 (entries 1-10) and 11-12 (entries 30 and 31); null
// until defined; an empty label shows the key's number alone.
extern BasicString* key_labels[32];
extern uint8_t key_line_on;     // KEY ON
extern uint8_t key_line_shown;  // what the last row of page 0 shows

// Redraws the line when a label changed (key_line_dirty) or KEY ON / KEY OFF
// changed its state; SCREEN and CLS call it.
void key_line_refresh();
// KEY ON (on = 1) and KEY OFF (on = 0).
void key_line_set(int32_t on);
// KEY LIST: one line per key at the cursor of dest_image.
void key_list();
// KEY n, text: a label (n 1-10, 30, 31; at most 15 characters) or a
// key-trap definition (n 15-29: the last byte the scan code, the others
// OR-ed into the shift-state mask; empty clears it). Other n: error 5.
void key_define(int32_t n, BasicString* text);

}  // namespace basicrt::internal
