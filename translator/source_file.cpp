#include "source_file.h"

namespace translator {

SourceFile::SourceFile(std::string path, std::string bytes) : path_(std::move(path)), bytes_(std::move(bytes)) {
  size_t start = 0;
  for (size_t i = 0; i < bytes_.size(); ++i) {
    if (bytes_[i] != '\n') continue;
    size_t end = i;
    if (end > start && bytes_[end - 1] == '\r') --end;
    lines_.emplace_back(start, end - start);
    start = i + 1;
  }
  if (start < bytes_.size()) {
    size_t end = bytes_.size();
    if (bytes_[end - 1] == '\r') --end;
    lines_.emplace_back(start, end - start);
  }
}

std::string_view SourceFile::line(int n) const {
  if (n < 1 || static_cast<size_t>(n) > lines_.size()) return {};
  const auto& [offset, length] = lines_[static_cast<size_t>(n - 1)];
  return std::string_view(bytes_).substr(offset, length);
}

}  // namespace translator
