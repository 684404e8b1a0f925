/*
 * Reads a program line by line through the Lexer, keeping one line's tokens in tokens_ with
 * position_ as the cursor, and builds the Program's statement tree. parse() opens the Module
 * construct, then alternates parse_block for the module's code with parse_procedure at each SUB or
 * FUNCTION. parse_block parses statements until it meets a closing word that some open construct
 * in open_ accepts, and it reports and skips any other closer. Errors are thrown as ParseFailure.
 * parse_statement catches them through recover, which reports the error and skips to the
 * statement's end, while fatal ones reach parse() and stop the whole parse. DATA items, TYPE
 * records, DECLAREs and DEF FN functions are stored in program_ rather than in the block where
 * they stand.
 */
#include "parser.h"

#include <cctype>
#include <set>
#include "include_file.h"
#include "parse_failure.h"
#include "statement_forms.h"

namespace translator {

namespace {

// Statements of the dialect that the translator does not handle yet: they are
// refused by name.
const std::set<std::string>& unavailable_statements() {
  // Each word here is refused by name in parse_simple, and is_reserved_word also counts it, so
  // none can be a label, variable or SUB name. KEY followed by "(" is let through as KEY(n)
  // ON/OFF/STOP.
  static const std::set<std::string> words = {
      "SHELL", "KEY",
      "LOCK", "UNLOCK", "CLEAR", "POKE", "OUT", "WAIT", "SEG", "PCOPY",
      "LPRINT", "STRIG", "PEN", "RUN", "IOCTL", "BLOAD", "BSAVE", "RESET", "CALLS", "ABSOLUTE",
      "INTERRUPT", "COM"};
  return words;
}

// Words that parse_simple will not read as an assignment or a SUB call, that load_line will not
// take as a label and that the name checks refuse as identifiers.
const std::set<std::string>& reserved_words() {
  static const std::set<std::string> words = {
      "AND", "AS", "CALL", "CASE", "CLOSE", "CLS", "COLOR", "CONST", "DECLARE", "DEFDBL", "DEFINT",
      "DEFLNG", "DEFSNG", "DEFSTR", "DIM", "DO", "DOUBLE", "ELSE", "ELSEIF", "END", "EQV", "EXIT",
      "FOR", "FUNCTION", "GOSUB", "GOTO", "IF", "IMP", "INPUT", "INTEGER", "IS", "LET", "LINE",
      "LOCATE", "LONG", "LOOP", "MOD", "NEXT", "NOT", "ON", "OPEN", "OR", "OUTPUT", "APPEND",
      "PRINT", "RANDOMIZE", "REM", "RETURN", "SCREEN", "SELECT", "SINGLE", "STEP", "STOP", "STRING",
      "SUB", "SYSTEM", "THEN", "TO", "UNTIL", "USING", "WEND", "WHILE", "XOR", "RANDOM", "BINARY",
      "ACCESS", "LEN", "TIMER", "REDIM", "ERASE", "OPTION", "DATA", "READ", "RESTORE", "DEF", "STATIC", "SHARED", "ERROR", "RESUME",
      "TYPE", "GET", "PUT", "SWAP", "WRITE", "KILL", "NAME", "MKDIR", "RMDIR", "CHDIR", "FILES", "SEEK", "ENVIRON",
      "SLEEP", "BEEP", "SOUND", "PLAY", "PSET", "PRESET", "CIRCLE", "PAINT", "DRAW", "VIEW", "WINDOW", "PALETTE",
      "WIDTH", "COMMON", "CHAIN", "FIELD", "LSET", "RSET"};
  return words;
}

}  // namespace

// True for a word in either set; callers test only words without a suffix against it, except
// DECLARE, which tests any word.
bool is_reserved_word(const std::string& word) {
  return reserved_words().count(word) != 0 || unavailable_statements().count(word) != 0;
}

// tokens_ starts with one default Token, so it is never empty and peek's fallback to
// tokens_.back() has a token before load_line has read anything.
Parser::Parser(SourceFile& source, Diagnostics& diagnostics)
    : source_(source), diagnostics_(diagnostics), lexer_(source, diagnostics) {
  Token end;
  tokens_.push_back(end);
}

// ---- lines and tokens ------------------------------------------------------

const Token& Parser::peek(size_t ahead) const {
  // Looking past the line's end gives the last token, which line_tokens makes an EndOfLine, so any
  // look-ahead distance stays in range.
  size_t at = position_ + ahead;
  return at < tokens_.size() ? tokens_[at] : tokens_.back();
}

// The cursor never moves past EndOfLine, so repeated advance calls at a line's end are harmless.
// last_end_column_ remembers where the consumed token ended, for header_from.
void Parser::advance() {
  if (cur().kind != TokenKind::EndOfLine) {
    last_end_column_ = cur().end_column;
    ++position_;
  }
}

// Returns false when the source has no more lines or diagnostics_ is full, which ends parsing. The
// text carried by the line's last token goes to read_metacommand before any token is used, so an
// $INCLUDE file's lines follow this one.
bool Parser::load_line(Block& labels) {
  if (diagnostics_.full() || !source_.read_line()) return false;
  ++line_;
  tokens_ = lexer_.line_tokens(line_);
  position_ = 0;
  have_line_ = true;
  read_metacommand(tokens_.back().text);
  const Token& first = cur();
  // Adds a Label statement to labels and skips its tokens: 1 for a line number, 2 for a name and
  // its colon. A named label's header text gets its colon back.
  auto label = [&](std::string text, bool numbered, size_t skip) {
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Label;
    s->header = {first.pos, numbered ? text : text + ":"};
    s->name = std::move(text);
    s->numbered = numbered;
    labels.push_back(std::move(s));
    for (size_t i = 0; i < skip; ++i) advance();
  };
  // A leading whole number without suffix is a line number: "10 PRINT" gives label "10". Numbers
  // above 65529 are a syntax error, and their token is skipped so the rest of the line still
  // parses.
  if (first.kind == TokenKind::Number && first.whole_number && first.suffix == 0) {
    if (first.number > 65529) {
      diagnostics_.error(first.pos, "Syntax error");
      advance();
    } else {
      label(first.text, true, 1);
    }
  } else if (first.kind == TokenKind::Word && first.suffix == 0 && peek(1).is_symbol(":") &&
             !is_reserved_word(first.text) && !is_operandless_runtime_statement(first.text)) {
    label(first.text, false, 2);
  }
  return true;
}

// '$STATIC and '$DYNAMIC in a comment: whether the arrays that DIM sizes
// from here on with constant bounds are static or dynamic. '$INCLUDE: 'file'
// reads the file's lines in after this one.
void Parser::read_metacommand(const std::string& comment) {
  // Only text whose first non-blank character is '$' counts. The letters after it are collected in
  // upper case, so "$include" and "$INCLUDE" match alike.
  size_t at = comment.find_first_not_of(" \t");
  if (at == std::string::npos || comment[at] != '$') return;
  std::string word;
  for (size_t i = at + 1; i < comment.size() && std::isalpha(static_cast<unsigned char>(comment[i])); ++i) {
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(comment[i])));
  }
  if (word == "DYNAMIC") dynamic_arrays_ = true;
  if (word == "STATIC") dynamic_arrays_ = false;
  // After the word, a colon and then a quoted name are required. Anything missing, or an empty
  // name '' (close right after open), is reported at the line's last token.
  if (word != "INCLUDE") return;
  // : then the name between single quotes.
  size_t colon = comment.find_first_not_of(" \t", at + 1 + word.size());
  size_t open = colon == std::string::npos || comment[colon] != ':' ? std::string::npos
                                                                     : comment.find_first_not_of(" \t", colon + 1);
  size_t close = open == std::string::npos || comment[open] != '\'' ? std::string::npos : comment.find('\'', open + 1);
  if (close == std::string::npos || close == open + 1) {
    diagnostics_.error(tokens_.back().pos, "Expected: $INCLUDE: 'file name'");
    return;
  }
  std::string problem = include_file(source_, line_, comment.substr(open + 1, close - open - 1));
  if (!problem.empty()) diagnostics_.error(tokens_.back().pos, problem);
}

// Skips empty statements (lone colons) and exhausted lines, loading more as needed. It returns
// true with cur() on a statement's first token, or false at the end of the source. Labels at the
// start of loaded lines go into labels.
bool Parser::seek_statement(Block& labels) {
  for (;;) {
    if (!have_line_ && !load_line(labels)) return false;
    if (cur().is_symbol(":")) {
      advance();
    } else if (cur().kind == TokenKind::EndOfLine) {
      have_line_ = false;
    } else {
      return true;
    }
  }
}

