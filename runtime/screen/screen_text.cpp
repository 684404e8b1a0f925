/*
 * Turns the displayed image into UTF-8 text and writes it to a file. On a text page the low byte
 * of each 16-bit cell is the character, and it is mapped through the code page. A graphics image
 * instead yields what its text shadow holds. Each row has its trailing spaces trimmed and ends
 * with a newline.
 */
#include "runtime/screen/screen_text.h"

#include <cstring>
#include <vector>

#include "platform/plain_files.h"
#include "runtime/images/image_table.h"
#include "runtime/images/text_shadow.h"
#include "runtime/screen/shared_copy.h"
#include "runtime/text/code_page.h"

namespace basicrt::internal {

std::string image_text(const ImageRecord* im) {
  if (im == nullptr || !im->valid || im->pixels == nullptr) return std::string();
  if (!im->text_mode) return text_shadow_read(im);
  std::string out;
  std::vector<uint16_t> cells(static_cast<size_t>(im->width) * im->height);
  // The cells are copied to a snapshot first, since the program thread may change them during the
  // read.
  shared_copy(cells.data(), im->pixels, cells.size() * sizeof(uint16_t));
  for (int32_t r = 0; r < im->height; ++r) {
    std::string line;
    const uint16_t* row = cells.data() + static_cast<size_t>(r) * im->width;
    // The high byte of the cell is its attribute and is dropped.
    for (int32_t c = 0; c < im->width; ++c) append_utf8(&line, code_page_character(static_cast<uint8_t>(row[c])));
    size_t end = line.find_last_not_of(' ');
    // A row of only spaces gives npos and becomes an empty line.
    line.resize(end == std::string::npos ? 0 : end + 1);
    out += line;
    out += '\n';
  }
  return out;
}

std::string visible_screen_text() { return image_text(display_image.load(std::memory_order_acquire)); }

bool screen_text_write(const std::string& path, std::string* error) {
  std::string text = visible_screen_text();
  int failure = platform_write_file(path, text.data(), text.size());
  // A nonzero result is taken as an error number and turned into its message.
  if (failure != 0) *error = std::strerror(failure);
  return failure == 0;
}

}  // namespace basicrt::internal
