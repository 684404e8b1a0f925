#include "runtime/images/text_shadow.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "runtime/images/font_table.h"
#include "runtime/images/image_table.h"
#include "runtime/text/code_page.h"

namespace basicrt::internal {

uint8_t text_shadow_enabled = 0;

namespace {

struct TextShadow {
  const ImageRecord* image;
  int32_t columns, rows;
  int32_t cell_width, cell_height;
  bool proportional;
  std::vector<uint32_t> cells;  // 0: nothing printed there
};

std::vector<TextShadow> shadows;
// The program thread writes the shadows, the main thread reads them; each
// operation holds this for a few microseconds.
std::mutex shadow_lock;

// Geometry of the image's text cells with its current font.
bool geometry(const ImageRecord* im, int32_t* cell_width, int32_t* cell_height, bool* proportional) {
  if (im == nullptr || im->text_mode || im->font < 0 || im->font >= FONT_TABLE_SIZE) return false;
  int32_t h = font_table[im->font].height;
  if (h < 1) return false;
  int32_t w = font_table[im->font].width;
  *proportional = w == 0;
  *cell_width = w == 0 ? 1 : w;
  *cell_height = h;
  return true;
}

TextShadow* find(const ImageRecord* im) {
  for (TextShadow& s : shadows)
    if (s.image == im) return &s;
  return nullptr;
}

// The image's shadow, made or remade to fit its current font; null when
// the image has no text cells.
TextShadow* shadow_of(const ImageRecord* im) {
  int32_t cw, ch;
  bool proportional;
  if (!geometry(im, &cw, &ch, &proportional)) return nullptr;
  int32_t columns = im->width / cw, rows = im->height / ch;
  if (columns < 1 || rows < 1) return nullptr;
  TextShadow* s = find(im);
  if (s == nullptr) {
    shadows.push_back(TextShadow{im, 0, 0, 0, 0, false, {}});
    s = &shadows.back();
  }
  if (s->columns != columns || s->rows != rows || s->cell_width != cw || s->cell_height != ch) {
    s->columns = columns;
    s->rows = rows;
    s->cell_width = cw;
    s->cell_height = ch;
    s->proportional = proportional;
    s->cells.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
  }
  return s;
}

// Changes rows top to bottom (from 1, clamped to the shadow) of the image's
// shadow under the lock: change(cells, columns, first, last).
template <class Change>
void change_rows(const ImageRecord* im, int32_t top, int32_t bottom, Change change) {
  if (!text_shadow_enabled) return;
  std::lock_guard<std::mutex> guard(shadow_lock);
  TextShadow* s = shadow_of(im);
  if (s == nullptr) return;
  if (top < 1) top = 1;
  if (bottom > s->rows) bottom = s->rows;
  if (bottom < top) return;
  change(s->cells.data(), static_cast<size_t>(s->columns), top, bottom);
}

}  // namespace

void text_shadow_put(const ImageRecord* im, int32_t row, int32_t column, uint32_t character) {
  if (!text_shadow_enabled) return;
  std::lock_guard<std::mutex> guard(shadow_lock);
  TextShadow* s = shadow_of(im);
  if (s == nullptr || row < 1 || row > s->rows || column < 1 || column > s->columns) return;
  // Kept as Unicode: a font of code-page characters maps them here.
  bool unicode = font_table[im->font].options & FONT_UNICODE;
  uint32_t shown = unicode ? character : code_page_character(static_cast<uint8_t>(character));
  s->cells[static_cast<size_t>(row - 1) * s->columns + (column - 1)] = shown == 0 ? ' ' : shown;
}

void text_shadow_scroll(const ImageRecord* im, int32_t top, int32_t bottom) {
  change_rows(im, top, bottom, [](uint32_t* cells, size_t w, int32_t first, int32_t last) {
    if (last > first) std::memmove(cells + (first - 1) * w, cells + first * w, (last - first) * w * sizeof(uint32_t));
    std::memset(cells + (last - 1) * w, 0, w * sizeof(uint32_t));
  });
}

void text_shadow_clear_rows(const ImageRecord* im, int32_t top, int32_t bottom) {
  change_rows(im, top, bottom, [](uint32_t* cells, size_t w, int32_t first, int32_t last) {
    std::memset(cells + (first - 1) * w, 0, (last - first + 1) * w * sizeof(uint32_t));
  });
}

void text_shadow_clear_pixels(const ImageRecord* im, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!text_shadow_enabled) return;
  std::lock_guard<std::mutex> guard(shadow_lock);
  TextShadow* s = shadow_of(im);
  if (s == nullptr) return;
  for (int32_t r = 0; r < s->rows; ++r) {
    int32_t top = r * s->cell_height, bottom = top + s->cell_height - 1;
    if (top < y1 || bottom > y2) continue;
    for (int32_t c = 0; c < s->columns; ++c) {
      int32_t left = c * s->cell_width, right = left + s->cell_width - 1;
      if (left >= x1 && right <= x2) s->cells[static_cast<size_t>(r) * s->columns + c] = 0;
    }
  }
}

void text_shadow_forget(const ImageRecord* im) {
  std::lock_guard<std::mutex> guard(shadow_lock);
  for (size_t i = 0; i < shadows.size(); ++i) {
    if (shadows[i].image == im) {
      shadows.erase(shadows.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

std::string text_shadow_read(const ImageRecord* im) {
  std::lock_guard<std::mutex> guard(shadow_lock);
  std::string out;
  const TextShadow* s = find(im);
  int32_t cw, ch;
  bool proportional;
  int32_t rows = 0;
  if (s != nullptr) {
    rows = s->rows;
  } else if (geometry(im, &cw, &ch, &proportional)) {
    rows = im->height / ch;
  }
  for (int32_t r = 0; r < rows; ++r) {
    std::string line;
    if (s != nullptr) {
      const uint32_t* cells = s->cells.data() + static_cast<size_t>(r) * s->columns;
      for (int32_t c = 0; c < s->columns; ++c) {
        // A proportional row holds its characters at their pixel columns:
        // they are read in order, without the room between them.
        if (cells[c] == 0) {
          if (!s->proportional) line += ' ';
          continue;
        }
        append_utf8(&line, cells[c]);
      }
    }
    size_t end = line.find_last_not_of(' ');
    line.resize(end == std::string::npos ? 0 : end + 1);
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace basicrt::internal