// ELSE ends a statement only while single_line_if_ is above zero. Elsewhere ELSE is left for
// peek_closer.
bool Parser::at_statement_end() const {
  return cur().kind == TokenKind::EndOfLine || cur().is_symbol(":") ||
         (single_line_if_ > 0 && cur().is_word("ELSE"));
}

// fail throws, so the expect_ functions below advance only when the expected token is there.
void Parser::expect_statement_end() {
  if (!at_statement_end()) fail(cur().pos, "Expected: end of statement");
}

void Parser::expect_word(const char* word) {
  if (!cur().is_word(word)) fail(cur().pos, std::string("Expected: ") + word);
  advance();
}

void Parser::expect_symbol(const char* symbol) {
  if (!cur().is_symbol(symbol)) fail(cur().pos, std::string("Expected: ") + symbol);
  advance();
}

bool Parser::accept_word(const char* word) {
  if (!cur().is_word(word)) return false;
  advance();
  return true;
}

bool Parser::accept_symbol(const char* symbol) {
  if (!cur().is_symbol(symbol)) return false;
  advance();
  return true;
}

// Stops on the colon or EndOfLine without consuming it, so seek_statement resumes at the next
// statement. An ELSE of a single-line IF does not stop it.
void Parser::skip_statement() {
  while (cur().kind != TokenKind::EndOfLine && !cur().is_symbol(":")) advance();
}

// The source text from the statement's start column to the end of the last consumed token. For
// example, start column 1 and last_end_column_ 8 give the line's first 7 characters. The text is
// empty if the statement began on an earlier line than line_ or if nothing past the start was
// consumed.
Header Parser::header_from(SourcePos start) const {
  std::string_view text = source_.line(start.line);
  size_t from = static_cast<size_t>(start.column - 1);
  size_t to = std::min(text.size(), last_end_column_ > 0 ? last_end_column_ - 1 : 0);
  if (start.line != line_ || to < from) to = from;
  return {start, std::string(text.substr(from, to - from))};
}

// The throw may leave expression and single-line IF nesting counts raised, so both are reset
// before skipping the rest of the statement. Fatal failures are rethrown for parse() to catch.
void Parser::recover(const ParseFailure& failure) {
  if (failure.fatal) throw failure;
  diagnostics_.error(failure.pos, failure.message);
  expression_depth_ = 0;
  single_line_if_ = 0;
  skip_statement();
}

// Never returns. parse_label_ref and parse_simple end on a fail call with no return after it.
void Parser::fail(SourcePos pos, const std::string& message) const { throw ParseFailure{pos, message}; }

// ---- blocks ----------------------------------------------------------------

Parser::Closer Parser::peek_closer() const {
  if (!pending_next_.empty()) return Closer::Next;
  const Token& t = cur();
  if (t.kind != TokenKind::Word || t.suffix != 0) return Closer::None;
  if (t.text == "NEXT") return Closer::Next;
  if (t.text == "WEND") return Closer::Wend;
  if (t.text == "LOOP") return Closer::Loop;
  if (t.text == "ELSE") return Closer::Else;
  if (t.text == "ELSEIF") return Closer::ElseIf;
  if (t.text == "CASE") return Closer::Case;
  if (t.text == "SUB" || t.text == "FUNCTION") return Closer::Procedure;
  if (t.text == "END") {
    const Token& n = peek(1);
    if (n.is_word("IF")) return Closer::EndIf;
    if (n.is_word("SELECT")) return Closer::EndSelect;
    if (n.is_word("SUB")) return Closer::EndSub;
    if (n.is_word("FUNCTION")) return Closer::EndFunction;
    if (n.is_word("DEF")) return Closer::EndDef;
  }
  return Closer::None;
}

// Module and Sub and Function accept a SUB or FUNCTION header. An unterminated SUB that reaches
// the next header returns Procedure: parse_procedure reports "SUB without END SUB", then parse()
// passes the new header to parse_procedure.
bool Parser::accepts(Construct construct, Closer closer) const {
  switch (construct) {
    case Construct::Module: return closer == Closer::Procedure;
    case Construct::Sub: return closer == Closer::EndSub || closer == Closer::Procedure;
    case Construct::Function: return closer == Closer::EndFunction || closer == Closer::Procedure;
    case Construct::Def: return closer == Closer::EndDef;
    case Construct::If: return closer == Closer::Else || closer == Closer::ElseIf || closer == Closer::EndIf;
    case Construct::For: return closer == Closer::Next;
    case Construct::Do: return closer == Closer::Loop;
    case Construct::While: return closer == Closer::Wend;
    case Construct::Select: return closer == Closer::Case || closer == Closer::EndSelect;
  }
  return false;
}

// Exceeding BLOCK_DEPTH_LIMIT is fatal, so it stops the whole parse rather than one statement.
void Parser::open(Construct construct, SourcePos pos) {
  if (static_cast<int>(open_.size()) > BLOCK_DEPTH_LIMIT) throw ParseFailure{pos, "Block nesting too deep", true};
  open_.push_back(construct);
}

// Searches every open construct, not only the innermost, so EXIT FOR inside an IF inside a FOR
// passes.
bool Parser::inside(Construct construct) const {
  for (Construct c : open_) {
    if (c == construct) return true;
  }
  return false;
}

// messages is indexed by the Closer value, so its order must match the Closer enumerators from
// None to Procedure. A stray queued NEXT is reported at its own position and dropped; a stray word
// has the rest of its statement skipped.
void Parser::report_stray(Closer closer) {
  static const char* const messages[] = {
      "",  "NEXT without FOR", "WEND without WHILE", "LOOP without DO", "ELSE without IF",
      "ELSEIF without IF", "END IF without block IF", "CASE without SELECT", "END SELECT without SELECT",
      "END SUB without SUB", "END FUNCTION without FUNCTION", "END DEF without DEF", ""};
  SourcePos pos = pending_next_.empty() ? cur().pos : pending_next_.front().pos;
  diagnostics_.error(pos, messages[static_cast<int>(closer)]);
  if (!pending_next_.empty()) {
    pending_next_.clear();
  } else {
    skip_statement();
  }
}

// A closer is returned if any open construct accepts it, even an outer one. That ends the inner
// blocks as well, and each caller reports its own missing end. None is returned at the end of the
// source or when diagnostics_ is full.
Parser::Closer Parser::parse_block(Block& block) {
  for (;;) {
    if (diagnostics_.full() || !seek_statement(block)) return Closer::None;
    Closer closer = peek_closer();
    if (closer == Closer::None) {
      parse_statement(block);
      continue;
    }
    for (Construct c : open_) {
      if (accepts(c, closer)) return closer;
    }
    report_stray(closer);
  }
}

// Module stays at the bottom of open_ for the whole parse. The main block returns Procedure at
// each SUB or FUNCTION header, and the loop ends when parse_block returns anything else.
Program Parser::parse() {
  try {
    open(Construct::Module, {1, 1});
    for (;;) {
      Closer closer = parse_block(program_.main);
      if (closer != Closer::Procedure) break;
      parse_procedure();
    }
  } catch (const ParseFailure& failure) {
    diagnostics_.error(failure.pos, failure.message);
    stopped_ = true;
  }
  return std::move(program_);
}

// ---- statements ------------------------------------------------------------

void Parser::parse_statement(Block& block) {
  // first is a copy, not a reference, because a statement that spans lines reloads tokens_.
  const Token first = cur();
  try {
    StmtPtr s;
    // The compound statements that start blocks check their own ends. Only simple statements get
    // expect_statement_end here.
    if (first.kind == TokenKind::Word && first.suffix == 0) {
      const std::string& w = first.text;
      if (w == "IF") {
        advance();
        s = parse_if(first.pos);
      } else if (w == "SELECT") {
        advance();
        s = parse_select(first.pos);
      } else if (w == "FOR") {
        advance();
        s = parse_for(first.pos);
      } else if (w == "DO") {
        advance();
        s = parse_do(first.pos);
      } else if (w == "WHILE") {
        advance();
        s = parse_while(first.pos);
      }
    }
    if (!s) {
      s = parse_simple(first);
      expect_statement_end();
    }
    block.push_back(std::move(s));
  } catch (const ParseFailure& failure) {
    recover(failure);
  }
}

