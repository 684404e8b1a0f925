// The emitter: the checked tree into C++ in the form of the translation
// guide. Names are resolved and types checked as each statement is written;
// every problem is reported in BASIC terms, and a program with any error
// gives no C++.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "diagnostics.h"
#include "scope.h"
#include "syntax_tree.h"

namespace translator {

class Emitter {
 public:
  Emitter(const Program& program, const SourceFile& source, Diagnostics& diagnostics);
  // The whole C++ file; empty when an error was found.
  std::string emit();

 private:
  // A value of an expression: its C++ and its BASIC type.
  struct Value {
    std::string code;
    BasicType type = BasicType::Integer;
    const Symbol* variable = nullptr;  // a plain variable reference (can be passed by reference)
    // A whole record (its C++ is the struct), a STRING * n (its C++ is a
    // temporary view; `storage` points at the bytes), or a field inside a
    // packed record (no C++ reference or address can be taken of it).
    const RecordType* record = nullptr;
    int fixed_length = 0;
    std::string storage = {};
    bool packed = false;
    // Floating arithmetic keeps more precision than its type, as the
    // dialect's does (DOUBLE in extended precision, SINGLE in double, a
    // function's result in double): the value is rounded to SINGLE or
    // DOUBLE only where it is stored, passed, printed or written.
    bool unrounded = false;
    bool extended = false;  // unrounded, and its C++ is a long double
  };
  struct Loop {
    std::string kind;  // FOR or DO
    std::string exit_label;
    bool exit_used = false;
  };
  // The C++ function being written: the program's entry or a procedure.
  struct Function {
    const Procedure* procedure = nullptr;
    Scope* scope = nullptr;
    std::set<std::string> labels_defined;
    std::set<std::string> labels_used;
    int gosubs = 0;
    bool has_return = false;
    int hidden = 0;
    std::vector<std::string> hidden_declarations;
    std::vector<std::string> hidden_strings;
    bool on_index = false;
    std::vector<Loop> loops;
    // Statements run as the function starts: static and implicit arrays sized.
    std::vector<std::string> start_statements;
    std::string text;
    int indent = 1;
  };

  // Program and procedures (emitter.cpp).
  std::string emit_function(const Block& body, const Procedure* procedure, Scope& scope);
  std::string procedure_signature(const Procedure& p) const;
  void collect_labels(const Block& block, Function& f);
  void collect_label_lines(const Block& block, bool module);
  void collect_entries(const Block& block);
  std::string entry_function(const std::string& label_key) const { return "entry_" + label_key; }
  std::string module_label(const Stmt& s) const;
  std::string data_table() const;
  void check_labels(const Block& block, Function& f);
  void check_declarations();
  std::string label_name(const std::string& label) const;
  std::string hidden(Function& f, const std::string& base, BasicType type);
  void line(Function& f, const std::string& text);
  void comment(Function& f, const Header& header);
  // The line a statement check carries: the statement's line in its own
  // file, an included one too.
  std::string check_line(SourcePos pos) const;

  // Statements (statement_emitter.cpp).
  void emit_block(Function& f, const Block& block);
  void emit_statement(Function& f, const Stmt& s);
  void emit_if(Function& f, const Stmt& s);
  void emit_select(Function& f, const Stmt& s);
  void emit_for(Function& f, const Stmt& s);
  void emit_do(Function& f, const Stmt& s);
  void emit_while(Function& f, const Stmt& s);
  void emit_print(Function& f, const Stmt& s);
  // A loop's test and NEXT's step: without a statement check where none is
  // needed (loop_checks.cpp).
  static bool always_checks(const Block& body);
  bool cannot_fail(Function& f, const Expr& e) const;
  bool is_truth(Function& f, const Expr& e) const;
  std::string loop_test(Function& f, const Expr& e, SourcePos pos, const Block& body);
  std::string next_step(const Value& counter, const std::string& step, SourcePos pos, const Block& body);
  std::string graphics_statement(Function& f, const Stmt& s);  // graphics_emitter.cpp
  // The runtime's own statements, and whether a name is one of its own
  // functions that the program does not use for a name of its own
  // (runtime_statement_emitter.cpp).
  std::string runtime_statement(Function& f, const Stmt& s);
  bool names_runtime_function(Function& f, const Expr& e);
  void emit_print_using(Function& f, const Stmt& s);
  void emit_input(Function& f, const Stmt& s);
  void emit_dim(Function& f, const Stmt& s);
  void emit_array_dim(Function& f, const Stmt& s, const DimItem& d, BasicType type);
  void emit_redim(Function& f, const Stmt& s);
  void emit_const(Function& f, const Stmt& s);
  void emit_static(Function& f, const Stmt& s);
  std::string emit_events(Function& f, const Stmt& s);
  void emit_shared(Function& f, const Stmt& s);
  void emit_common(Function& f, const Stmt& s);
  std::string common_list() const;
  void keep_in_arena(Symbol& s, const std::string& field);
  // The start of a STATIC local's field name: the capitals set it apart
  // from every name the module's variables take (those are lower case).
  static std::string static_field_prefix(const Procedure& p) { return "Static_" + mangle(p.name) + "_V_"; }
  std::string assignment(Function& f, const Value& target, const Expr& value);
  std::string checked(const Stmt& s, const std::string& code) const;
  std::string condition(Function& f, const Expr& e);
  std::string optional_arguments(Function& f, const Stmt& s, size_t count, std::string& given);

