// The runtime's own statements and functions beyond the classic dialect
// (windows, images, fonts, ...). Their words are not reserved: a program's
// own SUB, FUNCTION, array or variable of such a name keeps it.
#include "emitter.h"
#include "statement_forms.h"

namespace translator {

std::string Emitter::runtime_statement(Function& f, const Stmt& s) {
  // A first operand that is a bare word (WINDOWMOVE CENTER, BLEND OFF)
  // picks the form of that word when there is one; else it is a variable.
  std::string word;
  if (!s.exprs.empty() && s.exprs[0]->kind == ExprKind::Name && s.exprs[0]->suffix == 0 &&
      !s.exprs[0]->has_arguments) {
    word = s.exprs[0]->text;
  }
  std::vector<Value> values(s.exprs.size());
  std::vector<bool> strings(s.exprs.size());
  const RuntimeStatement* r = nullptr;
  if (!word.empty()) {
    // The word's own forms first, for the operands after it; when none
    // takes that many, the word is an ordinary operand.
    std::vector<bool> after_word(s.exprs.size(), false);
    for (size_t i = 1; i < s.exprs.size(); ++i) {
      values[i] = expression(f, *s.exprs[i]);
      after_word[i] = values[i].type == BasicType::String;
    }
    r = find_runtime_statement(s.name, after_word, word);
  }
  size_t skip = r != nullptr ? 1 : 0;
  if (r == nullptr) {
    for (size_t i = 0; i < s.exprs.size(); ++i) {
      if (i == 0 || word.empty()) values[i] = expression(f, *s.exprs[i]);
      strings[i] = values[i].type == BasicType::String;
    }
    r = find_runtime_statement(s.name, strings, "");
  }
  if (r == nullptr) throw EmitFailure{s.target_pos[0], "Argument-count mismatch"};
  std::vector<std::string> pieces;
  for (size_t i = 0; i < r->args.size(); ++i) {
    const Value& v = values[i + skip];
    SourcePos pos = s.exprs[i + skip]->pos;
    if ((v.type == BasicType::String) != (r->args[i] == ArgKind::String)) throw EmitFailure{pos, "Type mismatch"};
    switch (r->args[i]) {
      case ArgKind::String: pieces.push_back(v.code); break;
      case ArgKind::Integer: pieces.push_back(convert(v, BasicType::Integer, pos)); break;
      case ArgKind::Single: pieces.push_back(convert(v, BasicType::Single, pos)); break;
      case ArgKind::Double: pieces.push_back(convert(v, BasicType::Double, pos)); break;
      default: pieces.push_back(convert(v, BasicType::Long, pos)); break;
    }
  }
  // {n}: the n-th operand's C++ (n may take two digits).
  std::string code;
  for (const char* p = r->form; *p != '\0'; ++p) {
    size_t index = 0;
    const char* digit = p + 1;
    while (*p == '{' && *digit >= '0' && *digit <= '9') index = index * 10 + static_cast<size_t>(*digit++ - '0');
    if (*p == '{' && digit > p + 1 && *digit == '}') {
      code += pieces[index];
      p = digit;
    } else {
      code += *p;
    }
  }
  return code;
}

bool Emitter::names_runtime_function(Function& f, const Expr& e) {
  if (e.kind != ExprKind::Name || procedures_.count(e.text) != 0) return false;
  if (!is_runtime_function(e.text + (e.suffix != 0 ? std::string(1, e.suffix) : std::string()))) return false;
  if (!e.has_arguments) return f.scope->find(e.text, e.suffix, e.default_type) == nullptr;
  std::string message;
  return f.scope->find_array(e.text, e.suffix, e.default_type, message) == nullptr && message.empty();
}

}  // namespace translator