StmtPtr Parser::parse_simple(const Token& first) {
  SourcePos start = first.pos;
  auto simple = [&](StmtKind kind) {
    advance();
    auto s = std::make_unique<Stmt>();
    s->kind = kind;
    s->header = header_from(start);
    return s;
  };
  // "?" is read as PRINT.
  if (first.is_symbol("?")) {
    advance();
    return parse_print(start);
  }
  if (first.kind != TokenKind::Word) fail(first.pos, "Syntax error");
  const std::string& w = first.text;
  // Refused only as a statement's first word without a suffix, with KEY( let through for the event
  // switch handled further down.
  if (first.suffix == 0 && unavailable_statements().count(w) != 0 && !(w == "KEY" && peek(1).is_symbol("("))) {
    fail(first.pos, "Advanced feature unavailable: " + w);
  }
  if (first.suffix == '$' && (w == "DATE" || w == "TIME")) {
    fail(first.pos, "Advanced feature unavailable: " + w + "$");
  }
  // exprs holds the target, the start, the count or null when left out, and the value, in that
  // order.
  if (first.suffix == '$' && w == "MID") {
    // MID$(target$, start[, count]) = value$
    advance();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::MidAssign;
    expect_symbol("(");
    if (cur().kind != TokenKind::Word || (cur().suffix == 0 && is_reserved_word(cur().text))) {
      fail(cur().pos, "Expected: variable");
    }
    s->exprs.push_back(parse_name_reference());
    expect_symbol(",");
    s->exprs.push_back(parse_expression());
    s->exprs.push_back(accept_symbol(",") ? parse_expression() : nullptr);
    expect_symbol(")");
    expect_symbol("=");
    s->exprs.push_back(parse_expression());
    s->header = header_from(start);
    return s;
  }
  // A suffixed word, or any unreserved word, starts an assignment or a SUB call. A following "="
  // means assignment at once. After "(", the scan finds the matching ")" by depth and skips .field
  // pairs, and a "=" after that means assignment too. For "A(1).B = 3", i stops at ")" (3), steps
  // over ".B" to 5, and peek(6) is "=".
  if (first.suffix != 0 || !is_reserved_word(w)) {
    if (peek(1).is_symbol("=") || peek(1).is_symbol("(")) {
      // NAME = value, NAME(...) = value; NAME(...) alone calls a SUB.
      if (peek(1).is_symbol("=")) return parse_assignment(start);
      size_t depth = 0;
      size_t i = 1;
      for (; peek(i).kind != TokenKind::EndOfLine; ++i) {
        if (peek(i).is_symbol("(")) ++depth;
        if (peek(i).is_symbol(")") && --depth == 0) break;
      }
      // Fields of an array of records: A(1).B.C = value.
      while (peek(i + 1).is_symbol(".") && peek(i + 2).kind == TokenKind::Word) i += 2;
      if (peek(i + 1).is_symbol("=")) return parse_assignment(start);
    }
    // Otherwise, as in "SHOWIT 1, 2", the word names a SUB called without CALL.
    return parse_call(start, false);
  }
  if (w == "LET") {
    advance();
    return parse_assignment(start);
  }
  if (w == "TYPE") {
    advance();
    return parse_type(start);
  }
  // Both operands must be variable references; a reserved word in either place is refused.
  if (w == "SWAP") {
    advance();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Swap;
    for (int i = 0; i < 2; ++i) {
      if (i == 1) expect_symbol(",");
      if (cur().kind != TokenKind::Word || (cur().suffix == 0 && is_reserved_word(cur().text))) {
        fail(cur().pos, "Expected: variable");
      }
      s->exprs.push_back(parse_name_reference());
    }
    s->header = header_from(start);
    return s;
  }
  if (w == "WRITE") {
    // WRITE [#n,] [items]: items separated by commas.
    advance();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Write;
    if (accept_symbol("#")) {
      s->file_number = parse_expression();
      expect_symbol(",");
    }
    if (!at_statement_end()) {
      do {
        s->exprs.push_back(parse_expression());
      } while (accept_symbol(","));
    }
    s->header = header_from(start);
    return s;
  }
  if (w == "KILL" || w == "MKDIR" || w == "RMDIR" || w == "CHDIR" || w == "FILES" || w == "ENVIRON" ||
      w == "CHAIN") {
    // The statements of one string, file names mostly (FILES: optional).
    advance();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::FileCommand;
    s->name = w;
    // FILES may have no operand; every other word here needs one expression.
    if (w != "FILES" || !at_statement_end()) s->exprs.push_back(parse_expression());
    s->header = header_from(start);
    return s;
  }
  if (w == "NAME") {
    advance();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::FileCommand;
    s->name = w;
    s->exprs.push_back(parse_expression());
    expect_word("AS");
    s->exprs.push_back(parse_expression());
    s->header = header_from(start);
    return s;
  }
  // exprs always has three places: file number, position or null, variable or null. "GET #1, , R"
  // gives [1, null, R].
  if (w == "GET" || w == "PUT") {
    // GET/PUT [#]n[, [position][, variable]]: files; the graphics forms
    // start with a point.
    advance();
    if (cur().is_symbol("(") || cur().is_word("STEP")) return parse_graphics(w, start);
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::FileCommand;
    s->name = w;
    accept_symbol("#");
    s->exprs.push_back(parse_expression());
    s->exprs.push_back(nullptr);
    s->exprs.push_back(nullptr);
    if (accept_symbol(",")) {
      if (!cur().is_symbol(",")) s->exprs[1] = parse_expression();
      if (accept_symbol(",")) {
        if (cur().kind != TokenKind::Word || (cur().suffix == 0 && is_reserved_word(cur().text))) {
          fail(cur().pos, "Expected: variable");
        }
        s->exprs[2] = parse_name_reference();
      }
    }
    s->header = header_from(start);
    return s;
  }
  // exprs holds the file number, then each width followed by its string: [n, w1, s1, w2, s2, ...].
  if (w == "FIELD") {
    // FIELD [#]n, width AS s$[, width AS s$]...: widths and strings alternate.
    advance();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::FileCommand;
    s->name = w;
    accept_symbol("#");
    s->exprs.push_back(parse_expression());
    expect_symbol(",");
    do {
      s->exprs.push_back(parse_expression());
      expect_word("AS");
      if (cur().kind != TokenKind::Word || (cur().suffix == 0 && is_reserved_word(cur().text))) {
        fail(cur().pos, "Expected: variable");
      }
      s->exprs.push_back(parse_name_reference());
    } while (accept_symbol(","));
    s->header = header_from(start);
    return s;
  }
  if (w == "LSET" || w == "RSET") {
    // LSET s$ = text: the string's place, then the text.
    advance();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::FileCommand;
    s->name = w;
    if (cur().kind != TokenKind::Word || (cur().suffix == 0 && is_reserved_word(cur().text))) {
      fail(cur().pos, "Expected: variable");
    }
    s->exprs.push_back(parse_name_reference());
    expect_symbol("=");
    s->exprs.push_back(parse_expression());
    s->header = header_from(start);
    return s;
  }
  if (w == "SEEK") {
    advance();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::FileCommand;
    s->name = w;
    accept_symbol("#");
    s->exprs.push_back(parse_expression());
    expect_symbol(",");
    s->exprs.push_back(parse_expression());
    s->header = header_from(start);
    return s;
  }
  if (w == "PRINT") {
    advance();
    return parse_print(start);
  }
  if (w == "INPUT") {
    advance();
    return parse_input(start, false);
  }
  // LINE INPUT shares parse_input with whole_line set; any other LINE is the graphics statement.
  if (w == "LINE") {
    advance();
    if (!cur().is_word("INPUT")) return parse_graphics("LINE", start);
    advance();
    return parse_input(start, true);
  }
  // WIDTH, SLEEP, BEEP, SOUND and PLAY go through parse_graphics too. BEEP has no branch there, so
  // it takes no operands and anything after it fails expect_statement_end.
  static const std::set<std::string> graphics = {"PSET", "PRESET", "CIRCLE", "PAINT", "DRAW", "VIEW", "WINDOW",
                                                 "PALETTE", "WIDTH", "SLEEP", "BEEP", "SOUND", "PLAY"};
  if (graphics.count(w) != 0) {
    advance();
    return parse_graphics(w, start);
  }
  // The last argument is the most operands each statement may have: CLS 1, LOCATE 5, COLOR 3,
  // SCREEN 4, RANDOMIZE 1.
  if (w == "CLS") {
    advance();
    return parse_arguments_statement(StmtKind::Cls, start, 1);
  }
  if (w == "LOCATE") {
    advance();
    return parse_arguments_statement(StmtKind::Locate, start, 5);
  }
  if (w == "COLOR") {
    advance();
    return parse_arguments_statement(StmtKind::Color, start, 3);
  }
  if (w == "SCREEN") {
    advance();
    return parse_arguments_statement(StmtKind::Screen, start, 4);
  }
  if (w == "RANDOMIZE") {
    advance();
    return parse_arguments_statement(StmtKind::Randomize, start, 1);
  }
  if (w == "GOTO" || w == "GOSUB") {
    advance();
    auto s = std::make_unique<Stmt>();
    s->kind = w == "GOTO" ? StmtKind::Goto : StmtKind::Gosub;
    SourcePos pos;
    s->name = parse_label_ref(pos);
    s->target_pos.push_back(pos);
    s->header = header_from(start);
    return s;
  }
  if (w == "RETURN") {
    advance();
    // Only a bare RETURN is read; RETURN with a target is refused.
    if (!at_statement_end()) fail(cur().pos, "Advanced feature unavailable: RETURN to a line");
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Return;
    s->header = header_from(start);
    return s;
  }
  if (w == "ON") {
    advance();
    return parse_on(start);
  }
  // The checks use inside(), so the construct may be any enclosing one. name keeps the word after
  // EXIT for the later stages.
  if (w == "EXIT") {
    advance();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Exit;
    if (cur().is_word("FOR")) {
      if (!inside(Construct::For)) fail(start, "EXIT not within FOR...NEXT");
    } else if (cur().is_word("DO")) {
      if (!inside(Construct::Do)) fail(start, "EXIT DO not within DO...LOOP");
    } else if (cur().is_word("SUB")) {
      if (!inside(Construct::Sub)) fail(start, "EXIT SUB not within SUB");
    } else if (cur().is_word("FUNCTION")) {
      if (!inside(Construct::Function)) fail(start, "EXIT FUNCTION not within FUNCTION");
    } else if (cur().is_word("DEF")) {
      if (!inside(Construct::Def)) fail(start, "EXIT DEF not within DEF FN");
    } else {
      fail(cur().pos, "Expected: DO or FOR or SUB or FUNCTION or DEF");
    }
    s->name = cur().text;
    advance();
    s->header = header_from(start);
    return s;
  }
  if (w == "END") {
    // END IF, END SELECT, END SUB, END FUNCTION and END DEF are taken as closers before
    // parse_statement, so a word after END here is END TYPE outside TYPE or an error.
    if (peek(1).kind == TokenKind::Word) {
      fail(peek(1).pos, peek(1).is_word("TYPE") ? "END TYPE without TYPE" : "Syntax error");
    }
    return simple(StmtKind::End);
  }
  if (w == "STOP") return simple(StmtKind::Stop);
  if (w == "SYSTEM") return simple(StmtKind::System);
  if (w == "DIM" || w == "REDIM") {
    advance();
    return parse_dim(start, w == "REDIM");
  }
  // RESUME and RESUME 0 both retry the failed statement; NEXT continues after it; anything else is
  // a label to resume at.
  if (w == "RESUME") {
    advance();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Resume;
    s->variant = static_cast<int>(ResumeForm::Retry);
    if (accept_word("NEXT")) {
      s->variant = static_cast<int>(ResumeForm::Next);
    } else if (cur().kind == TokenKind::Number && cur().whole_number && cur().number == 0 && cur().suffix == 0) {
      advance();
    } else if (!at_statement_end()) {
      SourcePos pos;
      s->name = parse_label_ref(pos);
      s->target_pos.push_back(pos);
      s->variant = static_cast<int>(ResumeForm::Label);
    }
    s->header = header_from(start);
    return s;
  }
  if (w == "ERROR") {
    advance();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::ErrorStatement;
    s->exprs.push_back(parse_expression());
    s->header = header_from(start);
    return s;
  }
  if (w == "TIMER" || (w == "KEY" && peek(1).is_symbol("("))) {
    // TIMER ON / OFF / STOP, KEY(n) ON / OFF / STOP.
    advance();
    auto s = std::make_unique<Stmt>();
    s->kind = w == "TIMER" ? StmtKind::TimerSwitch : StmtKind::KeySwitch;
    if (w == "KEY") {
      expect_symbol("(");
      s->exprs.push_back(parse_expression());
      expect_symbol(")");
    }
    if (accept_word("ON")) {
      s->variant = static_cast<int>(EventState::On);
    } else if (accept_word("OFF")) {
      s->variant = static_cast<int>(EventState::Off);
    } else if (accept_word("STOP")) {
      s->variant = static_cast<int>(EventState::Stop);
    } else {
      fail(cur().pos, "Expected: ON or OFF or STOP");
    }
    s->header = header_from(start);
    return s;
  }
  if (w == "DEF") {
    advance();
    if (cur().is_word("SEG")) fail(cur().pos, "Advanced feature unavailable: DEF SEG");
    return parse_def(start);
  }
  // open_.size() > 1 means some construct besides Module is open, so COMMON is refused inside
  // procedures and blocks and in single-line IFs. The block name between slashes goes to name, and
  // SHARED to flag.
  if (w == "COMMON") {
    // COMMON [SHARED] [/block/] names: at module level, outside any block.
    advance();
    if (open_.size() > 1 || single_line_if_ > 0) fail(start, "Syntax error");
    bool shared = accept_word("SHARED");
    std::string block;
    if (accept_symbol("/")) {
      if (cur().kind != TokenKind::Word || cur().suffix != 0) fail(cur().pos, "Expected: identifier");
      block = cur().text;
      advance();
      expect_symbol("/");
    }
    StmtPtr s = parse_local_names(StmtKind::Common, start);
    s->flag = shared;
    s->name = block;
    return s;
  }
  if (w == "STATIC" || w == "SHARED") {
    advance();
    // STATIC and SHARED statements are allowed only within a SUB, a FUNCTION or a DEF FN.
    if (!inside(Construct::Sub) && !inside(Construct::Function) && !inside(Construct::Def)) fail(start, "Syntax error");
    return parse_local_names(w == "STATIC" ? StmtKind::Static : StmtKind::Shared, start);
  }
  // The lexer gives DATA's text as one Data token. Its items go to program_.data with their line
  // number, and the statement itself is Nothing. A DATA with no text still adds one empty item.
  if (w == "DATA") {
    advance();
    std::string items;
    if (cur().kind == TokenKind::Data) {
      items = cur().text;
      advance();
    }
    add_data_items(items, start.line);
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Nothing;
    s->header = header_from(start);
    return s;
  }
  if (w == "READ") {
    advance();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Read;
    do {
      if (cur().kind != TokenKind::Word || (cur().suffix == 0 && is_reserved_word(cur().text))) {
        fail(cur().pos, "Expected: variable");
      }
      s->exprs.push_back(parse_name_reference());
    } while (accept_symbol(","));
    s->header = header_from(start);
    return s;
  }
  if (w == "RESTORE") {
    advance();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Restore;
    if (!at_statement_end()) {
      SourcePos pos;
      s->name = parse_label_ref(pos);
      s->target_pos.push_back(pos);
    }
    s->header = header_from(start);
    return s;
  }
  if (w == "ERASE") {
    advance();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Erase;
    do {
      if (cur().kind != TokenKind::Word || (cur().suffix == 0 && is_reserved_word(cur().text))) {
        fail(cur().pos, "Expected: identifier");
      }
      s->exprs.push_back(parse_name_reference());
      if (s->exprs.back()->has_arguments) fail(s->exprs.back()->pos, "Syntax error");
    } while (accept_symbol(","));
    s->header = header_from(start);
    return s;
  }
  // Only OPTION BASE 0 or 1 is accepted. It must come before any DIM with subscripts
  // (arrays_seen_), once per program and outside SUB and FUNCTION. The value applies to the whole
  // program through program_.option_base.
  if (w == "OPTION") {
    advance();
    expect_word("BASE");
    const Token& n = cur();
    if (n.kind != TokenKind::Number || !n.whole_number || n.suffix != 0 || n.number > 1) fail(n.pos, "Syntax error");
    if (arrays_seen_ || option_base_set_) fail(start, "Array already dimensioned");
    if (inside(Construct::Sub) || inside(Construct::Function)) fail(start, "Syntax error");
    program_.option_base = static_cast<int>(n.number);
    option_base_set_ = true;
    advance();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Nothing;
    s->header = header_from(start);
    return s;
  }
  // dims[i] holds each constant's name and exprs[i] its value, in parallel.
  if (w == "CONST") {
    advance();
    return parse_const(start);
  }
  // defaults_ changes at once, so only names parsed after this statement get the new default type.
  // The statement left in the block is a Nothing named DEFTYPE.
  if (w == "DEFINT" || w == "DEFLNG" || w == "DEFSNG" || w == "DEFDBL" || w == "DEFSTR") {
    advance();
    BasicType type = w == "DEFINT"   ? BasicType::Integer
                     : w == "DEFLNG" ? BasicType::Long
                     : w == "DEFSNG" ? BasicType::Single
                     : w == "DEFDBL" ? BasicType::Double
                                     : BasicType::String;
    parse_deftype(type);
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Nothing;
    s->name = "DEFTYPE";
    s->header = header_from(start);
    return s;
  }
  // The declared type is the suffix's type or the default type in force now. A SUB name with a
  // suffix is refused. Only the record in program_.declarations carries meaning; the statement is
  // Nothing.
  if (w == "DECLARE") {
    advance();
    Declaration d;
    if (cur().is_word("FUNCTION")) {
      d.is_function = true;
    } else if (!cur().is_word("SUB")) {
      fail(cur().pos, "Expected: SUB or FUNCTION");
    }
    advance();
    if (cur().kind != TokenKind::Word || is_reserved_word(cur().text)) fail(cur().pos, "Expected: identifier");
    d.name = cur().text;
    d.type = cur().suffix ? *type_of_suffix(cur().suffix) : defaults_.of_name(cur().text);
    if (!d.is_function && cur().suffix != 0) fail(cur().pos, "Syntax error");
    advance();
    d.params = parse_params();
    d.header = header_from(start);
    program_.declarations.push_back(std::move(d));
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Nothing;
    s->header = header_from(start);
    return s;
  }
  if (w == "CALL") {
    advance();
    return parse_call(start, true);
  }
  if (w == "OPEN") {
    advance();
    return parse_open(start);
  }
  if (w == "CLOSE") {
    advance();
    return parse_close(start);
  }
  // Reached by reserved words with no branch above, such as THEN or TO at a statement's start.
  fail(first.pos, "Syntax error");
}

