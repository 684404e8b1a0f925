/*
 * Maps the dialect's five types to and from their suffix characters, AS words, message names and
 * C++ holder types, and ranks mixed numeric operands by the enum's order. DefaultTypes is a
 * 26-slot table, one per letter, that DEFtype statements fill by letter range and that unsuffixed
 * names are looked up in. Lookups of an unknown suffix or AS word give std::nullopt, and each
 * switch over BasicType ends with a SINGLE fallback after its five cases.
 */
#include "basic_types.h"

namespace translator {

std::optional<BasicType> type_of_suffix(char suffix) {
  switch (suffix) {
    case '%': return BasicType::Integer;
    case '&': return BasicType::Long;
    case '!': return BasicType::Single;
    case '#': return BasicType::Double;
    case '$': return BasicType::String;
    default: return std::nullopt;
  }
}

char suffix_of(BasicType type) {
  switch (type) {
    case BasicType::Integer: return '%';
    case BasicType::Long: return '&';
    case BasicType::Single: return '!';
    case BasicType::Double: return '#';
    case BasicType::String: return '$';
  }
  // Reached only for a value outside the five enumerators; it gives SINGLE's suffix, like the
  // table's starting default.
  return '!';
}

std::optional<BasicType> type_of_as_name(const std::string& word) {
  if (word == "INTEGER") return BasicType::Integer;
  if (word == "LONG") return BasicType::Long;
  if (word == "SINGLE") return BasicType::Single;
  if (word == "DOUBLE") return BasicType::Double;
  if (word == "STRING") return BasicType::String;
  return std::nullopt;
}

const char* type_name(BasicType type) {
  switch (type) {
    case BasicType::Integer: return "INTEGER";
    case BasicType::Long: return "LONG";
    case BasicType::Single: return "SINGLE";
    case BasicType::Double: return "DOUBLE";
    case BasicType::String: return "STRING";
  }
  return "SINGLE";
}

const char* cpp_type(BasicType type) {
  switch (type) {
    case BasicType::Integer: return "int16_t";
    case BasicType::Long: return "int32_t";
    case BasicType::Single: return "float";
    case BasicType::Double: return "double";
    case BasicType::String: return "BasicString*";
  }
  return "float";
}

BasicType promote(BasicType a, BasicType b) {
  // Relies on the enumerators' declared order: Long (1) with Single (2) gives Single, and Integer
  // with Integer gives Integer. String would rank highest.
  return static_cast<int>(a) > static_cast<int>(b) ? a : b;
}

void DefaultTypes::set_range(char first, char last, BasicType type) {
  // Inclusive at both ends, and both must be uppercase A-Z because c - 'A' indexes the table
  // directly; set_range('I', 'N', Integer) sets six slots.
  for (char c = first; c <= last; ++c) letters_[static_cast<size_t>(c - 'A')] = type;
}

BasicType DefaultTypes::of_name(const std::string& name) const {
  // An empty name is read as starting with 'A'. Any other first byte outside A-Z, such as '_',
  // gives SINGLE without consulting the table.
  char c = name.empty() ? 'A' : name[0];
  if (c < 'A' || c > 'Z') return BasicType::Single;
  return letters_[static_cast<size_t>(c - 'A')];
}

}  // namespace translator
