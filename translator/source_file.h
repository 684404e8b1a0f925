// A BASIC source file as bytes and physical lines (CR LF or LF; a final line
// may lack its end). The text is code page 437: bytes are kept as they are.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace translator {

struct SourcePos {
  int line = 0;    // physical line, from 1
  int column = 0;  // byte column, from 1
};

class SourceFile {
 public:
  SourceFile(std::string path, std::string bytes);
  const std::string& path() const { return path_; }
  size_t line_count() const { return lines_.size(); }
  // Line n (from 1) without its line end.
  std::string_view line(int n) const;

 private:
  std::string path_;
  std::string bytes_;
  std::vector<std::pair<size_t, size_t>> lines_;  // offset, length
};

}  // namespace translator
