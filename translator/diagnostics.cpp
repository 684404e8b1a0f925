#include "diagnostics.h"

#include <algorithm>

namespace translator {

namespace {
// Longest piece of a source line shown under an error.
constexpr size_t SHOWN_WIDTH = 160;

// A byte as it may appear on a terminal: tabs stay, other control bytes and
// bytes beyond ASCII (code page 437) show as '?'.
char shown_byte(unsigned char c) {
  if (c == '\t') return '\t';
  if (c < 32 || c >= 127) return '?';
  return static_cast<char>(c);
}
}  // namespace

void Diagnostics::error(SourcePos pos, std::string message) {
  if (full()) return;
  if (list_.size() + 1 == LIMIT) message = "Too many errors";
  list_.push_back({pos, std::move(message)});
}

std::string Diagnostics::format(const SourceFile& source) const {
  std::vector<Diagnostic> sorted = list_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic& a, const Diagnostic& b) {
    return a.pos.line != b.pos.line ? a.pos.line < b.pos.line : a.pos.column < b.pos.column;
  });
  std::string out;
  for (const Diagnostic& d : sorted) {
    out += source.path_of(d.pos.line) + ":" + std::to_string(source.physical_line(d.pos.line)) + ":" +
           std::to_string(d.pos.column) + ": " +
           d.message + "\n";
    std::string_view text = source.line(d.pos.line);
    size_t column = static_cast<size_t>(std::max(d.pos.column, 1)) - 1;
    column = std::min(column, text.size());
    // A long line is shown around the column.
    size_t first = column > SHOWN_WIDTH / 2 ? column - SHOWN_WIDTH / 2 : 0;
    size_t count = std::min(text.size() - first, SHOWN_WIDTH);
    std::string shown;
    std::string caret;
    for (size_t i = 0; i < count; ++i) {
      char c = shown_byte(static_cast<unsigned char>(text[first + i]));
      shown += c;
      if (first + i < column) caret += c == '\t' ? '\t' : ' ';
    }
    out += shown + "\n" + caret + "^\n";
  }
  return out;
}

}  // namespace translator
