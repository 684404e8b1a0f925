/*
 * Turns one numbered source line into tokens: uppercased words with an optional type suffix,
 * decimal and &H/&O numbers typed by suffix or value, quoted strings, and one- or two-character
 * symbols. Every returned list ends in an EndOfLine token, which also carries the text of a ' or
 * REM comment. A DATA statement keeps its items as written, in one Data token up to the next
 * unquoted colon. Errors go to diagnostics_, and the line is cut off there with EndOfLine at the
 * error's column.
 */
#include "lexer.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <string_view>

namespace translator {

namespace {

bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_suffix(unsigned char c) { return c == '%' || c == '&' || c == '!' || c == '#' || c == '$'; }

// Reads a decimal literal starting at i; returns the index after it.
size_t read_decimal(std::string_view text, size_t i, Token& token) {
  size_t start = i;
  bool dot = false;
  bool exponent = false;
  bool double_exponent = false;
  size_t digits = 0;
  while (i < text.size() && (is_digit(static_cast<unsigned char>(text[i])) || (text[i] == '.' && !dot))) {
    if (text[i] == '.') {
      dot = true;
    } else if (digits > 0 || text[i] != '0') {
      ++digits;
    }
    ++i;
  }
  std::string spelled(text.substr(start, i - start));
  // The exponent letter is taken only when digits follow, optionally signed, so in 1E the E is
  // left to start a word. A D exponent is respelled E for strtold and makes the literal DOUBLE.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && is_digit(static_cast<unsigned char>(text[j]))) {
      exponent = true;
      double_exponent = text[i] == 'D' || text[i] == 'd';
      spelled += 'E';
      spelled += std::string(text.substr(i + 1, j - i - 1));
      i = j;
      while (i < text.size() && is_digit(static_cast<unsigned char>(text[i]))) spelled += text[i++];
    }
  }
  token.kind = TokenKind::Number;
  token.text = spelled;
  token.number = std::strtold(spelled.c_str(), nullptr);
  token.whole_number = !dot && !exponent;
  // A written suffix wins over the value. $ is not a numeric suffix and is left unread.
  if (i < text.size() && (text[i] == '%' || text[i] == '&' || text[i] == '!' || text[i] == '#')) {
    token.suffix = text[i++];
    token.number_type = *type_of_suffix(token.suffix);
  } else if (double_exponent || digits > 7) {
    token.number_type = BasicType::Double;
  } else if (token.whole_number && token.number <= 32767) {
    token.number_type = BasicType::Integer;
  } else if (token.whole_number && token.number <= 2147483647.0L) {
    token.number_type = BasicType::Long;
  } else {
    token.number_type = BasicType::Single;
  }
  return i;
}

}  // namespace

