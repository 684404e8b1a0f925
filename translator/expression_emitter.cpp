// The emitter's expressions: names resolved, types checked and promoted by
// the dialect's rules, each operation written as C++.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>
#include "emitter.h"
#include "parser.h"
#include "statement_forms.h"

namespace translator {

namespace {

// Wraps code in a static_cast to the C++ type of a BASIC type; the conversions below use it to
// round an unrounded floating value to the type where it is stored, and to narrow integer results
// back from the wider type that C++ promotion gives.
std::string cast(BasicType type, const std::string& code) {
  return "static_cast<" + std::string(cpp_type(type)) + ">(" + code + ")";
}

// Widens an integer operand to 64 bits, so INTEGER and LONG arithmetic gets its exact value before
// the check form sees it: 32767 + 1 comes out as 32768 rather than wrapping. The braces make a
// narrowing operand, such as a floating one, ill-formed C++ rather than silently truncated.
std::string wide(const std::string& code) { return "int64_t{" + code + "}"; }

}  // namespace

// Writes a numeric literal as C++ of its BASIC type, reporting Overflow for a value the type
// cannot hold; the string case gives empty code.
Emitter::Value Emitter::literal_number(long double number, BasicType type, SourcePos pos) {
  char buffer[64];
  std::string code;
  switch (type) {
    case BasicType::Integer:
    case BasicType::Long:
      // The first clause holds INTEGER to -32768..32767; the second applies to both types and
      // holds them to the LONG range, so 40000 fails as INTEGER but passes as LONG.
      if ((type == BasicType::Integer && (number < -32768 || number > 32767)) ||
          (number < -2147483648.0L || number > 2147483647.0L)) {
        throw EmitFailure{pos, "Overflow"};
      }
      std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(number));
      code = buffer;
      // A negative literal is parenthesised so that an operator written before it cannot merge
      // with its sign, as in "a - (-5)".
      if (number < 0) code = "(" + code + ")";
      break;
    case BasicType::Single:
    case BasicType::Double: {
      bool single = type == BasicType::Single;
      // Infinities, NaN and magnitudes beyond FLT_MAX or DBL_MAX are refused before printing, so
      // the text printed below is always a finite number.
      if (!std::isfinite(number) || std::fabs(number) > (single ? FLT_MAX : DBL_MAX)) throw EmitFailure{pos, "Overflow"};
      if (single) {
        // A SINGLE is rounded to float first and printed with 9 significant digits, enough to give
        // that float back exactly; a DOUBLE uses 17 digits for the same reason.
        std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(static_cast<float>(number)));
      } else {
        std::snprintf(buffer, sizeof buffer, "%.17g", static_cast<double>(number));
      }
      code = buffer;
      // Text with neither a point nor an exponent gets ".0", so "3" becomes "3.0" (and "3.0f" for
      // SINGLE) instead of an integer literal or the ill-formed "3f"; "1e+20" already has an
      // exponent and is left as it is.
      if (code.find_first_of(".e") == std::string::npos) code += ".0";
      if (single) code += "f";
      // Parenthesised for the same reason as the integer case: negating "(-5.0)" gives
      // "(-(-5.0))", not the decrement "--5.0".
      if (number < 0) code = "(" + code + ")";
      break;
    }
    case BasicType::String: break;
  }
  return {code, type, nullptr};
}

// Bytes outside printable ASCII, the quote, the backslash and '?' (which could start a trigraph)
// become three-digit octal escapes; at most three digits belong to an escape, so byte 1 followed
// by '7' becomes "\0017" and still reads as two characters.
std::string c_string_bytes(const std::string& bytes) {
  std::string escaped;
  for (char c : bytes) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 32 && b < 127 && c != '"' && c != '\\' && c != '?') {
      escaped += c;
    } else {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", b);
      escaped += octal;
    }
  }
  return escaped;
}

Emitter::Value Emitter::literal_string(const std::string& bytes) const {
  // The byte count goes beside the escaped text because the two lengths differ: byte 200 takes
  // four characters once escaped.
  return {form(Form::StringLiteral, {c_string_bytes(bytes), std::to_string(bytes.size())}), BasicType::String, nullptr};
}

