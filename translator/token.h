// Tokens of one source line.
#pragma once
#include <string>
#include "basic_types.h"
#include "source_file.h"

namespace translator {

enum class TokenKind {
  Number,     // numeric literal: value and type below
  String,     // "text": the bytes between the quotes
  Word,       // keyword or name, upper case, with its suffix apart
  Symbol,     // + - * / \ ^ = < > <= >= <> ( ) , ; : # . and ? (PRINT)
  Data,       // the items of a DATA statement as written, up to ':' outside quotes
  EndOfLine,
};

struct Token {
  TokenKind kind = TokenKind::EndOfLine;
  // word (upper case), symbol, string bytes, or the number as written; at
  // the end of a line, the text of its comment (after ' or REM)
  std::string text;
  char suffix = 0;      // a word's or number's type suffix, 0 when none
  SourcePos pos;
  size_t end_column = 0;  // column just after the token
  long double number = 0;
  BasicType number_type = BasicType::Integer;
  bool whole_number = false;  // written with digits only (a line number may be one)

  bool is(TokenKind k, const char* t) const { return kind == k && text == t; }
  bool is_word(const char* t) const { return kind == TokenKind::Word && suffix == 0 && text == t; }
  bool is_symbol(const char* t) const { return is(TokenKind::Symbol, t); }
};

}  // namespace translator
