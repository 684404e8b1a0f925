// Records (TYPE ... END TYPE) and fixed-length strings: packed C++ structs
// and byte arrays, reached through their fields and string views.
#include "emitter.h"
#include "statement_forms.h"

namespace translator {

// Records are registered in program order, so while a record's fields are checked, records_ holds
// only the records above it. A second TYPE with a taken name is reported and skipped, so records_
// keeps the first. A record with bad fields is still registered, so its later uses still resolve.
void Emitter::check_records() {
  for (const RecordType& r : program_.records) {
    if (records_.count(r.name) != 0) {
      error(r.pos, "Duplicate definition");
      continue;
    }
    std::set<std::string> names;
    for (const RecordField& field : r.fields) {
      if (!names.insert(field.name).second) error(field.pos, "Duplicate definition");
      // A field's TYPE must be defined before this one (so none contains itself).
      if (!field.record.empty() && records_.count(field.record) == 0) error(field.pos, "Type not defined");
    }
    records_[r.name] = &r;
  }
}

const RecordType* Emitter::find_record(const std::string& name, SourcePos pos) const {
  auto it = records_.find(name);
  if (it == records_.end()) throw EmitFailure{pos, "Type not defined"};
  return it->second;
}

std::string Emitter::record_structs() const {
  std::string out;
  for (const RecordType& r : program_.records) {
    // records_ points at the first TYPE of each name, so a duplicate is not emitted. Packing
    // leaves no padding, so the struct is its fields' bytes back to back.
    if (records_.count(r.name) == 0 || records_.at(r.name) != &r) continue;
    out += "// TYPE " + r.name + "\nstruct [[gnu::packed]] " + record_struct_name(r) + " {\n";
    for (const RecordField& field : r.fields) {
      std::string name = "f_" + mangle(field.name);
      if (!field.record.empty()) {
        out += "  " + record_struct_name(*records_.at(field.record)) + " " + name + ";\n";
      } else if (field.fixed_length > 0) {
        out += "  uint8_t " + name + "[" + std::to_string(field.fixed_length) + "];\n";
      } else {
        out += "  " + std::string(cpp_type(field.type)) + " " + name + ";\n";
      }
    }
    out += "};\n\n";
  }
  return out;
}

// An array of any element kind is declared as its array record; a record or STRING * n variable
// holds its bytes in place, and a variable-length string is a pointer.
std::string Emitter::storage_declaration(const Symbol& s, const std::string& name) const {
  if (s.array) return form(Form::ArrayRecord) + " " + name;
  if (s.record != nullptr) return record_struct_name(*s.record) + " " + name;
  if (s.fixed_length > 0) return "uint8_t " + name + "[" + std::to_string(s.fixed_length) + "]";
  if (s.type == BasicType::String) return "BasicString* " + name;
  return std::string(cpp_type(s.type)) + " " + name;
}

std::string Emitter::element_type(const Symbol& s) const {
  if (s.record != nullptr) return record_struct_name(*s.record);
  if (s.fixed_length > 0) return "uint8_t";
  return cpp_type(s.type);
}

std::string Emitter::element_kind(const Symbol& s) const {
  if (s.record != nullptr) return form(Form::ArrayNumbers, {record_struct_name(*s.record)});
  if (s.fixed_length > 0) return form(Form::ArrayFixedStrings, {std::to_string(s.fixed_length)});
  return element_kind(s.type);
}

// For a STRING * n place, storage keeps the raw byte expression, while code becomes a view of its
// n bytes typed as String, so reads treat it like any string. packed marks a place inside a packed
// struct: true for fields reached by member, false for a whole variable.
Emitter::Value Emitter::place_value(const std::string& code, BasicType type, const RecordType* record, int fixed_length,
                                    bool packed) const {
  Value v{code, type, nullptr};
  v.record = record;
  v.packed = packed;
  if (fixed_length > 0) {
    v.fixed_length = fixed_length;
    v.storage = code;
    v.code = form(Form::FixedStringView, {code, std::to_string(fixed_length)});
    v.type = BasicType::String;
  }
  return v;
}

// path starts with a dot, and each step needs a record. For ".A.B": at 0 the next dot is at 2, so
// name is "A" and at becomes 2; then no dot is left, so name is "B" and at becomes the size, which
// ends the loop.
Emitter::Value Emitter::member(Value base, const std::string& path, SourcePos pos) const {
  size_t at = 0;
  while (at < path.size()) {
    size_t next = path.find('.', at + 1);
    std::string name = path.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    at = next == std::string::npos ? path.size() : next;
    if (base.record == nullptr) throw EmitFailure{pos, "Element not defined"};
    const RecordField* found = nullptr;
    // There is no break: when two fields share a name, the last one wins.
    for (const RecordField& field : base.record->fields) {
      if (field.name == name) found = &field;
    }
    if (found == nullptr) throw EmitFailure{pos, "Element not defined"};
    // A field of an undefined TYPE was reported where it stands; its uses fail here.
    const RecordType* inner = found->record.empty() ? nullptr : find_record(found->record, pos);
    base = place_value(base.code + ".f_" + mangle(name), found->type, inner, found->fixed_length, true);
  }
  return base;
}

std::optional<Emitter::Value> Emitter::record_field(Function& f, const Expr& e) {
  size_t dot = e.text.find('.');
  // nullopt hands the expression back to the caller's other cases: no dot, an argument list, or a
  // head that is not a plain record variable.
  if (dot == std::string::npos || e.has_arguments) return std::nullopt;
  std::string head = e.text.substr(0, dot);
  const Symbol* s = f.scope->find(head, 0, e.default_type);
  if (s == nullptr || s->record == nullptr || s->array) return std::nullopt;
  if (e.suffix != 0) throw EmitFailure{e.pos, "Syntax error"};
  return member(place_value(s->cpp, s->type, s->record, 0, false), e.text.substr(dot), e.pos);
}

}  // namespace translator