// Gives the C++ of a value in another BASIC type; strings never convert to or from numbers (Type
// mismatch).
std::string Emitter::convert(const Value& v, BasicType to, SourcePos pos) {
  // Same type: only an unrounded value needs the cast, for example a SINGLE sum computed in double
  // is rounded back to float here.
  if (v.type == to) return v.unrounded ? cast(to, v.code) : v.code;
  if (v.type == BasicType::String || to == BasicType::String) throw EmitFailure{pos, "Type mismatch"};
  switch (to) {
    case BasicType::Integer:
      // LONG to INTEGER keeps the value and only needs its range checked; a floating value to
      // INTEGER is rounded, and LONG from a floating value likewise; INTEGER to LONG is an exact
      // cast.
      return v.type == BasicType::Long ? form(Form::CheckInteger, {v.code}) : form(Form::RoundInteger, {v.code});
    case BasicType::Long:
      return v.type == BasicType::Integer ? cast(to, v.code) : form(Form::RoundLong, {v.code});
    // SINGLE or DOUBLE from any numeric type is a plain cast.
    default: return cast(to, v.code);
  }
}

// Used for subscripts and dimension numbers: any numeric expression, floating ones rounded to
// LONG.
std::string Emitter::long_value(Function& f, const Expr& e) { return convert(expression(f, e), BasicType::Long, e.pos); }

std::string Emitter::string_value(Function& f, const Expr& e) {
  Value v = expression(f, e);
  if (v.type != BasicType::String) throw EmitFailure{e.pos, "Type mismatch"};
  return v.code;
}

// a + b, a - b or a * b on floating values, unrounded: a DOUBLE result in
// extended precision, as the dialect computes; a SINGLE one in double, which
// gives the same SINGLE results but where a double rounding falls apart (a
// value within 2^-29 of a halfway point) and runs at the processor's speed.
// The first operand is widened unless an operand already is, and C++ widens
// the other (integers exactly).
Emitter::Value Emitter::extended_arithmetic(const Value& l, const char* symbol, const Value& r, BasicType type) {
  bool extended = type == BasicType::Double;
  // For DOUBLE an operand already counts as widened when it is a long double; for SINGLE when it
  // is unrounded, since that is at least a double. With neither, "a + b" becomes
  // "(static_cast<double>(a) + b)".
  bool widened = extended ? l.extended || r.extended : l.unrounded || r.unrounded;
  std::string a = widened ? l.code : std::string(extended ? "static_cast<long double>(" : "static_cast<double>(") + l.code + ")";
  // The result is marked unrounded so a later convert rounds it where it is stored; it is extended
  // when the type is DOUBLE or either operand was.
  return {"(" + a + symbol + r.code + ")", type, nullptr, nullptr, 0, {}, false, true, extended || l.extended || r.extended};
}

// For \, MOD, NOT and the logical operators: an integer is kept as it is, a floating value is
// rounded to LONG, a string is refused.
Emitter::Value Emitter::as_integer_operand(const Value& v, SourcePos pos) {
  if (v.type == BasicType::String) throw EmitFailure{pos, "Type mismatch"};
  if (is_integer(v.type)) return v;
  return {convert(v, BasicType::Long, pos), BasicType::Long, nullptr};
}

Emitter::Value Emitter::expression(Function& f, const Expr& e) {
  switch (e.kind) {
    case ExprKind::Number: return literal_number(e.number, e.number_type, e.pos);
    case ExprKind::String: return literal_string(e.text);
    case ExprKind::Paren: {
      Value v = expression(f, *e.args[0]);
      Value inner = v;
      // Parentheses keep the value's type and rounding flags but clear `variable`, so a name
      // written as (X) is no longer a plain variable reference and goes to a procedure by value.
      inner.code = "(" + v.code + ")";
      inner.variable = nullptr;
      return inner;
    }
    case ExprKind::Name: return name_value(f, e);
    case ExprKind::Unary: return unary(f, e);
    case ExprKind::Binary: return binary(f, e);
  }
  // Reached only for a kind the switch does not list.
  throw EmitFailure{e.pos, "Syntax error"};
}