std::vector<Token> Lexer::line_tokens(int n) const {
  std::vector<Token> tokens;
  std::string_view text = source_.line(n);
  // at: where the tokens end; comment: where the comment's text starts, if any.
  auto end_token = [&](size_t at, size_t comment = std::string_view::npos) {
    Token t;
    t.kind = TokenKind::EndOfLine;
    t.pos = {n, static_cast<int>(at + 1)};
    t.end_column = at + 1;
    if (comment != std::string_view::npos && comment <= text.size()) t.text = std::string(text.substr(comment));
    tokens.push_back(t);
    return tokens;
  };
  // An overlong line yields just the EndOfLine token after the error.
  if (text.size() > LINE_LIMIT) {
    diagnostics_.error({n, 1}, "Line too long");
    return end_token(0);
  }
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    Token t;
    t.pos = {n, static_cast<int>(i + 1)};
    if (c == '\'') return end_token(i, i + 1);
    if (c == '"') {
      // A string without a closing quote runs to the end of the line.
      size_t close = text.find('"', i + 1);
      size_t stop = close == std::string_view::npos ? text.size() : close;
      t.kind = TokenKind::String;
      t.text = std::string(text.substr(i + 1, stop - i - 1));
      i = close == std::string_view::npos ? text.size() : close + 1;
    } else if (is_digit(c) || (c == '.' && i + 1 < text.size() && is_digit(static_cast<unsigned char>(text[i + 1])))) {
      i = read_decimal(text, i, t);
    } else if (c == '&' && i + 1 < text.size() && std::strchr("HhOo", text[i + 1]) != nullptr && text[i + 1] != 0) {
      bool hex = text[i + 1] == 'H' || text[i + 1] == 'h';
      size_t j = i + 2;
      uint64_t value = 0;
      bool too_big = false;
      while (j < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[j])) != 0
                                     : (text[j] >= '0' && text[j] <= '7'))) {
        int digit = std::isdigit(static_cast<unsigned char>(text[j])) ? text[j] - '0'
                                                                       : (std::toupper(text[j]) - 'A' + 10);
        value = value * (hex ? 16 : 8) + static_cast<uint64_t>(digit);
        // Values past 32 bits are flagged, and digits keep being consumed to the end of the
        // literal.
        if (value > 0xFFFFFFFFull) too_big = true;
        ++j;
      }
      // &H or &O with no digits is a syntax error.
      if (j == i + 2 || too_big) {
        diagnostics_.error(t.pos, too_big ? "Overflow" : "Syntax error");
        return end_token(i);
      }
      t.kind = TokenKind::Number;
      t.text = std::string(text.substr(i, j - i));
      if (j < text.size() && (text[j] == '%' || text[j] == '&')) t.suffix = text[j++];
      // &H literals of 16 bits are INTEGER (&HFFFF is -1); wider ones LONG.
      if (value <= 0xFFFF && t.suffix != '&') {
        t.number_type = BasicType::Integer;
        t.number = static_cast<int16_t>(static_cast<uint16_t>(value));
      } else {
        t.number_type = BasicType::Long;
        t.number = static_cast<int32_t>(static_cast<uint32_t>(value));
      }
      i = j;
    } else if (is_letter(c)) {
      size_t j = i;
      // Dots belong to words, so A.B is one word token.
      while (j < text.size() && (is_letter(static_cast<unsigned char>(text[j])) ||
                                 is_digit(static_cast<unsigned char>(text[j])) || text[j] == '.')) {
        ++j;
      }
      t.kind = TokenKind::Word;
      for (size_t k = i; k < j; ++k) t.text += static_cast<char>(std::toupper(static_cast<unsigned char>(text[k])));
      // The limit applies before the type suffix.
      if (j - i > NAME_LIMIT) {
        diagnostics_.error(t.pos, "Identifier too long");
        return end_token(i);
      }
      if (j < text.size() && is_suffix(static_cast<unsigned char>(text[j]))) t.suffix = text[j++];
      i = j;
      // REM ends the line. The comment text starts right after the keyword, and the token's column
      // is REM's own.
      if (t.text == "REM" && t.suffix == 0) return end_token(t.pos.column - 1, j);
      // A statement starts at the start of the line, after ':', THEN or ELSE, or after a leading
      // line number. Only there is DATA taken raw.
      bool statement_start = tokens.empty() || tokens.back().is_symbol(":") || tokens.back().is_word("THEN") ||
                             tokens.back().is_word("ELSE") ||
                             (tokens.size() == 1 && tokens[0].kind == TokenKind::Number);
      if (t.text == "DATA" && t.suffix == 0 && statement_start) {
        // The items are taken as written: only quotes and the ':' that ends
        // the statement count.
        t.end_column = i + 1;
        tokens.push_back(std::move(t));
        size_t stop = i;
        bool quoted = false;
        // Colons inside quotes do not end the items.
        while (stop < text.size() && (quoted || text[stop] != ':')) {
          if (text[stop] == '"') quoted = !quoted;
          ++stop;
        }
        Token items;
        items.kind = TokenKind::Data;
        items.pos = {n, static_cast<int>(i + 1)};
        items.text = std::string(text.substr(i, stop - i));
        items.end_column = stop + 1;
        tokens.push_back(std::move(items));
        // The ':' stays unread and becomes a Symbol on the next pass.
        i = stop;
        continue;
      }
    } else {
      // Two-character operators are tried first, and the reversed spellings =<, => and >< are
      // rewritten to <=, >= and <>.
      static const char* const pairs[] = {"<=", ">=", "<>", "=<", "=>", "><"};
      t.kind = TokenKind::Symbol;
      for (const char* p : pairs) {
        if (text.substr(i, 2) == p) t.text = p;
      }
      if (t.text == "=<") t.text = "<=";
      if (t.text == "=>") t.text = ">=";
      if (t.text == "><") t.text = "<>";
      if (t.text.empty()) {
        // c == 0 is refused for the same strchr reason as above.
        if (std::strchr("+-*/\\^=<>(),;:#.?", static_cast<char>(c)) == nullptr || c == 0) {
          diagnostics_.error(t.pos, "Syntax error");
          return end_token(i);
        }
        t.text = std::string(1, static_cast<char>(c));
        i += 1;
      } else {
        i += 2;
      }
    }
    t.end_column = i + 1;
    tokens.push_back(std::move(t));
  }
  return end_token(text.size());
}

}  // namespace translator
