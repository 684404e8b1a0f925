// The parser: source lines into the program's tree. Statements are read one
// at a time across lines; blocks (IF, SELECT CASE, FOR, DO, WHILE, SUB,
// FUNCTION) end at their closing statement. Errors are reported and the
// parser goes on with the next statement, so that one run finds them all.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "basic_types.h"
#include "diagnostics.h"
#include "lexer.h"
#include "syntax_tree.h"

namespace translator {

struct ParseFailure;
struct PrecedenceLevel;

class Parser {
 public:
  // Deepest nesting of blocks, and of expressions, that the parser accepts.
  static constexpr int BLOCK_DEPTH_LIMIT = 100;
  static constexpr int EXPRESSION_DEPTH_LIMIT = 100;
  // Most dimensions of an array (the runtime's limit).
  static constexpr size_t MAX_DIMENSIONS = 8;

  // The parser reads the files that $INCLUDE names into `source`.
  Parser(SourceFile& source, Diagnostics& diagnostics);
  Program parse();
  // Whether the parse stopped early (nesting too deep): the tree is then incomplete.
  bool stopped() const { return stopped_; }

 private:
  // What ends a block: the statement that closes it.
  enum class Closer {
    None, Next, Wend, Loop, Else, ElseIf, EndIf, Case, EndSelect, EndSub, EndFunction, EndDef, Procedure
  };
  enum class Construct { Module, Sub, Function, Def, If, For, Do, While, Select };
  struct PendingNext {
    Header header;
    SourcePos pos;
    std::string name;  // empty: NEXT without a variable
    char suffix = 0;
    BasicType default_type = BasicType::Single;
  };

  // Lines and tokens.
  bool load_line(Block& labels);
  void read_metacommand(const std::string& comment);
  bool seek_statement(Block& labels);
  const Token& cur() const { return tokens_[position_]; }
  const Token& peek(size_t ahead) const;
  void advance();
  bool at_statement_end() const;
  void expect_statement_end();
  void expect_word(const char* word);
  void expect_symbol(const char* symbol);
  bool accept_word(const char* word);
  bool accept_symbol(const char* symbol);
  void skip_statement();
  Header header_from(SourcePos start) const;
  // Reports a failed statement and goes on after it (a fatal one goes up).
  void recover(const ParseFailure& failure);
  [[noreturn]] void fail(SourcePos pos, const std::string& message) const;

  // Blocks.
  Closer peek_closer() const;
  bool accepts(Construct construct, Closer closer) const;
  Closer parse_block(Block& block);
  void report_stray(Closer closer);
  void open(Construct construct, SourcePos pos);
  void close() { open_.pop_back(); }
  bool inside(Construct construct) const;

  // Statements.
  void parse_statement(Block& block);
  StmtPtr parse_simple(const Token& first);
  void parse_procedure();
  StmtPtr parse_def(SourcePos start);
  StmtPtr parse_local_names(StmtKind kind, SourcePos start);
  StmtPtr parse_if(SourcePos start);
  StmtPtr parse_select(SourcePos start);
  StmtPtr parse_for(SourcePos start);
  StmtPtr parse_do(SourcePos start);
  StmtPtr parse_while(SourcePos start);
  StmtPtr parse_print(SourcePos start);
  StmtPtr parse_input(SourcePos start, bool whole_line);
  StmtPtr parse_arguments_statement(StmtKind kind, SourcePos start, size_t most);
  StmtPtr parse_dim(SourcePos start, bool redim);
  void parse_as_type(BasicType& type, int& fixed_length, std::string& record);
  StmtPtr parse_type(SourcePos start);
  StmtPtr parse_const(SourcePos start);
  StmtPtr parse_open(SourcePos start);
  bool parse_point(Stmt& s);
  void parse_optional_operands(Stmt& s, size_t most);
  StmtPtr parse_graphics(const std::string& word, SourcePos start);
  StmtPtr parse_close(SourcePos start);
  StmtPtr parse_on(SourcePos start);
  StmtPtr parse_call(SourcePos start, bool keyword);
  StmtPtr parse_assignment(SourcePos start);
  void parse_deftype(BasicType type);
  std::vector<Param> parse_params();
  std::string parse_label_ref(SourcePos& pos);
  void add_data_items(const std::string& text, int line);
  Block parse_inline_statements(bool stop_at_else);
  void next_closes_for(Stmt& loop);

  // Expressions (expression_parser.cpp).
  ExprPtr parse_expression();
  // Level `level` of the table of precedence in expression_parser.cpp.
  ExprPtr parse_binary_level(size_t level);
  // A prefix operator of `level` and its operand, or else `otherwise`.
  ExprPtr parse_prefixed(const PrecedenceLevel& level, const std::function<ExprPtr()>& operand,
                         const std::function<ExprPtr()>& otherwise);
  ExprPtr parse_power();
  ExprPtr parse_power_operand();
  ExprPtr parse_primary();
  ExprPtr parse_name_reference();
  ExprPtr make_unary(Op op, SourcePos pos, ExprPtr operand) const;
  ExprPtr make_binary(Op op, SourcePos pos, ExprPtr left, ExprPtr right) const;
  void enter_expression();

  SourceFile& source_;
  Diagnostics& diagnostics_;
  Lexer lexer_;
  DefaultTypes defaults_;
  Program program_;
  int line_ = 0;
  bool have_line_ = false;
  std::vector<Token> tokens_;
  size_t position_ = 0;
  size_t last_end_column_ = 1;
  int single_line_if_ = 0;
  int expression_depth_ = 0;
  std::vector<Construct> open_;
  std::vector<PendingNext> pending_next_;
  bool stopped_ = false;
  bool dynamic_arrays_ = false;   // '$DYNAMIC in effect
  bool arrays_seen_ = false;      // a DIM or REDIM of an array so far (OPTION BASE must come first)
  bool option_base_set_ = false;
};

// Whether a word is one of the dialect's reserved words (it cannot name a
// variable, a procedure or a label).
bool is_reserved_word(const std::string& upper_word);

}  // namespace translator