Emitter::Value Emitter::name_value(Function& f, const Expr& e) {
  // A user FUNCTION is looked up before anything else, so its name shadows built-in and runtime
  // names; a type suffix, if written, must match the function's declared type.
  auto p = procedures_.find(e.text);
  if (p != procedures_.end() && p->second->is_function) {
    if (e.suffix != 0 && *type_of_suffix(e.suffix) != p->second->type) throw EmitFailure{e.pos, "Duplicate definition"};
    return call_procedure(f, *p->second, e.args, e.pos);
  }
  std::string full = e.text + (e.suffix != 0 ? std::string(1, e.suffix) : std::string());
  if (full == "LBOUND" || full == "UBOUND") return array_bound(f, e);
  // The order matters: LBOUND and UBOUND, then built-in and runtime functions, then names this
  // translator refuses, then FN names, which reach this point only when no DEF FN of that name was
  // found.
  if (is_builtin_name(full) || names_runtime_function(f, e)) return builtin(f, e);
  if (is_unavailable_function(full)) throw EmitFailure{e.pos, "Advanced feature unavailable: " + full};
  if (e.text.rfind("FN", 0) == 0) throw EmitFailure{e.pos, "Function not defined"};
  Value v = e.has_arguments ? array_element(f, e) : variable(f, e, false);
  // A whole record cannot be used as a value in an expression (LEN of a record is handled in
  // builtin before it gets here).
  if (v.record != nullptr) throw EmitFailure{e.pos, "Type mismatch"};
  return v;
}

Emitter::Value Emitter::target(Function& f, const Expr& e, bool whole_record) {
  Value v;
  if (!e.has_arguments) {
    // `assigned` is true, so inside a FUNCTION its own name writes the result and a constant is
    // refused.
    v = variable(f, e, true);
  } else {
    std::string full = e.text + (e.suffix != 0 ? std::string(1, e.suffix) : std::string());
    // A name that is a procedure, a built-in function, LBOUND or UBOUND cannot be assigned as an
    // array element.
    if (procedures_.count(e.text) != 0 || is_builtin_name(full) || full == "LBOUND" || full == "UBOUND") {
      throw EmitFailure{e.pos, "Duplicate definition"};
    }
    if (is_unavailable_function(full)) throw EmitFailure{e.pos, "Advanced feature unavailable: " + full};
    v = array_element(f, e);
  }
  // A whole record is a valid target only when the caller asks for one with `whole_record`.
  if (v.record != nullptr && !whole_record) throw EmitFailure{e.pos, "Type mismatch"};
  return v;
}

std::string Emitter::element_kind(BasicType type) const {
  // String arrays have their own element kind; numeric ones are parameterised by the element's C++
  // type.
  return type == BasicType::String ? form(Form::ArrayStrings) : form(Form::ArrayNumbers, {cpp_type(type)});
}

Symbol* Emitter::array_symbol(Function& f, const Expr& e, size_t dimensions, bool implicit) {
  std::string message;
  // A null symbol with a message is a real error from the scope (reported as given); a null symbol
  // with no message only means no such array exists yet.
  Symbol* s = f.scope->find_array(e.text, e.suffix, e.default_type, message);
  if (s == nullptr && !message.empty()) throw EmitFailure{e.pos, message};
  if (s == nullptr) {
    if (!implicit) throw EmitFailure{e.pos, "Array not defined"};
    if (dimensions > Parser::MAX_DIMENSIONS) throw EmitFailure{e.pos, "Too many dimensions"};
    // Used before any DIM: each dimension from OPTION BASE to 10, sized as
    // the function starts.
    BasicType type = e.suffix != 0 ? *type_of_suffix(e.suffix) : e.default_type;
    s = f.scope->declare_array(e.text, type, false, message);
    if (s == nullptr) throw EmitFailure{e.pos, message};
    s->dimensions = dimensions;
    std::string bounds;
    // Each dimension runs from OPTION BASE to 10: two dimensions under OPTION BASE 1 give "1, 10,
    // 1, 10".
    for (size_t i = 0; i < dimensions; ++i) {
      bounds += (i > 0 ? ", " : "") + std::to_string(program_.option_base) + ", 10";
    }
    // The sizing goes into the function's start statements, so the array exists from the
    // function's first line even when its first use is inside a loop or a branch.
    f.start_statements.push_back(form(
        Form::Statement, {check_line(e.pos),
                          form(Form::ArrayDim, {s->array_pointer(), element_kind(type), "false", bounds})}));
  }
  // A count of zero (LBOUND, UBOUND, a whole array passed as NAME()) or an array whose count is
  // not yet known skips the check.
  if (dimensions != 0 && s->dimensions != 0 && dimensions != s->dimensions) {
    throw EmitFailure{e.pos, "Wrong number of dimensions"};
  }
  return s;
}

