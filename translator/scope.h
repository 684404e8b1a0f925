// Names of one procedure (or of the module): variables, implicit or declared
// with AS, and constants. A procedure also sees the module's constants and
// its DIM SHARED variables.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "basic_types.h"

namespace translator {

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
  bool parameter = false;
  std::optional<ConstantValue> constant;
};

class Scope {
 public:
  // module: the module's scope when this one is a procedure's; cpp_prefix
  // is put before every variable's C++ name ("v->" for the module's arena).
  Scope(const Scope* module, std::string cpp_prefix) : module_(module), prefix_(std::move(cpp_prefix)) {}

  // The symbol a reference names, creating an implicit variable when there
  // is none; null with `error` set when the reference conflicts with a
  // declaration.
  Symbol* resolve(const std::string& name, char suffix, BasicType default_type, std::string& error);
  // DIM name AS type / DIM name% / CONST / a parameter: a new symbol, or
  // null with `error` set ("Duplicate definition").
  Symbol* declare(const std::string& name, BasicType type, bool as_clause, std::string& error);
  // The symbol a reference names, if there is one already (nothing is made).
  const Symbol* find(const std::string& name, char suffix, BasicType default_type) const;
  // Variables in the order they were made (constants excluded).
  std::vector<const Symbol*> variables() const;
  // The C++ name of a variable of this scope.
  std::string cpp_name(const std::string& name, BasicType type) const;

 private:
  Symbol* find_local(const std::string& name, char suffix, BasicType default_type, std::string& error);
  const Symbol* find_shared(const std::string& name, char suffix, BasicType default_type) const;
  Symbol* add(const std::string& key, const std::string& name, BasicType type);

  const Scope* module_;
  std::string prefix_;
  std::vector<std::unique_ptr<Symbol>> symbols_;
  std::map<std::string, Symbol*> by_key_;       // NAME + suffix character
  std::map<std::string, Symbol*> declared_as_;  // NAME: declared with AS, or a constant
  std::map<std::string, int> names_;            // NAME: how many symbols carry it
};

// A BASIC name as part of a C++ identifier: lower case, '.' as '_'.
std::string mangle(const std::string& upper_name);

}  // namespace translator
