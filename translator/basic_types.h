// The dialect's numeric and string types: suffixes, AS names, the DEFtype
// letter table and the promotion of mixed operands.
#pragma once
#include <array>
#include <optional>
#include <string>

namespace translator {

enum class BasicType { Integer, Long, Single, Double, String };

// The type a suffix character names (% & ! # $), if it is one.
std::optional<BasicType> type_of_suffix(char suffix);
char suffix_of(BasicType type);
// The type an AS clause names (INTEGER, LONG, SINGLE, DOUBLE, STRING).
std::optional<BasicType> type_of_as_name(const std::string& upper_word);
// The dialect's name of a type, as messages use it.
const char* type_name(BasicType type);
// The C++ type that holds a value of the type.
const char* cpp_type(BasicType type);

inline bool is_numeric(BasicType t) { return t != BasicType::String; }
inline bool is_integer(BasicType t) { return t == BasicType::Integer || t == BasicType::Long; }
inline bool is_floating(BasicType t) { return t == BasicType::Single || t == BasicType::Double; }

// The type in which two numeric operands meet: the wider of the two, in the
// order INTEGER < LONG < SINGLE < DOUBLE.
BasicType promote(BasicType a, BasicType b);

// DEFINT / DEFLNG / DEFSNG / DEFDBL / DEFSTR: the default type of names
// without a suffix, by their first letter. Everything starts as SINGLE.
class DefaultTypes {
 public:
  DefaultTypes() { letters_.fill(BasicType::Single); }
  void set_range(char first, char last, BasicType type);
  BasicType of_name(const std::string& upper_name) const;

 private:
  std::array<BasicType, 26> letters_;
};

}  // namespace translator