Emitter::Value Emitter::array_element(Function& f, const Expr& e) {
  // NAME() with no subscripts is only valid as a whole-array argument, which call_procedure
  // handles before getting here.
  if (e.args.empty()) throw EmitFailure{e.pos, "Syntax error"};
  Symbol* a = array_symbol(f, e, e.args.size(), true);
  std::vector<std::string> subscripts;
  // Subscripts are evaluated as LONG, so A(2.6) rounds its subscript to 3.
  for (const ExprPtr& arg : e.args) subscripts.push_back(long_value(f, *arg));
  std::string element = element_type(*a);
  std::string code;
  if (subscripts.size() == 1) {
    code = form(Form::ArrayElement1, {element, a->array_pointer(), subscripts[0]});
  } else if (subscripts.size() == 2) {
    code = form(Form::ArrayElement2, {element, a->array_pointer(), subscripts[0], subscripts[1]});
  } else {
    std::string list;
    // Beyond two subscripts, each one is passed in 64 bits.
    for (const std::string& i : subscripts) list += (list.empty() ? "" : ", ") + wide(i);
    code = form(Form::ArrayElementN, {element, a->array_pointer(), list});
  }
  // A field path such as A(1).X is only valid on an array of records.
  if (!e.member.empty() && a->record == nullptr) throw EmitFailure{e.pos, "Element not defined"};
  // For a STRING * n element, place_value is given the element's address.
  Value v = place_value(a->fixed_length > 0 ? "&" + code : code, a->type, a->record, a->fixed_length, false);
  return member(v, e.member, e.pos);
}

Emitter::Value Emitter::array_bound(Function& f, const Expr& e) {
  // LBOUND and UBOUND take the array and, optionally, the dimension; the dimension defaults to 1.
  if (e.args.empty() || e.args.size() > 2) throw EmitFailure{e.pos, "Argument-count mismatch"};
  const Expr& name = *e.args[0];
  if (name.kind != ExprKind::Name || name.has_arguments) throw EmitFailure{name.pos, "Type mismatch"};
  // The array must already exist (no implicit one is made) and any dimension count is accepted.
  Symbol* a = array_symbol(f, name, 0, false);
  std::string dimension = e.args.size() == 2 ? long_value(f, *e.args[1]) : "1";
  Form bound = e.text == "LBOUND" ? Form::ArrayLbound : Form::ArrayUbound;
  return {form(Form::CheckLong, {form(bound, {a->array_pointer(), dimension})}), BasicType::Long, nullptr};
}

Emitter::Value Emitter::variable(Function& f, const Expr& e, bool assigned) {
  // Only an assignment maps the function's own name to `result`; a reading of the name goes
  // through name_value, which calls the function again.
  if (f.procedure != nullptr && f.procedure->is_function && e.text == f.procedure->name && assigned) {
    if (e.suffix != 0 && *type_of_suffix(e.suffix) != f.procedure->type) throw EmitFailure{e.pos, "Duplicate definition"};
    return {"result", f.procedure->type, nullptr};
  }
  // Procedure and built-in names cannot be used as variables.
  if (procedures_.count(e.text) != 0 || is_builtin_name(e.text + (e.suffix ? std::string(1, e.suffix) : ""))) {
    throw EmitFailure{e.pos, "Duplicate definition"};
  }
  if (e.text.rfind("FN", 0) == 0) throw EmitFailure{e.pos, "Function not defined"};
  // A dotted name whose first part is a record variable resolves to that record's field before any
  // plain lookup.
  if (std::optional<Value> field = record_field(f, e)) return *field;
  std::string message;
  Symbol* s = f.scope->resolve(e.text, e.suffix, e.default_type, message);
  if (s == nullptr) throw EmitFailure{e.pos, message};
  // A constant reads as its literal again, so its range is checked against its type each time it
  // is used.
  if (s->constant) {
    if (assigned) throw EmitFailure{e.pos, "Duplicate definition"};
    if (s->constant->type == BasicType::String) return literal_string(s->constant->text);
    return literal_number(s->constant->number, s->constant->type, e.pos);
  }
  if (s->record != nullptr || s->fixed_length > 0) return place_value(s->cpp, s->type, s->record, s->fixed_length, false);
  // Only this plain case records the symbol, which lets call_procedure pass it by reference.
  return {s->cpp, s->type, s};
}