// DATA's items: separated by commas; a quoted item is its text between the
// quotes, an unquoted one its text without the spaces around it.
void Parser::add_data_items(const std::string& text, int line) {
  // For example `"A,B" , 7 ,X Y` gives the quoted "A,B", then "7" and "X Y". Text after a closing
  // quote up to the next comma is dropped. A trailing comma adds a final empty item: "1," gives
  // "1" and "". An unclosed quote takes the rest of the text.
  size_t i = 0;
  for (;;) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    DataEntry item;
    item.line = line;
    if (i < text.size() && text[i] == '"') {
      size_t close = text.find('"', i + 1);
      size_t stop = close == std::string::npos ? text.size() : close;
      item.text = text.substr(i + 1, stop - i - 1);
      item.quoted = true;
      i = text.find(',', stop);
      if (i == std::string::npos) i = text.size();
    } else {
      size_t stop = text.find(',', i);
      if (stop == std::string::npos) stop = text.size();
      size_t last = stop;
      while (last > i && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
      item.text = text.substr(i, last - i);
      i = stop;
    }
    program_.data.push_back(std::move(item));
    if (i >= text.size()) return;
    ++i;
  }
}

// A number label is any whole number without suffix; the 65529 limit applies only where line
// numbers are defined. pos receives the label's place for later reports.
std::string Parser::parse_label_ref(SourcePos& pos) {
  const Token& t = cur();
  pos = t.pos;
  if (t.kind == TokenKind::Number && t.whole_number && t.suffix == 0) {
    advance();
    return t.text;
  }
  if (t.kind == TokenKind::Word && t.suffix == 0 && !is_reserved_word(t.text)) {
    std::string name = t.text;
    advance();
    return name;
  }
  fail(t.pos, "Expected: label or line number");
}

