// Errors in the program, in the dialect's words, each with its place:
// FILE:LINE:COLUMN: message, then the source line and a caret under the column.
#pragma once
#include <string>
#include <vector>
#include "source_file.h"

namespace translator {

struct Diagnostic {
  SourcePos pos;
  std::string message;
};

class Diagnostics {
 public:
  // More errors than this end the translation with "Too many errors".
  static constexpr size_t LIMIT = 100;

  void error(SourcePos pos, std::string message);
  bool any() const { return !list_.empty(); }
  bool full() const { return list_.size() >= LIMIT; }
  const std::vector<Diagnostic>& list() const { return list_; }
  // Every error, formatted with its line and caret, in the order of the source.
  std::string format(const SourceFile& source) const;

 private:
  std::vector<Diagnostic> list_;
};

}  // namespace translator