Emitter::Value Emitter::call_procedure(Function& f, const Procedure& p, const std::vector<ExprPtr>& args, SourcePos pos) {
  if (args.size() != p.params.size()) throw EmitFailure{pos, "Argument-count mismatch"};
  std::string list;
  for (size_t i = 0; i < args.size(); ++i) {
    const Expr& a = *args[i];
    BasicType type = p.params[i].type;
    std::string code;
    // An array parameter needs NAME() with an element type equal to the parameter's, and is passed
    // as the array's pointer.
    if (p.params[i].array) {
      // A whole array, written NAME(): its record by reference.
      if (a.kind != ExprKind::Name || !a.has_arguments || !a.args.empty()) {
        throw EmitFailure{a.pos, "Parameter type mismatch"};
      }
      Symbol* s = array_symbol(f, a, 0, false);
      if (s->type != type) throw EmitFailure{a.pos, "Parameter type mismatch"};
      list += (i > 0 ? ", " : "") + s->array_pointer();
      continue;
    }
    // NAME() for a parameter that is not an array is refused.
    if (a.kind == ExprKind::Name && a.has_arguments && a.args.empty()) throw EmitFailure{a.pos, "Parameter type mismatch"};
    // A name with subscripts is an array element only if it is none of the names that name_value
    // would treat as a call; DEF FN is excluded because it takes every argument by value.
    bool element = !p.is_def && a.kind == ExprKind::Name && a.has_arguments && procedures_.count(a.text) == 0 &&
                   !is_builtin_name(a.text + (a.suffix ? std::string(1, a.suffix) : "")) &&
                   !is_unavailable_function(a.text + (a.suffix ? std::string(1, a.suffix) : "")) &&
                   a.text != "LBOUND" && a.text != "UBOUND" && a.text.rfind("FN", 0) != 0 &&
                   !names_runtime_function(f, a);
    if (element) {
      // An array element goes by reference, as a variable does.
      Value v = array_element(f, a);
      if (v.type != type || v.record != nullptr) throw EmitFailure{a.pos, "Parameter type mismatch"};
      // A numeric field of a packed record has no C++ reference, so it cannot be passed by
      // reference; a string field can.
      if (v.packed && type != BasicType::String) {
        throw EmitFailure{a.pos, "Advanced feature unavailable: a record field by reference"};
      }
      list += (i > 0 ? ", " : "") + v.code;
      continue;
    }
    // DEF FN takes every argument by value.
    bool reference = !p.is_def && a.kind == ExprKind::Name && !a.has_arguments && procedures_.count(a.text) == 0 &&
                     !is_builtin_name(a.text + (a.suffix ? std::string(1, a.suffix) : "")) &&
                     a.text.rfind("FN", 0) != 0 && !names_runtime_function(f, a);
    if (reference) {
      const Symbol* s = f.scope->find(a.text, a.suffix, a.default_type);
      // A constant's name goes by value; an unknown name still goes by reference and is left for
      // variable() to resolve.
      reference = s == nullptr || !s->constant;
    }
    if (reference) {
      // A variable goes by reference: its type must be the parameter's.
      Value v = variable(f, a, false);
      // By reference the types must match exactly: an INTEGER variable passed to a LONG parameter
      // is a Parameter type mismatch.
      if (v.type != type || v.record != nullptr) throw EmitFailure{a.pos, "Parameter type mismatch"};
      if (v.packed && type != BasicType::String) {
        throw EmitFailure{a.pos, "Advanced feature unavailable: a record field by reference"};
      }
      code = v.code;
    } else {
      Value v = expression(f, a);
      // By value only stringness must agree; a number is converted to the parameter's type, so
      // INTEGER 3 to a DOUBLE parameter becomes a double.
      if ((v.type == BasicType::String) != (type == BasicType::String)) throw EmitFailure{a.pos, "Parameter type mismatch"};
      code = type == BasicType::String ? form(Form::StringByValue, {v.code})
                                       : form(Form::ByValue, {cast(type, convert(v, type, a.pos))});
    }
    list += (i > 0 ? ", " : "") + code;
  }
  // DEF FN, FUNCTION and SUB get different prefixes, so a DEF FN, a FUNCTION and a SUB never share
  // a C++ name.
  std::string name = (p.is_def ? "def_" : p.is_function ? "fn_" : "sub_") + mangle(p.name);
  // A SUB's call carries the placeholder type INTEGER; only its code is used as a statement.
  return {name + "(" + list + ")", p.is_function ? p.type : BasicType::Integer, nullptr};
}

