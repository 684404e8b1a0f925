// PRINT on dest_image: text at the text cursor, wrapping at the right edge,
// scrolling inside the text window, and the control characters; the print
// zones of the comma; the fit test before an item.
// print_string and fit_print_width leave a temporary argument alone (the
// caller prints the same text after fitting it and then releases it).
#pragma once
#include <cstdint>

#include "runtime/images/image_table.h"

namespace basicrt::internal {

struct BasicString;

extern uint8_t control_chars_off;
// Set while the function-key line prints its labels (control codes print as symbols).
extern uint8_t key_line_printing;
// The bell of CHR$(7): queues its tone; set by the sound layer.
extern void (*bell_hook)();

void print_string(BasicString* text, bool new_line);
void fit_print_width(BasicString* text);
void print_zone();
void new_line();
void set_control_chars(int32_t setting);

// Columns of an image as text: cells, cells of a fixed font, or pixels.
int32_t text_columns(const ImageRecord* image);
// Blank text cell of the image's foreground on a background.
uint16_t blank_cell(const ImageRecord* image, uint32_t background);

}  // namespace basicrt::internal
