// Splits one physical line into tokens: numbers (decimal with E or D
// exponents and type suffixes, &H and &O), strings, words (keywords in any
// case, names with their suffix), symbols. REM and ' end the line's tokens.
#pragma once
#include <vector>
#include "diagnostics.h"
#include "source_file.h"
#include "token.h"

namespace translator {

class Lexer {
 public:
  // Lines longer than this are refused (the dialect's own limit is far lower).
  static constexpr size_t LINE_LIMIT = 65535;
  // Longest name.
  static constexpr size_t NAME_LIMIT = 40;

  Lexer(const SourceFile& source, Diagnostics& diagnostics) : source_(source), diagnostics_(diagnostics) {}
  // The tokens of line n, ending with an EndOfLine token. A line with an
  // error gives its tokens up to the error and reports it.
  std::vector<Token> line_tokens(int n) const;

 private:
  const SourceFile& source_;
  Diagnostics& diagnostics_;
};

}  // namespace translator
