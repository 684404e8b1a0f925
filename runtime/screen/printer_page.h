// LPRINT's page: an image that PRINT writes into while printer_mode is set;
// sending pages to a printer belongs to the host layer (hooks below).
#pragma once
#include <atomic>
#include <cstdint>

#include "runtime/screen/image_table.h"

struct BasicString;

extern uint8_t printer_mode;
extern ImageHandle printer_page;
extern int32_t printer_column;
extern int32_t printer_width;
// Nonzero while the host layer sends a page (LPRINT waits).
extern std::atomic<int32_t> printer_sending;
// Milliseconds (SDL ticks) of the last output into the page.
extern uint32_t printer_last_output;
extern uint8_t printer_page_used;
// Sends the printer page (host layer); null: the page is only cleared.
extern void (*printer_send_hook)();

int32_t printer_position(int32_t n);
void print_to_printer(BasicString* text, bool new_line);
// The page is full or a form feed came: send it and clear it.
void printer_page_eject();
