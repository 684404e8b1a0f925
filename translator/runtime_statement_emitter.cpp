// The runtime's own statements and functions beyond the classic dialect
// (windows, images, fonts, ...). Their words are not reserved: a program's
// own SUB, FUNCTION, array or variable of such a name keeps it.
#include "emitter.h"
#include "statement_forms.h"

namespace translator {

std::string Emitter::runtime_statement(Function& f, const Stmt& s) {
  // A single operand that is a bare word (WINDOWMOVE CENTER) picks the
  // form of that word when there is one.
  std::string word;
  if (s.exprs.size() == 1 && s.exprs[0]->kind == ExprKind::Name && s.exprs[0]->suffix == 0 &&
      !s.exprs[0]->has_arguments) {
    word = s.exprs[0]->text;
  }
  const RuntimeStatement* r = word.empty() ? nullptr : find_runtime_statement(s.name, 1, word);
  if (r == nullptr) r = find_runtime_statement(s.name, s.exprs.size(), "");
  if (r == nullptr) throw EmitFailure{s.target_pos[0], "Argument-count mismatch"};
  std::vector<std::string> pieces;
  for (size_t i = 0; r->word == nullptr && i < r->args.size(); ++i) {
    const Expr& e = *s.exprs[i];
    Value v = expression(f, e);
    if ((v.type == BasicType::String) != (r->args[i] == ArgKind::String)) throw EmitFailure{e.pos, "Type mismatch"};
    switch (r->args[i]) {
      case ArgKind::String: pieces.push_back(v.code); break;
      case ArgKind::Integer: pieces.push_back(convert(v, BasicType::Integer, e.pos)); break;
      case ArgKind::Single: pieces.push_back(convert(v, BasicType::Single, e.pos)); break;
      case ArgKind::Double: pieces.push_back(convert(v, BasicType::Double, e.pos)); break;
      default: pieces.push_back(convert(v, BasicType::Long, e.pos)); break;
    }
  }
  std::string code;
  for (const char* p = r->form; *p != '\0'; ++p) {
    if (p[0] == '{' && p[1] >= '0' && p[1] <= '9' && p[2] == '}') {
      code += pieces[static_cast<size_t>(p[1] - '0')];
      p += 2;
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