// exprs holds the target, then the value.
StmtPtr Parser::parse_assignment(SourcePos start) {
  auto s = std::make_unique<Stmt>();
  s->kind = StmtKind::Assign;
  if (cur().kind != TokenKind::Word || (cur().suffix == 0 && is_reserved_word(cur().text))) {
    fail(cur().pos, "Expected: variable");
  }
  s->exprs.push_back(parse_name_reference());
  expect_symbol("=");
  s->exprs.push_back(parse_expression());
  s->header = header_from(start);
  return s;
}

// With CALL the arguments must be in parentheses, which may be left out when there are none.
// Without CALL they follow the name directly, separated by commas. target_pos keeps the name's
// place, and a suffixed name is refused either way.
StmtPtr Parser::parse_call(SourcePos start, bool keyword) {
  auto s = std::make_unique<Stmt>();
  s->kind = StmtKind::Call;
  const Token& t = cur();
  if (t.kind != TokenKind::Word || (t.suffix == 0 && is_reserved_word(t.text))) fail(t.pos, "Expected: identifier");
  if (t.suffix != 0) fail(t.pos, keyword ? "Expected: identifier" : "Syntax error");
  s->name = t.text;
  s->target_pos.push_back(t.pos);
  advance();
  if (keyword) {
    if (accept_symbol("(")) {
      if (!cur().is_symbol(")")) {
        do {
          s->exprs.push_back(parse_expression());
        } while (accept_symbol(","));
      }
      expect_symbol(")");
    }
  } else if (!at_statement_end()) {
    do {
      s->exprs.push_back(parse_expression());
    } while (accept_symbol(","));
  }
  s->header = header_from(start);
  return s;
}

// Each item holds an optional value and its separator. "PRINT ,X" starts with a null item with
// ','. Two expressions with nothing between them get an implied ';'. flag is set when the last
// item ends with a separator, as in "PRINT A;".
StmtPtr Parser::parse_print(SourcePos start) {
  auto s = std::make_unique<Stmt>();
  s->kind = StmtKind::Print;
  if (accept_symbol("#")) {
    s->file_number = parse_expression();
    expect_symbol(",");
  }
  if (accept_word("USING")) {
    s->using_picture = parse_expression();
    expect_symbol(";");
  }
  while (!at_statement_end()) {
    PrintItem item;
    if (!cur().is_symbol(";") && !cur().is_symbol(",")) item.value = parse_expression();
    if (cur().is_symbol(";") || cur().is_symbol(",")) {
      item.separator = cur().text[0];
      advance();
    } else if (!at_statement_end()) {
      item.separator = ';';
    }
    s->items.push_back(std::move(item));
  }
  s->flag = !s->items.empty() && s->items.back().separator != 0;
  // PRINT USING needs at least one item after its picture.
  if (s->using_picture && s->items.empty()) fail(cur().pos, "Expected: expression");
  s->header = header_from(start);
  return s;
}

// A ';' straight after INPUT sets flag. After a prompt string, ';' keeps question_mark as it was
// and ',' clears it. The file form takes no prompt, and LINE INPUT reads exactly one variable.
StmtPtr Parser::parse_input(SourcePos start, bool whole_line) {
  auto s = std::make_unique<Stmt>();
  s->kind = whole_line ? StmtKind::LineInput : StmtKind::Input;
  if (accept_symbol("#")) {
    s->file_number = parse_expression();
    expect_symbol(",");
  } else {
    if (accept_symbol(";")) s->flag = true;
    if (cur().kind == TokenKind::String) {
      s->has_prompt = true;
      s->prompt = cur().text;
      advance();
      if (cur().is_symbol(",")) {
        s->question_mark = false;
      } else if (!cur().is_symbol(";")) {
        fail(cur().pos, "Expected: ; or ,");
      }
      advance();
    }
  }
  do {
    if (cur().kind != TokenKind::Word || (cur().suffix == 0 && is_reserved_word(cur().text))) {
      fail(cur().pos, "Expected: variable");
    }
    s->exprs.push_back(parse_name_reference());
  } while (!whole_line && accept_symbol(","));
  s->header = header_from(start);
  return s;
}

// A comma with nothing before it leaves a null, so "LOCATE , 5" gives [null, 5]. A comma at the
// statement's end is refused: "LOCATE 1," fails with "Expected: expression". More than most
// operands is a syntax error.
StmtPtr Parser::parse_arguments_statement(StmtKind kind, SourcePos start, size_t most) {
  auto s = std::make_unique<Stmt>();
  s->kind = kind;
  while (!at_statement_end()) {
    if (cur().is_symbol(",")) {
      s->exprs.push_back(nullptr);
    } else {
      s->exprs.push_back(parse_expression());
      if (at_statement_end()) break;
    }
    expect_symbol(",");
    if (at_statement_end()) fail(cur().pos, "Expected: expression");
  }
  if (s->exprs.size() > most) fail(start, "Syntax error");
  s->header = header_from(start);
  return s;
}

