#include "runtime/screen/printer_page.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <vector>

#include "platform/printer.h"
#include "platform/sleep.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/images/font_table.h"
#include "runtime/screen/text_cursor.h"
#include "runtime/screen/text_output.h"

namespace basicrt::internal {

uint8_t printer_mode = 0;
ImageHandle printer_page = 0;
int32_t printer_column = 1;
int32_t printer_width = 80;
std::atomic<int32_t> printer_busy{0};
uint32_t printer_last_output = 0;
uint8_t printer_page_used = 0;

namespace {
constexpr uint32_t PAGE_TIMEOUT_MS = 10000;
constexpr uint8_t PAPER_COLOUR = 15;
// The page's record while the printer has one; set and cleared with the page
// taken, so that the main thread's service reads it safely.
ImageRecord* page_in_use = nullptr;

// The printer's page record, or null when it has none (or the slot no
// longer holds its page).
ImageRecord* page_record() {
  if (printer_page == 0) return nullptr;
  auto slot = static_cast<uint32_t>(-printer_page);
  if (slot >= image_count) return nullptr;
  ImageRecord* page = image_record(slot);
  if (!page->valid || (page->flags & PRINTER_PAGE) == 0) return nullptr;
  return page;
}

// Takes the page for the program thread; false when the shutdown came first.
bool take_page() {
  for (;;) {
    int32_t idle = 0;
    if (printer_busy.compare_exchange_weak(idle, 1, std::memory_order_acquire)) return true;
    if (stop_requested.load(std::memory_order_relaxed) != 0) return false;
    platform_sleep_ms(1);
  }
}

void give_page_back() { printer_busy.store(0, std::memory_order_release); }

// Sends the page's pixels to the printer in colour.
void send_page(const ImageRecord* page) {
  const uint32_t* palette = page->palette;
  std::vector<uint32_t> rgb(static_cast<size_t>(page->width) * page->height);
  for (size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = palette == nullptr ? (page->pixels[i] == PAPER_COLOUR ? 0xFFFFFF : 0) : palette[page->pixels[i]] & 0xFFFFFF;
  platform_print_page(rgb.data(), page->width, page->height);
}

// A fresh sheet: the whole page in the paper colour, printing from its top.
void blank_page(ImageRecord* page) {
  std::fill(page->pixels, page->pixels + static_cast<size_t>(page->width) * page->height, PAPER_COLOUR);
  page->print_row = page->print_top;
  page->print_column = 1;
  page->wrap_pending = 0;
  printer_column = 1;
  printer_page_used = 0;
}
}  // namespace

int32_t printer_position(int32_t n) {
  if (error_pending()) return 0;
  if (n < 0 || n > 3) {
    raise_error(5);
    return 0;
  }
  return printer_column;
}

void printer_page_eject() {
  ImageRecord* page = page_record();
  if (page == nullptr) return;
  if (printer_page_used) send_page(page);
  printer_page_used = 0;
  clear_screen(0, PAPER_COLOUR, 2);
}

void print_to_printer(BasicString* text, bool new_line) {
  if (error_pending()) return;
  if (!take_page()) return;
  uint32_t saved = dest_index;
  if (page_record() == nullptr) {
    printer_page = 0;
    uint32_t slot = create_image(640, 960, 13);
    if (slot == 0) {
      give_page_back();
      raise_error(7);
      return;
    }
    printer_page = -static_cast<int32_t>(slot);
    page_in_use = image_record(slot);
    page_in_use->flags |= PRINTER_PAGE;
    select_dest_slot(slot);
    set_image_font(16, dest_image);
    dest_image->foreground = 0;
    dest_image->background = PAPER_COLOUR;
    clear_screen(0, PAPER_COLOUR, 2);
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
  give_page_back();
}

void printer_page_forget(uint32_t slot) {
  if (printer_page == 0 || slot != static_cast<uint32_t>(-printer_page)) return;
  bool taken = take_page();
  printer_page = 0;
  page_in_use = nullptr;
  printer_page_used = 0;
  printer_column = 1;
  if (taken) give_page_back();
}

void printer_service() {
  int32_t idle = 0;
  if (!printer_busy.compare_exchange_strong(idle, 2, std::memory_order_acquire)) return;
  if (page_in_use != nullptr && printer_page_used && SDL_GetTicks() - printer_last_output >= PAGE_TIMEOUT_MS) {
    send_page(page_in_use);
    blank_page(page_in_use);
  }
  printer_busy.store(0, std::memory_order_release);
}

void printer_shutdown() {
  if (page_in_use != nullptr && printer_page_used) send_page(page_in_use);
  printer_page_used = 0;
}

}  // namespace basicrt::internal
