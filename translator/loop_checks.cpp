// A loop's own test and NEXT's step without a statement check of their own,
// where that changes nothing a program can see: they can raise no error and
// make no temporary string, and every pass through the loop's body meets a
// statement check anyway, where events and Ctrl+Break are served. In tight
// loops the checks cost more than the work (they reload what the compiler
// would keep in registers).
#include "emitter.h"
#include "statement_forms.h"

namespace translator {

namespace {

bool is_comparison(Op op) {
  return op == Op::Equal || op == Op::NotEqual || op == Op::Less || op == Op::Greater || op == Op::LessEqual ||
         op == Op::GreaterEqual;
}

}  // namespace

// A statement of these kinds at the top level of a loop's body has a check
// that runs whenever the statement does (an assignment or PRINT, an IF's
// condition, a FOR's first values; not a WHILE, whose test may itself go
// unchecked), so each pass of the loop meets a check: a pass that skips the
// statement jumps, and the label it jumps to checks too.
bool Emitter::always_checks(const Block& body) {
  for (const StmtPtr& s : body) {
    switch (s->kind) {
      case StmtKind::Assign:
      case StmtKind::Print:
      case StmtKind::If:
      case StmtKind::For: return true;
      default: break;
    }
  }
  return false;
}

// Comparisons of numeric variables and constants, and NOT, AND, OR of
// such comparisons: nothing in them can fail or call anything.
bool Emitter::cannot_fail(Function& f, const Expr& e) const {
  switch (e.kind) {
    case ExprKind::Number: return true;
    case ExprKind::Paren: return cannot_fail(f, *e.args[0]);
    case ExprKind::Name: {
      std::string full = e.text + (e.suffix != 0 ? std::string(1, e.suffix) : std::string());
      if (e.has_arguments || procedures_.count(e.text) != 0 || is_builtin_name(full) || e.text.rfind("FN", 0) == 0) {
        return false;
      }
      const Symbol* s = f.scope->find(e.text, e.suffix, e.default_type);
      return s != nullptr && !s->array && s->type != BasicType::String && s->record == nullptr && s->fixed_length == 0;
    }
    case ExprKind::Unary:
      if (e.op == Op::Negate) return e.args[0]->kind == ExprKind::Number;
      return e.op == Op::Not && is_truth(f, *e.args[0]);
    case ExprKind::Binary: return is_truth(f, e);
    case ExprKind::String: return false;
  }
  return false;
}

// A comparison, or NOT, AND, OR of comparisons, that cannot fail: -1 or 0.
bool Emitter::is_truth(Function& f, const Expr& e) const {
  if (e.kind == ExprKind::Paren) return is_truth(f, *e.args[0]);
  if (e.kind == ExprKind::Unary) return e.op == Op::Not && is_truth(f, *e.args[0]);
  if (e.kind != ExprKind::Binary) return false;
  if (is_comparison(e.op)) return cannot_fail(f, *e.args[0]) && cannot_fail(f, *e.args[1]);
  return (e.op == Op::And || e.op == Op::Or) && is_truth(f, *e.args[0]) && is_truth(f, *e.args[1]);
}

std::string Emitter::loop_test(Function& f, const Expr& e, SourcePos pos, const Block& body) {
  std::string test = condition(f, e);
  if (always_checks(body) && is_truth(f, e)) return test;
  return form(Form::Condition, {check_line(pos), test});
}

std::string Emitter::next_step(const Value& counter, const std::string& step, SourcePos pos, const Block& body) {
  std::string plain = counter.code + " += " + step;
  std::string sum = "int64_t{" + counter.code + "} + " + step;
  std::string checked_step;
  switch (counter.type) {
    case BasicType::Integer: checked_step = form(Form::CheckInteger, {sum}); break;
    case BasicType::Long: checked_step = form(Form::CheckLong, {sum}); break;
    default:
      // A floating counter: the step cannot fail.
      return always_checks(body) ? plain + ";" : form(Form::Statement, {check_line(pos), plain});
  }
  std::string full = form(Form::Statement, {check_line(pos), counter.code + " = " + checked_step});
  if (!always_checks(body)) return full;
  return "if (" + form(Form::StepFits, {counter.code, step}) + ") " + plain + "; else " + full;
}

}  // namespace translator