  // Expressions (expression_emitter.cpp).
  Value expression(Function& f, const Expr& e);
  Value name_value(Function& f, const Expr& e);
  // A variable (or, unless assigned, a constant) named by e.
  Value variable(Function& f, const Expr& e, bool assigned);
  Value call_procedure(Function& f, const Procedure& p, const std::vector<ExprPtr>& args, SourcePos pos);
  Value builtin(Function& f, const Expr& e);
  // Arrays: the array a name stands for (an implicit one is made when
  // `implicit` and none exists), an element, LBOUND and UBOUND.
  Symbol* array_symbol(Function& f, const Expr& e, size_t dimensions, bool implicit);
  Value array_element(Function& f, const Expr& e);
  Value array_bound(Function& f, const Expr& e);
  std::string element_kind(BasicType type) const;
  // A place that can be assigned: a variable or an array element (a whole
  // record only when `whole_record`).
  Value target(Function& f, const Expr& e, bool whole_record = false);
  // Records and fixed-length strings (record_emitter.cpp).
  void check_records();
  std::string record_structs() const;
  const RecordType* find_record(const std::string& name, SourcePos pos) const;
  static std::string record_struct_name(const RecordType& r) { return "Record_" + mangle(r.name); }
  // The C++ type of a symbol's storage: its declaration for `name`.
  std::string storage_declaration(const Symbol& s, const std::string& name) const;
  std::string element_kind(const Symbol& s) const;
  std::string element_type(const Symbol& s) const;
  // A place of a record, STRING * n or number: its C++ reference `code` as
  // a Value (fixed strings become views), then its fields after `path`.
  Value place_value(const std::string& code, BasicType type, const RecordType* record, int fixed_length, bool packed) const;
  Value member(Value base, const std::string& path, SourcePos pos) const;
  // A record variable named with its fields ("P.NAME.FIRST"), if the name
  // starts with one.
  std::optional<Value> record_field(Function& f, const Expr& e);
  Value unary(Function& f, const Expr& e);
  Value binary(Function& f, const Expr& e);
  Value literal_number(long double number, BasicType type, SourcePos pos);
  Value literal_string(const std::string& bytes) const;
  std::string convert(const Value& v, BasicType to, SourcePos pos);
  std::string long_value(Function& f, const Expr& e);
  std::string string_value(Function& f, const Expr& e);
  Value as_integer_operand(const Value& v, SourcePos pos);
  Value extended_arithmetic(const Value& l, const char* symbol, const Value& r, BasicType type);
  std::optional<ConstantValue> fold(Function& f, const Expr& e);
  void error(SourcePos pos, const std::string& message);

  const Program& program_;
  const SourceFile& source_;
  Diagnostics& diagnostics_;
  Scope module_scope_;
  std::map<std::string, const Procedure*> procedures_;
  std::map<std::string, const RecordType*> records_;
  std::map<std::string, int> label_lines_;  // every label of the program: its physical line (RESTORE)
  std::set<std::string> module_labels_;     // the labels of the module's code
  // Labels where the module's code is entered for an error handler or an
  // event routine, and the labels that RESUME names: each with its number.
  std::map<std::string, int> entries_;
  std::map<std::string, int> resume_targets_;
  // Fields of the static arena beyond the module's variables: the STATIC
  // locals of procedures.
  struct ArenaField {
    std::string declaration;  // "int16_t Static_count_V_n_int;"
    std::string cpp;          // "v->Static_count_V_n_int"
    bool string = false;
  };
  std::vector<ArenaField> arena_fields_;
  // The blank COMMON block, in declaration order: what CHAIN passes on.
  std::vector<const Symbol*> common_;  // every label of the program: its physical line (RESTORE)
};

// Bytes as the inside of a C++ string literal (octal escapes for all but
// plain printable ASCII).
std::string c_string_bytes(const std::string& bytes);

// Thrown inside an expression or a statement that cannot be written; the
// emitter reports it and goes on with the next statement.
struct EmitFailure {
  SourcePos pos;
  std::string message;
};

}  // namespace translator
