// Names of one procedure (or of the module): variables, implicit or declared
// with AS, and constants. A procedure also sees the module's constants and
// its DIM SHARED variables.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>
#include "basic_types.h"

namespace translator {

struct RecordType;

// A value known when translating: a CONST.
struct ConstantValue {
  BasicType type = BasicType::Integer;
  long double number = 0;
  std::string text;
};

struct Symbol {
  std::string name;          // as written, upper case, without suffix
  BasicType type = BasicType::Single;
  std::string cpp;           // how the C++ names it
  bool shared = false;       // DIM SHARED at module level
  // In a COMMON list: kept in the static arena, where the runtime reaches it
  // before the first statement.
  bool common = false;
  bool in_arena = false;     // a STATIC local: kept in the static arena, not on the stack
  bool local = false;        // a module variable kept as a local of the module's code
  bool parameter = false;
  std::optional<ConstantValue> constant;
  // A variable (or the elements of an array) of a TYPE, or STRING * n: bytes
  // in place of a number or a string descriptor.
  const RecordType* record = nullptr;
  int fixed_length = 0;
  // An array: cpp names its BasicArray record (a parameter: a pointer to it).
  bool array = false;
  size_t dimensions = 0;  // 0: not known (an array parameter)
  // The C++ of a pointer to the array's record.
  std::string array_pointer() const { return parameter ? cpp : "&" + cpp; }
};

class Scope {
 public:
  // module: the module's scope when this one is a procedure's; cpp_prefix
  // is put before every variable's C++ name ("v->" for the module's arena).
  // through: for DEF FN, the module's scope, where every name other than
  // the parameters is found or made.
  Scope(const Scope* module, std::string cpp_prefix, Scope* through = nullptr)
      : module_(module), prefix_(std::move(cpp_prefix)), through_(through) {}

  // The symbol a reference names, creating an implicit variable when there
  // is none; null with `error` set when the reference conflicts with a
  // declaration.
  Symbol* resolve(const std::string& name, char suffix, BasicType default_type, std::string& error);
  // DIM name AS type / DIM name% / CONST / a parameter: a new symbol, or
  // null with `error` set ("Duplicate definition").
  Symbol* declare(const std::string& name, BasicType type, bool as_clause, std::string& error);
  // The symbol a reference names, if there is one already (nothing is made).
  const Symbol* find(const std::string& name, char suffix, BasicType default_type) const;
  // Arrays live beside the variables under their own names: A and A() are
  // two symbols. The array a reference names, or null (with `error` set on
  // a conflict with a declaration).
  Symbol* find_array(const std::string& name, char suffix, BasicType default_type, std::string& error);
  // DIM A(...), REDIM, an implicit array, an array parameter.
  Symbol* declare_array(const std::string& name, BasicType type, bool as_clause, std::string& error);
  // SHARED inside a procedure: the name stands for `target`, a symbol of
  // the module's scope; false with `error` set when the name is taken.
  bool share(const std::string& name, Symbol* target, bool as_clause, std::string& error);
  // Variables in the order they were made (constants excluded).
  std::vector<Symbol*> variables() const;
  // The C++ name of a variable of this scope.
  std::string cpp_name(const std::string& name, BasicType type) const;
  // The module's scope: from now on a simple numeric variable (no array,
  // string, record or STRING * n) whose name is not in `arena_names` is made
  // a local of the module's code instead of a field of the arena.
  void allow_locals(std::set<std::string> arena_names);
  // A variable made local that a declaration turns into a record, a STRING
  // * n or a DIM SHARED variable: back into the arena.
  void move_to_arena(Symbol& s) const;

 private:
  Symbol* find_local(const std::string& name, char suffix, BasicType default_type, bool array, std::string& error);
  const Symbol* find_shared(const std::string& name, char suffix, BasicType default_type, bool array) const;
  Symbol* add(const std::string& name, BasicType type, bool array);
  Symbol* declare_symbol(const std::string& name, BasicType type, bool as_clause, bool array, std::string& error);

  const Scope* module_;
  std::string prefix_;
  Scope* through_;
  bool locals_ = false;
  std::set<std::string> arena_names_;
  std::vector<std::unique_ptr<Symbol>> symbols_;
  // Keys: NAME + suffix character, and "()" after an array's.
  std::map<std::string, Symbol*> by_key_;
  std::map<std::string, Symbol*> declared_as_;  // NAME (or NAME()): declared with AS, or a constant
  std::map<std::string, int> names_;            // NAME (or NAME()): how many symbols carry it
};

// A BASIC name as part of a C++ identifier: lower case, '.' as '_'.
std::string mangle(const std::string& upper_name);

}  // namespace translator
