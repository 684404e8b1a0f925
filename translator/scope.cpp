/*
 * Keeps the symbols of one scope and finds them by name, suffix and array-ness. The scope owns its
 * symbols. by_key_ indexes them by name plus type suffix, declared_as_ marks names that an AS or a
 * constant has taken for every type, and names_ counts the symbols per name so a later AS sees any
 * earlier use. Lookups try this scope, then through_, then the module's shared symbols; only
 * resolve creates an implicit variable when all of them miss.
 */
#include "scope.h"

#include <cctype>
#include <utility>

namespace translator {

std::string mangle(const std::string& name) {
  std::string out;
  // "A.B" becomes "a_b".
  for (char c : name) out += c == '.' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

namespace {
const char* type_tag(BasicType type) {
  switch (type) {
    case BasicType::Integer: return "int";
    case BasicType::Long: return "lng";
    case BasicType::Single: return "sng";
    case BasicType::Double: return "dbl";
    case BasicType::String: return "str";
  }
  // Reached only for a value outside the five listed types, which then takes Single's tag.
  return "sng";
}

// The type's suffix is part of the key, so X as Integer and X as Single are two symbols; name_key
// leaves the type out and so stands for a name across all types.
std::string key_of(const std::string& name, BasicType type, bool array) {
  return name + suffix_of(type) + (array ? "()" : "");
}
std::string name_key(const std::string& name, bool array) { return array ? name + "()" : name; }
}  // namespace

std::string Scope::cpp_name(const std::string& name, BasicType type) const {
  // With prefix "v->", A.B of type Long becomes "v->a_b_lng".
  return prefix_ + mangle(name) + "_" + type_tag(type);
}

void Scope::allow_locals(std::set<std::string> arena_names) {
  locals_ = true;
  arena_names_ = std::move(arena_names);
}

void Scope::move_to_arena(Symbol& s) const {
  if (!s.local) return;
  s.local = false;
  s.cpp = prefix_ + s.cpp;
}

Symbol* Scope::add(const std::string& name, BasicType type, bool array) {
  auto symbol = std::make_unique<Symbol>();
  symbol->name = name;
  symbol->type = type;
  symbol->array = array;
  symbol->cpp = cpp_name(name, type) + (array ? "_array" : "");
  // A variable is made local only after allow_locals, and only when it is a non-string scalar not
  // named in arena_names. Dropping the prefix makes it a plain identifier; move_to_arena can put
  // the prefix back.
  if (locals_ && !array && type != BasicType::String && arena_names_.count(name) == 0) {
    symbol->local = true;
    symbol->cpp = symbol->cpp.substr(prefix_.size());
  }
  Symbol* raw = symbol.get();
  symbols_.push_back(std::move(symbol));
  by_key_[key_of(name, type, array)] = raw;
  ++names_[name_key(name, array)];
  return raw;
}

Symbol* Scope::find_local(const std::string& name, char suffix, BasicType default_type, bool array,
                          std::string& error) {
  // A name declared with AS answers for every reference whose suffix matches its type: after DIM X
  // AS LONG, a bare X finds it whatever the default type, while a suffix of any other type is a
  // duplicate definition.
  auto as = declared_as_.find(name_key(name, array));
  if (as != declared_as_.end()) {
    if (suffix != 0 && *type_of_suffix(suffix) != as->second->type) {
      error = "Duplicate definition";
      return nullptr;
    }
    return as->second;
  }
  BasicType type = suffix != 0 ? *type_of_suffix(suffix) : default_type;
  auto it = by_key_.find(key_of(name, type, array));
  return it == by_key_.end() ? nullptr : it->second;
}

const Symbol* Scope::find_shared(const std::string& name, char suffix, BasicType default_type, bool array) const {
  std::string ignored;
  Symbol* s = const_cast<Scope*>(this)->find_local(name, suffix, default_type, array, ignored);
  // From a procedure, only the module's DIM SHARED variables and constants are seen.
  if (s != nullptr && (s->shared || s->constant)) return s;
  return nullptr;
}

// The search goes to this scope, then to through_ for DEF FN (which creates an unknown name in the
// module's scope), then to the module's shared symbols. A conflict found here stops the search,
// and only a miss everywhere creates an implicit variable in this scope.
Symbol* Scope::resolve(const std::string& name, char suffix, BasicType default_type, std::string& error) {
  if (Symbol* s = find_local(name, suffix, default_type, false, error)) return s;
  if (!error.empty()) return nullptr;
  if (through_ != nullptr) return through_->resolve(name, suffix, default_type, error);
  if (module_ != nullptr) {
    if (const Symbol* s = module_->find_shared(name, suffix, default_type, false)) return const_cast<Symbol*>(s);
  }
  BasicType type = suffix != 0 ? *type_of_suffix(suffix) : default_type;
  return add(name, type, false);
}

bool Scope::share(const std::string& name, Symbol* target, bool as_clause, std::string& error) {
  std::string key = name_key(name, target->array);
  if (declared_as_.count(key) != 0 || by_key_.count(key_of(name, target->type, target->array)) != 0 ||
      (as_clause && names_.count(key) != 0)) {
    error = "Duplicate definition";
    return false;
  }
  // The name becomes an alias: the module's Symbol itself is indexed, and it is not added to
  // symbols_, so variables() leaves it out.
  by_key_[key_of(name, target->type, target->array)] = target;
  ++names_[key];
  if (as_clause) declared_as_[key] = target;
  return true;
}

// Unlike resolve, this never creates an array; a miss returns null with error left empty.
Symbol* Scope::find_array(const std::string& name, char suffix, BasicType default_type, std::string& error) {
  if (Symbol* s = find_local(name, suffix, default_type, true, error)) return s;
  if (!error.empty()) return nullptr;
  if (through_ != nullptr) return through_->find_array(name, suffix, default_type, error);
  if (module_ == nullptr) return nullptr;
  return const_cast<Symbol*>(module_->find_shared(name, suffix, default_type, true));
}

Symbol* Scope::declare_symbol(const std::string& name, BasicType type, bool as_clause, bool array, std::string& error) {
  // A name declared with AS (or a constant without suffix) takes the name for
  // every type; any earlier symbol of that name, or a second declaration of
  // the same variable, is a duplicate.
  std::string key = name_key(name, array);
  // DIM X% followed by DIM X AS LONG fails through names_; DIM X AS LONG followed by DIM X% fails
  // through declared_as_.
  if (declared_as_.count(key) != 0 || by_key_.count(key_of(name, type, array)) != 0 ||
      (as_clause && names_.count(key) != 0)) {
    error = array ? "Array already dimensioned" : "Duplicate definition";
    return nullptr;
  }
  Symbol* s = add(name, type, array);
  if (as_clause) declared_as_[key] = s;
  return s;
}

Symbol* Scope::declare(const std::string& name, BasicType type, bool as_clause, std::string& error) {
  return declare_symbol(name, type, as_clause, false, error);
}

Symbol* Scope::declare_array(const std::string& name, BasicType type, bool as_clause, std::string& error) {
  return declare_symbol(name, type, as_clause, true, error);
}

const Symbol* Scope::find(const std::string& name, char suffix, BasicType default_type) const {
  std::string ignored;
  if (const Symbol* s = const_cast<Scope*>(this)->find_local(name, suffix, default_type, false, ignored)) return s;
  if (through_ != nullptr) return through_->find(name, suffix, default_type);
  return module_ != nullptr ? module_->find_shared(name, suffix, default_type, false) : nullptr;
}

std::vector<Symbol*> Scope::variables() const {
  std::vector<Symbol*> out;
  for (const auto& s : symbols_) {
    if (!s->constant) out.push_back(s.get());
  }
  return out;
}

}  // namespace translator