StmtPtr Parser::parse_on(SourcePos start) {
  if (cur().is_word("COM") || cur().is_word("PLAY") || cur().is_word("STRIG") || cur().is_word("PEN")) {
    fail(cur().pos, "Advanced feature unavailable: ON " + cur().text);
  }
  auto s = std::make_unique<Stmt>();
  if (accept_word("ERROR")) {
    // ON ERROR GOTO label, or GOTO 0 for no handler.
    s->kind = StmtKind::OnError;
    expect_word("GOTO");
    if (cur().kind == TokenKind::Number && cur().whole_number && cur().number == 0 && cur().suffix == 0) {
      s->name = "0";
      advance();
    } else {
      SourcePos pos;
      s->name = parse_label_ref(pos);
      s->target_pos.push_back(pos);
    }
    s->header = header_from(start);
    return s;
  }
  if (cur().is_word("TIMER") || cur().is_word("KEY")) {
    // ON TIMER(seconds) GOSUB label, ON KEY(n) GOSUB label.
    s->kind = cur().is_word("TIMER") ? StmtKind::OnTimer : StmtKind::OnKey;
    advance();
    expect_symbol("(");
    s->exprs.push_back(parse_expression());
    expect_symbol(")");
    expect_word("GOSUB");
    SourcePos pos;
    s->name = parse_label_ref(pos);
    s->target_pos.push_back(pos);
    s->header = header_from(start);
    return s;
  }
  // ON n GOTO/GOSUB: exprs[0] is the selector, and targets and target_pos run in parallel, one
  // entry per label.
  s->exprs.push_back(parse_expression());
  if (accept_word("GOTO")) {
    s->kind = StmtKind::OnGoto;
  } else if (accept_word("GOSUB")) {
    s->kind = StmtKind::OnGosub;
  } else {
    fail(cur().pos, "Expected: GOTO or GOSUB");
  }
  do {
    SourcePos pos;
    s->targets.push_back(parse_label_ref(pos));
    s->target_pos.push_back(pos);
  } while (accept_symbol(","));
  s->header = header_from(start);
  return s;
}

// After AS: a number type, STRING, STRING * n, or a TYPE's name.
void Parser::parse_as_type(BasicType& type, int& fixed_length, std::string& record) {
  const Token& t = cur();
  if (t.kind != TokenKind::Word || t.suffix != 0) fail(t.pos, "Expected: INTEGER or LONG or SINGLE or DOUBLE or STRING");
  auto named = type_of_as_name(t.text);
  advance();
  if (!named) {
    if (is_reserved_word(t.text)) fail(t.pos, "Expected: INTEGER or LONG or SINGLE or DOUBLE or STRING");
    record = t.text;
    return;
  }
  type = *named;
  if (type == BasicType::String && accept_symbol("*")) {
    const Token& n = cur();
    if (n.kind != TokenKind::Number || !n.whole_number || n.number < 1 || n.number > 32767) {
      fail(n.pos, "Illegal number");
    }
    fixed_length = static_cast<int>(n.number);
    advance();
  }
}

// TYPE name, then one field per statement (name AS type), up to END TYPE.
StmtPtr Parser::parse_type(SourcePos start) {
  // TYPE is read only at module level outside any block. It reads its own lines with
  // seek_statement, so labels inside it go into a block that is thrown away.
  if (open_.size() > 1 || single_line_if_ > 0) fail(start, "Syntax error");
  const Token& t = cur();
  if (t.kind != TokenKind::Word || t.suffix != 0 || is_reserved_word(t.text) || t.text.find('.') != std::string::npos) {
    fail(t.pos, "Expected: identifier");
  }
  RecordType record;
  record.pos = t.pos;
  record.name = t.text;
  advance();
  expect_statement_end();
  // field_lines counts the field statements tried, failed ones included. "Element not defined"
  // comes only when END TYPE follows at once.
  size_t field_lines = 0;
  for (;;) {
    Block labels;
    // Reaching the end of the source fails the whole TYPE, so its record is never added to
    // program_.records.
    if (!seek_statement(labels)) fail(start, "TYPE without END TYPE");
    if (cur().is_word("END") && peek(1).is_word("TYPE")) {
      advance();
      advance();
      break;
    }
    ++field_lines;
    // A bad field is reported and skipped, and the loop goes on with the next line.
    try {
      const Token& f = cur();
      if (f.kind != TokenKind::Word || f.suffix != 0 || is_reserved_word(f.text) || f.text.find('.') != std::string::npos) {
        fail(f.pos, "Expected: identifier");
      }
      RecordField field;
      field.pos = f.pos;
      field.name = f.text;
      advance();
      expect_word("AS");
      SourcePos type_pos = cur().pos;
      parse_as_type(field.type, field.fixed_length, field.record);
      // Fields must have a fixed size, so a plain STRING without * n is refused.
      if (field.record.empty() && field.type == BasicType::String && field.fixed_length == 0) {
        fail(type_pos, "Fixed-length string expected");
      }
      expect_statement_end();
      record.fields.push_back(std::move(field));
    } catch (const ParseFailure& failure) {
      recover(failure);
    }
  }
  if (field_lines == 0) fail(start, "Element not defined");
  program_.records.push_back(std::move(record));
  auto s = std::make_unique<Stmt>();
  s->kind = StmtKind::Nothing;
  s->name = "TYPE";
  s->header = header_from(start);
  return s;
}

// dynamic records the '$DYNAMIC / '$STATIC state in force at this statement. DIM SHARED is refused
// inside SUB and FUNCTION.
StmtPtr Parser::parse_dim(SourcePos start, bool redim) {
  auto s = std::make_unique<Stmt>();
  s->kind = redim ? StmtKind::Redim : StmtKind::Dim;
  s->dynamic = dynamic_arrays_;
  if (redim && accept_word("PRESERVE")) s->preserve = true;
  if (accept_word("SHARED")) {
    if (inside(Construct::Sub) || inside(Construct::Function)) fail(start, "Syntax error");
    s->flag = true;
  }
  do {
    const Token& t = cur();
    if (t.kind != TokenKind::Word || (t.suffix == 0 && is_reserved_word(t.text))) fail(t.pos, "Expected: identifier");
    DimItem item;
    item.pos = t.pos;
    item.name = t.text;
    item.suffix = t.suffix;
    item.default_type = defaults_.of_name(t.text);
    advance();
    // Any subscripted item, REDIM included, sets arrays_seen_, which later blocks OPTION BASE.
    // Without TO the lower bound is null: "DIM A(10, 1 TO 5)" gives lower [null, 1] and upper [10,
    // 5].
    if (accept_symbol("(")) {
      item.array = true;
      arrays_seen_ = true;
      do {
        ExprPtr first = parse_expression();
        if (accept_word("TO")) {
          item.lower.push_back(std::move(first));
          item.upper.push_back(parse_expression());
        } else {
          item.lower.push_back(nullptr);
          item.upper.push_back(std::move(first));
        }
      } while (accept_symbol(","));
      expect_symbol(")");
      if (item.upper.size() > MAX_DIMENSIONS) fail(item.pos, "Too many dimensions");
    } else if (redim) {
      fail(cur().pos, "Expected: (");
    }
    // An AS clause is refused on a name that already has a suffix.
    if (accept_word("AS")) {
      if (item.suffix != 0) fail(item.pos, "Syntax error");
      parse_as_type(item.as_type, item.fixed_length, item.as_record);
      item.has_as = true;
    }
    s->dims.push_back(std::move(item));
  } while (accept_symbol(","));
  s->header = header_from(start);
  return s;
}

StmtPtr Parser::parse_const(SourcePos start) {
  auto s = std::make_unique<Stmt>();
  s->kind = StmtKind::Const;
  do {
    const Token& t = cur();
    if (t.kind != TokenKind::Word || (t.suffix == 0 && is_reserved_word(t.text))) fail(t.pos, "Expected: identifier");
    DimItem item;
    item.pos = t.pos;
    item.name = t.text;
    item.suffix = t.suffix;
    item.default_type = defaults_.of_name(t.text);
    advance();
    expect_symbol("=");
    s->dims.push_back(std::move(item));
    s->exprs.push_back(parse_expression());
  } while (accept_symbol(","));
  s->header = header_from(start);
  return s;
}

