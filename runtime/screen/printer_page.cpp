#include "runtime/screen/printer_page.h"

#include <SDL/SDL.h>

#include "platform/sleep.h"
#include "runtime/frame/errors.h"
#include "runtime/screen/font_table.h"
#include "runtime/screen/text_cursor.h"
#include "runtime/screen/text_output.h"

uint8_t printer_mode = 0;
ImageHandle printer_page = 0;
int32_t printer_column = 1;
int32_t printer_width = 80;
std::atomic<int32_t> printer_sending{0};
uint32_t printer_last_output = 0;
uint8_t printer_page_used = 0;
void (*printer_send_hook)() = nullptr;

int32_t printer_position(int32_t n) {
  if (error_pending()) return 0;
  if (n < 0 || n > 3) {
    raise_error(5);
    return 0;
  }
  return printer_column;
}

void printer_page_eject() {
  if (printer_send_hook && printer_page_used) printer_send_hook();
  printer_page_used = 0;
  clear_screen(0, 15, 2);
}

void print_to_printer(BasicString* text, bool new_line) {
  if (error_pending()) return;
  while (printer_sending.load(std::memory_order_relaxed) != 0) platform_sleep_ms(64);
  uint32_t saved = dest_index;
  // CLEAR may have freed the page with the other program-made images.
  if (printer_page != 0) {
    uint32_t slot = static_cast<uint32_t>(-printer_page);
    if (slot >= image_count || !image_record(slot)->valid) printer_page = 0;
  }
  if (printer_page == 0) {
    uint32_t slot = create_image(640, 960, 13);
    if (slot == 0) {
      raise_error(7);
      return;
    }
    printer_page = -static_cast<int32_t>(slot);
    select_dest_slot(slot);
    set_image_font(16, dest_image);
    dest_image->foreground = 0;
    dest_image->background = 15;
    clear_screen(0, 15, 2);
    view_print(1, 60, true);
  } else {
    select_dest_slot(static_cast<uint32_t>(-printer_page));
  }
  printer_mode = 1;
  printer_page_used = 1;
  printer_last_output = SDL_GetTicks();
  print_string(text, new_line);
  printer_mode = 0;
  select_dest_slot(saved);
}