Emitter::Value Emitter::builtin(Function& f, const Expr& e) {
  std::string full = e.text + (e.suffix != 0 ? std::string(1, e.suffix) : std::string());
  // LEN of a name that can be a variable or an element is its size in bytes when it is a record;
  // any other argument falls through to the ordinary LEN.
  if (full == "LEN" && e.args.size() == 1 && e.args[0]->kind == ExprKind::Name) {
    // LEN of a record: its size in bytes.
    const Expr& a = *e.args[0];
    std::string name = a.text + (a.suffix != 0 ? std::string(1, a.suffix) : std::string());
    if (procedures_.count(a.text) == 0 && !is_builtin_name(name) && !is_unavailable_function(name) &&
        name != "LBOUND" && name != "UBOUND" && a.text.rfind("FN", 0) != 0) {
      Value v = a.has_arguments ? array_element(f, a) : variable(f, a, false);
      if (v.record != nullptr) return {form(Form::RecordSize, {v.code}), BasicType::Long, nullptr};
    }
  }
  std::vector<Value> values;
  for (const ExprPtr& a : e.args) values.push_back(expression(f, *a));
  std::vector<bool> strings;
  for (const Value& v : values) strings.push_back(v.type == BasicType::String);
  // All arguments are evaluated first, and the overload is picked by which arguments are strings;
  // no match, including a wrong string pattern, is reported as Argument-count mismatch.
  const BuiltinFunction* b = find_builtin(full, strings);
  if (b == nullptr) throw EmitFailure{e.pos, "Argument-count mismatch"};
  BasicType result = BasicType::Integer;
  switch (b->result) {
    case ResultKind::String: result = BasicType::String; break;
    case ResultKind::Integer: result = BasicType::Integer; break;
    case ResultKind::Long: result = BasicType::Long; break;
    case ResultKind::Single: result = BasicType::Single; break;
    case ResultKind::Double: result = BasicType::Double; break;
    case ResultKind::FloatOfArgument:
      // An integer argument gives a SINGLE result; only a DOUBLE argument gives DOUBLE.
      result = values[0].type == BasicType::Double ? BasicType::Double : BasicType::Single;
      break;
    case ResultKind::SameAsArgument: result = values[0].type; break;
  }
  std::vector<std::string> pieces;
  for (size_t i = 0; i < values.size(); ++i) {
    const Value& v = values[i];
    SourcePos pos = e.args[i]->pos;
    bool string = v.type == BasicType::String;
    // Each argument's stringness must match what the chosen overload expects.
    if ((b->args[i] == ArgKind::String) != string) throw EmitFailure{pos, "Type mismatch"};
    switch (b->args[i]) {
      case ArgKind::String: pieces.push_back(v.code); break;
      case ArgKind::Number: pieces.push_back(convert(v, BasicType::Long, pos)); break;
      case ArgKind::Integer: pieces.push_back(convert(v, BasicType::Integer, pos)); break;
      case ArgKind::Single: pieces.push_back(convert(v, BasicType::Single, pos)); break;
      case ArgKind::Double: pieces.push_back(convert(v, BasicType::Double, pos)); break;
      // `Any` keeps the argument's own type; the cast rounds an unrounded value to it.
      case ArgKind::Any: pieces.push_back(cast(v.type, v.code)); break;
      // `Float` passes integers unchanged and floating values as double.
      case ArgKind::Float: pieces.push_back(is_integer(v.type) ? v.code : convert(v, BasicType::Double, pos)); break;
      case ArgKind::Result: pieces.push_back(convert(v, result, pos)); break;
    }
  }
  // An overload may have a separate pattern for an integer first argument.
  std::string pattern = b->integer_form != nullptr && !values.empty() && is_integer(values[0].type) ? b->integer_form : b->form;
  std::string code;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // "{0}" to "{9}" insert that argument's piece and "{t}" the number-text name of the first
    // argument's type; only one digit is read, so at most ten pieces can be placed.
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}') {
      char k = pattern[i + 1];
      code += k == 't' ? std::string(number_text_name(values[0].type)) : pieces[static_cast<size_t>(k - '0')];
      i += 2;
    } else {
      code += pattern[i];
    }
  }
  // A function of a floating argument taken as a double gives a double,
  // rounded to the argument's type only where it is stored.
  bool floating = !is_integer(values.empty() ? BasicType::Integer : values[0].type);
  // A floating first argument for a `Float` overload leaves the result unrounded (in double, never
  // extended).
  if (!b->args.empty() && b->args[0] == ArgKind::Float && floating)
    return {code, result, nullptr, nullptr, 0, {}, false, true, false};
  // A result that follows its argument's type is cast to that type's C++ type.
  if (b->result == ResultKind::FloatOfArgument || b->result == ResultKind::SameAsArgument) code = cast(result, code);
  return {code, result, nullptr};
}

