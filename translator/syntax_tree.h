// The program as a tree: expressions, statements in blocks, procedures.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "basic_types.h"
#include "source_file.h"

namespace translator {

enum class ExprKind { Number, String, Name, Unary, Binary, Paren };

enum class Op {
  Power, Negate, Multiply, Divide, IntDivide, Mod, Add, Subtract,
  Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual,
  Not, And, Or, Xor, Eqv, Imp,
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
  ExprKind kind = ExprKind::Number;
  SourcePos pos;
  // Number: its value and type. String: the bytes. Name: the name in upper
  // case, its written suffix (0: none), the DEFtype default at this point, and
  // its arguments when written with parentheses.
  long double number = 0;
  BasicType number_type = BasicType::Integer;
  std::string text;
  char suffix = 0;
  BasicType default_type = BasicType::Single;
  bool has_arguments = false;
  // Fields named after the subscripts of an array of records: ".NAME.FIRST".
  std::string member;
  int depth = 1;              // height of the tree below, this node included
  Op op = Op::Add;
  std::vector<ExprPtr> args;  // operands, or a name's arguments
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

enum class StmtKind {
  Label, Assign, Print, Input, LineInput, Cls, Locate, Color, Screen, Randomize,
  If, Select, For, Do, While, Exit, Goto, Gosub, Return, OnGoto, OnGosub,
  End, Stop, System, Dim, Redim, Erase, Read, Restore, Static, Shared, Const,
  OnError, Resume, ErrorStatement, OnTimer, OnKey, TimerSwitch, KeySwitch, Call, Open, Close,
  Swap, MidAssign, Write, FileCommand, Graphics, Common, Nothing,
};

// A statement's place and its text, for the comment above its translation.
struct Header {
  SourcePos pos;
  std::string source;
};

struct PrintItem {
  ExprPtr value;         // null for a bare separator
  char separator = 0;    // ';', ',' or 0 after the item
};

struct CaseTest {
  enum Kind { Value, Range, Is } kind = Value;
  Op op = Op::Equal;     // for IS
  ExprPtr first;
  ExprPtr last;          // for TO
};

struct CaseClause {
  Header header;
  bool is_else = false;
  std::vector<CaseTest> tests;
  Block body;
};

struct DimItem {
  SourcePos pos;
  std::string name;
  char suffix = 0;
  BasicType default_type = BasicType::Single;
  bool has_as = false;
  BasicType as_type = BasicType::Single;
  std::string as_record;  // AS a TYPE's name (upper case)
  int fixed_length = 0;   // AS STRING * n
  // An array: a lower bound (null when written without TO) and an upper
  // bound per dimension.
  bool array = false;
  std::vector<ExprPtr> lower;
  std::vector<ExprPtr> upper;
};

struct Stmt {
  StmtKind kind = StmtKind::Nothing;
  Header header;
  // Label: the label's text; Common: its block's name ("" for the blank
  // block, the one CHAIN passes on); FileCommand, Graphics: its keyword (KILL, NAME, LINE, ...); Exit: FOR, DO, SUB, FUNCTION or DEF; Call: the
  // name; Goto/Gosub/OnTimer/OnKey: the target; OnError: the handler's label
  // ("0": none); Resume: the label of RESUME label; Nothing: what the
  // statement was (DEFINT, ...).
  std::string name;
  bool numbered = false;      // Label: a line number
  bool flag = false;          // Print/Input: no new line at the end; Dim, Redim, Common: SHARED
  bool preserve = false;      // Redim: PRESERVE
  bool dynamic = false;       // Dim: '$DYNAMIC is in effect
  int variant = 0;            // Do: where its condition is; Open: the mode; Resume: a ResumeForm; Open: the mode (0: none);
                              // TimerSwitch/KeySwitch: an EventState
  int access = 0;             // Open: 0 none, 1 READ WRITE, 2 READ, 3 WRITE
  int lock = 0;               // Open: 0 none, 1 SHARED, 2 LOCK READ WRITE, 3 LOCK READ, 4 LOCK WRITE
  std::vector<ExprPtr> exprs; // operands in the statement's order; null when omitted
  std::vector<std::string> targets;   // ON ... GOTO / GOSUB labels
  std::vector<SourcePos> target_pos;
  std::vector<PrintItem> items;       // PRINT / PRINT # / PRINT USING
  ExprPtr file_number;                // PRINT #, INPUT #, LINE INPUT #, WRITE #
  ExprPtr using_picture;              // PRINT USING
  std::string prompt;                 // INPUT / LINE INPUT
  bool has_prompt = false;
  bool question_mark = true;          // INPUT "x"; gives "x? ", INPUT "x", gives "x"
  // If: one condition per THEN / ELSEIF block, blocks[i] its body, and one
  // more block for ELSE when has_else; the headers of each part.
  std::vector<ExprPtr> conditions;
  std::vector<Block> blocks;
  std::vector<Header> part_headers;
  bool has_else = false;
  bool single_line = false;
  std::vector<CaseClause> cases;      // Select
  std::vector<DimItem> dims;          // Dim, Redim, Static, Shared, Const (name and value in exprs)
  Header end;                         // NEXT, LOOP, WEND, END IF, END SELECT
};

enum class DoForm { Forever = 0, WhileFirst, UntilFirst, WhileLast, UntilLast };
enum class ResumeForm { Retry = 0, Next, Label };
enum class EventState { On = 0, Off, Stop };

struct Param {
  SourcePos pos;
  std::string name;
  char suffix = 0;
  BasicType type = BasicType::Single;
  bool has_as = false;
  bool array = false;  // NAME(): a whole array, by reference
};

struct Procedure {
  Header header;
  bool is_function = false;
  // DEF FN: a function of the module's code whose arguments go by value and
  // whose other names are the module's.
  bool is_def = false;
  bool all_static = false;  // SUB ... STATIC: every local keeps its value between calls
  std::string name;
  char suffix = 0;
  BasicType type = BasicType::Single;  // a FUNCTION's result
  std::vector<Param> params;
  Block body;
  Header end;
};

struct Declaration {
  Header header;
  bool is_function = false;
  std::string name;
  BasicType type = BasicType::Single;
  std::vector<Param> params;
};

// TYPE name ... END TYPE: fields of a number type, STRING * n, or another
// TYPE defined before.
struct RecordField {
  SourcePos pos;
  std::string name;
  BasicType type = BasicType::Single;
  int fixed_length = 0;
  std::string record;
};

struct RecordType {
  SourcePos pos;
  std::string name;
  std::vector<RecordField> fields;
};

// One item of a DATA statement: its text without quotes, whether it was
// quoted, and the physical line of its statement.
struct DataEntry {
  int line = 0;
  std::string text;
  bool quoted = false;
};

struct Program {
  std::vector<RecordType> records;  // the TYPEs, in source order
  std::vector<DataEntry> data;  // every DATA item of the program, in source order
  int option_base = 0;  // OPTION BASE: the lower bound of a dimension given without TO
  Block main;
  std::vector<Procedure> procedures;
  std::vector<Declaration> declarations;
};

}  // namespace translator