// Each range is single letters; a reversed range such as Z-A is swapped, so it equals A-Z.
void Parser::parse_deftype(BasicType type) {
  do {
    const Token& first = cur();
    if (first.kind != TokenKind::Word || first.text.size() != 1 || first.suffix != 0) fail(first.pos, "Expected: letter");
    char from = first.text[0];
    char to = from;
    advance();
    if (accept_symbol("-")) {
      const Token& last = cur();
      if (last.kind != TokenKind::Word || last.text.size() != 1 || last.suffix != 0) fail(last.pos, "Expected: letter");
      to = last.text[0];
      advance();
    }
    if (to < from) std::swap(from, to);
    defaults_.set_range(from, to, type);
  } while (accept_symbol(","));
}

// [STEP] (x, y): two operands; whether STEP was written.
bool Parser::parse_point(Stmt& s) {
  bool step = accept_word("STEP");
  expect_symbol("(");
  s.exprs.push_back(parse_expression());
  expect_symbol(",");
  s.exprs.push_back(parse_expression());
  expect_symbol(")");
  return step;
}

// Operands after a comma, each optional (null when left out), at most `most`.
void Parser::parse_optional_operands(Stmt& s, size_t most) {
  for (size_t i = 0; i < most; ++i) {
    if (!accept_symbol(",")) {
      s.exprs.push_back(nullptr);
      continue;
    }
    s.exprs.push_back(cur().is_symbol(",") || at_statement_end() ? nullptr : parse_expression());
  }
}

// The graphics, sound and screen statements. exprs keep fixed places (null:
// left out); variant holds the STEP bits and, from bit 8, LINE's box kind
// (1 B, 2 BF) or PUT's action (1 PSET, 2 PRESET, 3 AND, 4 OR, 5 XOR); name
// the keyword.
StmtPtr Parser::parse_graphics(const std::string& word, SourcePos start) {
  auto s = std::make_unique<Stmt>();
  s->kind = StmtKind::Graphics;
  s->name = word;
  auto array_name = [&] {
    if (cur().kind != TokenKind::Word || (cur().suffix == 0 && is_reserved_word(cur().text))) {
      fail(cur().pos, "Expected: variable");
    }
    s->exprs.push_back(parse_name_reference());
  };
  if (word == "GET") {
    // GET [STEP](x1, y1)-[STEP](x2, y2), array[(subscripts)]
    if (parse_point(*s)) s->variant |= 1;
    expect_symbol("-");
    if (parse_point(*s)) s->variant |= 2;
    expect_symbol(",");
    array_name();
  } else if (word == "PUT") {
    // PUT [STEP](x, y), array[(subscripts)][, PSET | PRESET | AND | OR | XOR]
    if (parse_point(*s)) s->variant |= 1;
    expect_symbol(",");
    array_name();
    if (accept_symbol(",")) {
      // Each word is tested in turn; action stays 0 when none matches.
      static const std::pair<const char*, int> actions[] = {{"PSET", 1}, {"PRESET", 2}, {"AND", 3}, {"OR", 4}, {"XOR", 5}};
      int action = 0;
      for (const auto& [name, code] : actions) {
        if (cur().is_word(name)) action = code;
      }
      if (action == 0) fail(cur().pos, "Expected: PSET or PRESET or AND or OR or XOR");
      advance();
      s->variant |= action << 8;
    }
  } else if (word == "PSET" || word == "PRESET") {
    s->variant = parse_point(*s) ? 1 : 0;
    parse_optional_operands(*s, 1);
  } else if (word == "LINE") {
    // LINE [[STEP](x1, y1)]-[STEP](x2, y2)[, [colour][, [B | BF][, style]]]
    if (cur().is_symbol("-")) {
      s->exprs.push_back(nullptr);
      s->exprs.push_back(nullptr);
    } else {
      if (parse_point(*s)) s->variant |= 4;
      s->variant |= 1;
    }
    expect_symbol("-");
    if (parse_point(*s)) s->variant |= 2;
    s->exprs.push_back(nullptr);  // colour
    s->exprs.push_back(nullptr);  // style
    if (accept_symbol(",")) {
      if (!cur().is_symbol(",") && !at_statement_end()) s->exprs[4] = parse_expression();
      if (accept_symbol(",")) {
        if (cur().is_word("B")) {
          s->variant |= 1 << 8;
          advance();
        } else if (cur().is_word("BF")) {
          s->variant |= 2 << 8;
          advance();
        } else if (!cur().is_symbol(",") && !at_statement_end()) {
          fail(cur().pos, "Expected: B or BF");
        }
        if (accept_symbol(",")) s->exprs[5] = parse_expression();
      }
    }
  } else if (word == "CIRCLE") {
    // CIRCLE [STEP](x, y), radius[, [colour][, [start][, [end][, aspect]]]]
    s->variant = parse_point(*s) ? 1 : 0;
    expect_symbol(",");
    s->exprs.push_back(parse_expression());
    parse_optional_operands(*s, 4);
  } else if (word == "PAINT") {
    s->variant = parse_point(*s) ? 1 : 0;
    parse_optional_operands(*s, 3);
  } else if (word == "VIEW" || word == "WINDOW") {
    // VIEW PRINT is renamed so later stages can tell it apart; its TO range is optional. For VIEW
    // and WINDOW, SCREEN sets 2 and written coordinates set bit 0. STEP is refused on either
    // corner, and VIEW takes two more optional operands.
    if (word == "VIEW" && accept_word("PRINT")) {
      s->name = "VIEW PRINT";
      if (!at_statement_end()) {
        s->exprs.push_back(parse_expression());
        expect_word("TO");
        s->exprs.push_back(parse_expression());
      }
    } else if (!at_statement_end()) {
      if (accept_word("SCREEN")) s->variant = 2;
      if (parse_point(*s)) fail(start, "Syntax error");
      expect_symbol("-");
      if (parse_point(*s)) fail(start, "Syntax error");
      s->variant |= 1;
      if (word == "VIEW") parse_optional_operands(*s, 2);
    }
  } else if (word == "PALETTE") {
    if (cur().is_word("USING")) fail(cur().pos, "Advanced feature unavailable: PALETTE USING");
    if (!at_statement_end()) {
      s->exprs.push_back(parse_expression());
      expect_symbol(",");
      s->exprs.push_back(parse_expression());
    }
  } else if (word == "WIDTH") {
    // Only WIDTH columns[, rows] is read; a file number, a device string or LPRINT is refused.
    if (cur().is_symbol("#") || cur().kind == TokenKind::String || cur().is_word("LPRINT")) {
      fail(cur().pos, "Advanced feature unavailable: WIDTH of a device or file");
    }
    s->exprs.push_back(cur().is_symbol(",") ? nullptr : parse_expression());
    parse_optional_operands(*s, 1);
  } else if (word == "SLEEP") {
    if (!at_statement_end()) s->exprs.push_back(parse_expression());
  } else if (word == "SOUND") {
    s->exprs.push_back(parse_expression());
    expect_symbol(",");
    s->exprs.push_back(parse_expression());
  } else if (word == "DRAW" || word == "PLAY") {
    if (word == "PLAY" && (cur().is_word("ON") || cur().is_word("OFF") || cur().is_word("STOP"))) {
      fail(cur().pos, "Advanced feature unavailable: PLAY " + cur().text);
    }
    s->exprs.push_back(parse_expression());
  }
  s->header = header_from(start);
  return s;
}