Emitter::Value Emitter::unary(Function& f, const Expr& e) {
  Value v = expression(f, *e.args[0]);
  if (e.op == Op::Negate) {
    switch (v.type) {
      case BasicType::String: throw EmitFailure{e.pos, "Type mismatch"};
      // Negation works in 64 bits before the check, so -(-32768) as INTEGER reaches the check as
      // 32768, out of range for INTEGER, instead of wrapping.
      case BasicType::Integer: return {form(Form::CheckInteger, {"-" + wide(v.code)}), v.type, nullptr};
      case BasicType::Long: return {form(Form::CheckLong, {"-" + wide(v.code)}), v.type, nullptr};
      default: {
        // Floating negation keeps the rounding flags and clears `variable`, so -X is never passed
        // by reference.
        Value negated = v;
        negated.code = "(-" + v.code + ")";
        negated.variable = nullptr;
        return negated;
      }
    }
  }
  Value i = as_integer_operand(v, e.pos);
  // NOT is the bitwise complement; the cast narrows it back because ~ promotes a 16-bit operand to
  // int.
  return {cast(i.type, "~" + i.code), i.type, nullptr};
}

Emitter::Value Emitter::binary(Function& f, const Expr& e) {
  Value l = expression(f, *e.args[0]);
  Value r = expression(f, *e.args[1]);
  bool l_string = l.type == BasicType::String;
  bool r_string = r.type == BasicType::String;
  static const std::map<Op, std::pair<const char*, Form>> comparisons = {
      {Op::Equal, {"==", Form::StringEqual}},         {Op::NotEqual, {"!=", Form::StringNotEqual}},
      {Op::Less, {"<", Form::StringLess}},             {Op::Greater, {">", Form::StringGreater}},
      {Op::LessEqual, {"<=", Form::StringLessEqual}}, {Op::GreaterEqual, {">=", Form::StringGreaterEqual}}};
  auto compared = comparisons.find(e.op);
  if (l_string || r_string) {
    // Mixing a string with a number is reported at the right operand.
    if (l_string != r_string) throw EmitFailure{e.args[1]->pos, "Type mismatch"};
    if (e.op == Op::Add) return {form(Form::StringConcat, {l.code, r.code}), BasicType::String, nullptr};
    if (compared == comparisons.end()) throw EmitFailure{e.pos, "Type mismatch"};
    // A string comparison gives BASIC's INTEGER truth value.
    return {cast(BasicType::Integer, form(compared->second.second, {l.code, r.code})), BasicType::Integer, nullptr};
  }
  if (compared != comparisons.end()) {
    BasicType t = promote(l.type, r.type);
    // Unrounded values are compared as they are, integers with them exactly.
    bool exact = (l.unrounded || r.unrounded) && !is_integer(t);
    std::string a = exact ? l.code : convert(l, t, e.pos);
    std::string b = exact ? r.code : convert(r, t, e.pos);
    // True is -1 and false 0, as BASIC's comparisons give.
    return {"(" + a + " " + compared->second.first + " " + b + " ? -1 : 0)", BasicType::Integer, nullptr};
  }
  switch (e.op) {
    case Op::Add:
    case Op::Subtract:
    case Op::Multiply: {
      const char* symbol = e.op == Op::Add ? " + " : e.op == Op::Subtract ? " - " : " * ";
      BasicType t = promote(l.type, r.type);
      std::string a = convert(l, t, e.pos);
      std::string b = convert(r, t, e.pos);
      // INTEGER and LONG results are computed in 64 bits and then checked against their type's
      // range.
      if (t == BasicType::Integer) return {form(Form::CheckInteger, {wide(a) + symbol + wide(b)}), t, nullptr};
      if (t == BasicType::Long) return {form(Form::CheckLong, {wide(a) + symbol + wide(b)}), t, nullptr};
      return extended_arithmetic(l, symbol, r, t);
    }
    case Op::Divide: {
      // / is always floating: INTEGER 7 / 2 gives SINGLE 3.5, and DOUBLE only when either operand
      // is DOUBLE.
      BasicType t = l.type == BasicType::Double || r.type == BasicType::Double ? BasicType::Double : BasicType::Single;
      bool extended = t == BasicType::Double;
      return {form(extended ? Form::DivideExtended : Form::Divide, {l.code, r.code}), t, nullptr, nullptr, 0, {}, false, true,
              extended};
    }
    case Op::Power: {
      // The power operator takes and gives double values.
      BasicType t = l.type == BasicType::Double || r.type == BasicType::Double ? BasicType::Double : BasicType::Single;
      // Both operands go in as double; the type is SINGLE unless either operand is DOUBLE, and the
      // result stays unrounded.
      std::string code = form(Form::Power, {convert(l, BasicType::Double, e.pos), convert(r, BasicType::Double, e.pos)});
      return {code, t, nullptr, nullptr, 0, {}, false, true, false};
    }
    default: break;
  }
  // \, MOD and the logical operators work on integers: floating operands are
  // rounded to LONG; the result is INTEGER when both operands are.
  Value a = as_integer_operand(l, e.args[0]->pos);
  Value b = as_integer_operand(r, e.args[1]->pos);
  // Two INTEGER operands give INTEGER; any LONG, or a rounded floating operand, gives LONG.
  BasicType t = a.type == BasicType::Integer && b.type == BasicType::Integer ? BasicType::Integer : BasicType::Long;
  Form check = t == BasicType::Integer ? Form::CheckInteger : Form::CheckLong;
  std::string x = convert(a, t, e.pos);
  std::string y = convert(b, t, e.pos);
  switch (e.op) {
    case Op::IntDivide: return {form(check, {form(Form::IntDivide, {x, y})}), t, nullptr};
    case Op::Mod: return {form(check, {form(Form::Remainder, {x, y})}), t, nullptr};
    // The bitwise results are cast back because C++ promotes 16-bit operands to int.
    case Op::And: return {cast(t, x + " & " + y), t, nullptr};
    case Op::Or: return {cast(t, x + " | " + y), t, nullptr};
    case Op::Xor: return {cast(t, x + " ^ " + y), t, nullptr};
    // EQV sets each bit where both operands agree: the complement of their XOR.
    case Op::Eqv: return {cast(t, "~(" + x + " ^ " + y + ")"), t, nullptr};
    // The ~ binds first, giving (NOT x) OR y: -1 IMP 0 is 0, and 0 IMP anything is -1.
    case Op::Imp: return {cast(t, "~" + x + " | " + y), t, nullptr};
    default: break;
  }
  throw EmitFailure{e.pos, "Syntax error"};
}

