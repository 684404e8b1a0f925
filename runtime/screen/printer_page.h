// LPRINT's page: an image that PRINT writes into while printer_mode is set.
// A page goes to the printer (platform/printer.h) when it is full, at a form
// feed, when nothing was printed on it for 10 seconds (the main loop's
// printer service) and at shutdown.
#pragma once
#include <atomic>
#include <cstdint>

#include "runtime/images/image_table.h"

namespace basicrt::internal {

struct BasicString;

// A flag of ImageRecord.flags that only the printer's own page carries.
constexpr uint32_t PRINTER_PAGE = 0x100;

extern uint8_t printer_mode;
extern ImageHandle printer_page;
extern int32_t printer_column;
extern int32_t printer_width;
// Who works on the page: 0 nobody, 1 the program thread (LPRINT, CLEAR),
// 2 the main thread sending it after its timeout. The page and the two
// values below are handed over through it.
extern std::atomic<int32_t> printer_busy;
// Milliseconds (SDL ticks) of the last output into the page.
extern uint32_t printer_last_output;
// The page holds output not yet sent.
extern uint8_t printer_page_used;

int32_t printer_position(int32_t n);
void print_to_printer(BasicString* text, bool new_line);
// The page is full or a form feed came (inside LPRINT): send it and clear it.
void printer_page_eject();
// The image in `slot` is being freed (CLEAR frees the printer page with the
// program's other images): the printer forgets its page, unsent output included.
void printer_page_forget(uint32_t slot);
// Main thread, every pass: sends a page left untouched for 10 seconds.
void printer_service();
// Shutdown, once the program thread has stopped: sends a page still open.
void printer_shutdown();

}  // namespace basicrt::internal