// OPEN name [FOR mode] [ACCESS ...] [SHARED | LOCK ...] AS [#]n [LEN = size],
// or the classic OPEN mode$, [#]n, name$[, size].
StmtPtr Parser::parse_open(SourcePos start) {
  auto s = std::make_unique<Stmt>();
  s->kind = StmtKind::Open;
  s->exprs.push_back(parse_expression());
  if (accept_symbol(",")) {
    s->name = "CLASSIC";
    accept_symbol("#");
    s->exprs.push_back(parse_expression());
    expect_symbol(",");
    s->exprs.push_back(parse_expression());
    if (accept_symbol(",")) s->exprs.push_back(parse_expression());
    s->header = header_from(start);
    return s;
  }
  if (accept_word("FOR")) {
    static const std::pair<const char*, int> modes[] = {
        {"RANDOM", 1}, {"BINARY", 2}, {"INPUT", 3}, {"OUTPUT", 4}, {"APPEND", 5}};
    for (const auto& [word, mode] : modes) {
      if (cur().is_word(word)) s->variant = mode;
    }
    if (s->variant == 0) fail(cur().pos, "Expected: INPUT or OUTPUT or APPEND or RANDOM or BINARY");
    advance();
  }
  if (accept_word("ACCESS")) {
    if (accept_word("READ")) {
      s->access = accept_word("WRITE") ? 1 : 2;
    } else if (accept_word("WRITE")) {
      s->access = 3;
    } else {
      fail(cur().pos, "Expected: READ or WRITE");
    }
  }
  if (accept_word("SHARED")) {
    s->lock = 1;
  } else if (accept_word("LOCK")) {
    if (accept_word("READ")) {
      s->lock = accept_word("WRITE") ? 2 : 3;
    } else if (accept_word("WRITE")) {
      s->lock = 4;
    } else {
      fail(cur().pos, "Expected: READ or WRITE");
    }
  }
  expect_word("AS");
  accept_symbol("#");
  s->exprs.push_back(parse_expression());
  if (accept_word("LEN")) {
    expect_symbol("=");
    s->exprs.push_back(parse_expression());
  }
  s->header = header_from(start);
  return s;
}

// A bare CLOSE leaves exprs empty; each number may have its own '#'.
StmtPtr Parser::parse_close(SourcePos start) {
  auto s = std::make_unique<Stmt>();
  s->kind = StmtKind::Close;
  while (!at_statement_end()) {
    accept_symbol("#");
    s->exprs.push_back(parse_expression());
    if (!accept_symbol(",")) break;
  }
  s->header = header_from(start);
  return s;
}

// No parentheses and "()" both give an empty list. "name()" marks an array parameter. AS takes
// only built-in types, and a suffixed parameter with AS is refused.
std::vector<Param> Parser::parse_params() {
  std::vector<Param> params;
  if (!accept_symbol("(")) return params;
  if (accept_symbol(")")) return params;
  do {
    const Token& t = cur();
    if (t.kind != TokenKind::Word || (t.suffix == 0 && is_reserved_word(t.text))) fail(t.pos, "Expected: identifier");
    Param p;
    p.pos = t.pos;
    p.name = t.text;
    p.suffix = t.suffix;
    p.type = t.suffix ? *type_of_suffix(t.suffix) : defaults_.of_name(t.text);
    advance();
    if (accept_symbol("(")) {
      expect_symbol(")");
      p.array = true;
    }
    if (accept_word("AS")) {
      auto type = cur().kind == TokenKind::Word && cur().suffix == 0 ? type_of_as_name(cur().text) : std::nullopt;
      if (!type) fail(cur().pos, "Advanced feature unavailable: TYPE records");
      if (p.suffix != 0) fail(p.pos, "Syntax error");
      advance();
      p.has_as = true;
      p.type = *type;
    }
    params.push_back(std::move(p));
  } while (accept_symbol(","));
  expect_symbol(")");
  return params;
}

// STATIC and SHARED inside a procedure: names, each with () for an array and
// an AS clause.
StmtPtr Parser::parse_local_names(StmtKind kind, SourcePos start) {
  auto s = std::make_unique<Stmt>();
  s->kind = kind;
  do {
    const Token& t = cur();
    if (t.kind != TokenKind::Word || (t.suffix == 0 && is_reserved_word(t.text))) fail(t.pos, "Expected: identifier");
    DimItem item;
    item.pos = t.pos;
    item.name = t.text;
    item.suffix = t.suffix;
    item.default_type = defaults_.of_name(t.text);
    advance();
    if (accept_symbol("(")) {
      expect_symbol(")");
      item.array = true;
    }
    if (accept_word("AS")) {
      auto type = cur().kind == TokenKind::Word && cur().suffix == 0 ? type_of_as_name(cur().text) : std::nullopt;
      if (!type) fail(cur().pos, "Advanced feature unavailable: TYPE records");
      if (item.suffix != 0) fail(item.pos, "Syntax error");
      advance();
      item.has_as = true;
      item.as_type = *type;
    }
    s->dims.push_back(std::move(item));
  } while (accept_symbol(","));
  s->header = header_from(start);
  return s;
}

// DEF FNname[(parameters)] = expression, or the block form up to END DEF. The
// function goes with the procedures; where it stands only a comment remains.
StmtPtr Parser::parse_def(SourcePos start) {
  if (inside(Construct::Sub) || inside(Construct::Function) || inside(Construct::Def) || open_.size() > 1 ||
      single_line_if_ > 0) {
    fail(start, "Syntax error");
  }
  const Token& t = cur();
  if (t.kind != TokenKind::Word || t.text.rfind("FN", 0) != 0 || t.text.size() < 3) fail(t.pos, "Expected: FN name");
  Procedure proc;
  proc.is_function = true;
  proc.is_def = true;
  proc.name = t.text;
  proc.suffix = t.suffix;
  proc.type = t.suffix ? *type_of_suffix(t.suffix) : defaults_.of_name(t.text);
  SourcePos name_pos = t.pos;
  advance();
  proc.params = parse_params();
  for (const Param& p : proc.params) {
    if (p.array) fail(p.pos, "Syntax error");
  }
  auto s = std::make_unique<Stmt>();
  s->kind = StmtKind::Nothing;
  // The single-line form becomes a body of one Assign to the function's own name, typed by its
  // suffix or the current default.
  if (accept_symbol("=")) {
    // The single-line form: its body assigns the expression to the name.
    auto assign = std::make_unique<Stmt>();
    assign->kind = StmtKind::Assign;
    auto name = std::make_unique<Expr>();
    name->kind = ExprKind::Name;
    name->pos = name_pos;
    name->text = proc.name;
    name->suffix = proc.suffix;
    name->default_type = proc.type;
    assign->exprs.push_back(std::move(name));
    assign->exprs.push_back(parse_expression());
    expect_statement_end();
    assign->header = header_from(start);
    proc.header = assign->header;
    proc.body.push_back(std::move(assign));
    s->header = proc.header;
    program_.procedures.push_back(std::move(proc));
    return s;
  }
  expect_statement_end();
  proc.header = header_from(start);
  s->header = proc.header;
  // The block form opens Def so EXIT DEF and END DEF are accepted. A missing END DEF is reported,
  // but the function is still added. When END DEF is found, its two words are consumed and the
  // rest of its line is checked by parse_statement.
  open(Construct::Def, start);
  Closer closer = parse_block(proc.body);
  close();
  if (closer != Closer::EndDef) {
    diagnostics_.error(start, "DEF without END DEF");
  } else {
    SourcePos end = cur().pos;
    advance();
    advance();
    proc.end = header_from(end);
  }
  program_.procedures.push_back(std::move(proc));
  return s;
}

// Called with cur() on SUB or FUNCTION. An error in the header is reported and the body is still
// parsed, so one bad header gives one error. STATIC after the parameters sets all_static.
void Parser::parse_procedure() {
  Procedure proc;
  SourcePos start = cur().pos;
  proc.is_function = cur().is_word("FUNCTION");
  try {
    advance();
    const Token& t = cur();
    if (t.kind != TokenKind::Word || (t.suffix == 0 && is_reserved_word(t.text))) fail(t.pos, "Expected: identifier");
    if (!proc.is_function && t.suffix != 0) fail(t.pos, "Syntax error");
    proc.name = t.text;
    proc.suffix = t.suffix;
    proc.type = t.suffix ? *type_of_suffix(t.suffix) : defaults_.of_name(t.text);
    advance();
    proc.params = parse_params();
    if (accept_word("STATIC")) proc.all_static = true;
    expect_statement_end();
  } catch (const ParseFailure& failure) {
    recover(failure);
  }
  proc.header = header_from(start);
  open(proc.is_function ? Construct::Function : Construct::Sub, start);
  Closer closer = parse_block(proc.body);
  close();
  Closer expected = proc.is_function ? Closer::EndFunction : Closer::EndSub;
  // Any other closer, such as the next SUB's header or the end of the source, is reported. The
  // procedure is still added, with no end header.
  if (closer != expected) {
    diagnostics_.error(start, proc.is_function ? "FUNCTION without END FUNCTION" : "SUB without END SUB");
  } else {
    SourcePos end = cur().pos;
    advance();
    advance();
    proc.end = header_from(end);
    // After END SUB or END FUNCTION, anything else on its statement is an error, reported and
    // skipped.
    try {
      expect_statement_end();
    } catch (const ParseFailure& failure) {
      recover(failure);
    }
  }
  program_.procedures.push_back(std::move(proc));
}

}  // namespace translator