// Computes an expression's value while translating when it is built only from literals and
// constants; any other form gives no value.
std::optional<ConstantValue> Emitter::fold(Function& f, const Expr& e) {
  switch (e.kind) {
    case ExprKind::Number: return ConstantValue{e.number_type, e.number, {}};
    case ExprKind::String: return ConstantValue{BasicType::String, 0, e.text};
    case ExprKind::Paren: return fold(f, *e.args[0]);
    case ExprKind::Name: {
      // Only a constant's bare name folds; a name with arguments or any variable gives no value.
      if (e.has_arguments) return std::nullopt;
      const Symbol* s = f.scope->find(e.text, e.suffix, e.default_type);
      if (s == nullptr || !s->constant) return std::nullopt;
      return s->constant;
    }
    case ExprKind::Unary: {
      auto v = fold(f, *e.args[0]);
      if (!v || v->type == BasicType::String) return std::nullopt;
      if (e.op == Op::Negate) {
        v->number = -v->number;
      } else {
        // NOT folds only on an integer type, as a 64-bit complement: NOT 5 gives -6.
        if (!is_integer(v->type)) return std::nullopt;
        v->number = static_cast<long double>(~static_cast<int64_t>(v->number));
      }
      return v;
    }
    case ExprKind::Binary: {
      auto a = fold(f, *e.args[0]);
      auto b = fold(f, *e.args[1]);
      if (!a || !b) return std::nullopt;
      if (a->type == BasicType::String || b->type == BasicType::String) {
        // Two strings fold only by concatenation; a string mixed with a number, or any other
        // operator, gives no value.
        if (a->type != b->type || e.op != Op::Add) return std::nullopt;
        a->text += b->text;
        return a;
      }
      BasicType t = promote(a->type, b->type);
      switch (e.op) {
        case Op::Add: return ConstantValue{t, a->number + b->number, {}};
        case Op::Subtract: return ConstantValue{t, a->number - b->number, {}};
        case Op::Multiply: return ConstantValue{t, a->number * b->number, {}};
        case Op::Divide:
          // Division by zero is left unfolded; other operators such as MOD, the comparisons and
          // the logical ones never fold.
          if (b->number == 0) return std::nullopt;
          return ConstantValue{t == BasicType::Double ? t : BasicType::Single, a->number / b->number, {}};
        default: return std::nullopt;
      }
    }
  }
  return std::nullopt;
}

}  // namespace translator
