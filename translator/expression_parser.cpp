// The parser's expressions, by the dialect's precedence from the loosest:
// IMP, EQV, XOR, OR, AND, NOT, comparisons, + -, MOD, \, * /, unary minus, ^.
#include <algorithm>
#include "parse_failure.h"
#include "parser.h"

namespace translator {

namespace {

struct BinaryLevel {
  std::vector<std::pair<const char*, Op>> operators;
  bool words;  // operators are keywords (IMP, MOD, ...) rather than symbols
};

// From the loosest to the tightest; after the last come NOT and the rest.
const std::vector<BinaryLevel>& binary_levels() {
  static const std::vector<BinaryLevel> levels = {
      {{{"IMP", Op::Imp}}, true},
      {{{"EQV", Op::Eqv}}, true},
      {{{"XOR", Op::Xor}}, true},
      {{{"OR", Op::Or}}, true},
      {{{"AND", Op::And}}, true},
  };
  return levels;
}

const std::vector<BinaryLevel>& inner_levels() {
  static const std::vector<BinaryLevel> levels = {
      {{{"=", Op::Equal}, {"<>", Op::NotEqual}, {"<", Op::Less}, {">", Op::Greater}, {"<=", Op::LessEqual},
        {">=", Op::GreaterEqual}},
       false},
      {{{"+", Op::Add}, {"-", Op::Subtract}}, false},
      {{{"MOD", Op::Mod}}, true},
      {{{"\\", Op::IntDivide}}, false},
      {{{"*", Op::Multiply}, {"/", Op::Divide}}, false},
  };
  return levels;
}

}  // namespace

void Parser::enter_expression() {
  if (expression_depth_ >= EXPRESSION_DEPTH_LIMIT) fail(cur().pos, "Expression too complex");
  ++expression_depth_;
}

ExprPtr Parser::make_unary(Op op, SourcePos pos, ExprPtr operand) const {
  auto e = std::make_unique<Expr>();
  e->kind = ExprKind::Unary;
  e->op = op;
  e->pos = pos;
  e->depth = operand->depth + 1;
  if (e->depth > EXPRESSION_DEPTH_LIMIT) fail(pos, "Expression too complex");
  e->args.push_back(std::move(operand));
  return e;
}

ExprPtr Parser::make_binary(Op op, SourcePos pos, ExprPtr left, ExprPtr right) const {
  auto e = std::make_unique<Expr>();
  e->kind = ExprKind::Binary;
  e->op = op;
  e->pos = pos;
  e->depth = std::max(left->depth, right->depth) + 1;
  if (e->depth > EXPRESSION_DEPTH_LIMIT) fail(pos, "Expression too complex");
  e->args.push_back(std::move(left));
  e->args.push_back(std::move(right));
  return e;
}

ExprPtr Parser::parse_expression() {
  enter_expression();
  ExprPtr e = parse_binary_level(0);
  --expression_depth_;
  return e;
}

// Levels 0 to 4 are the logical operators; level 5 is NOT; 6 and on the
// comparisons and arithmetic.
ExprPtr Parser::parse_binary_level(int level) {
  const auto& outer = binary_levels();
  const auto& inner = inner_levels();
  int outer_count = static_cast<int>(outer.size());
  if (level == outer_count) return parse_not();
  if (level > outer_count + static_cast<int>(inner.size())) return parse_negation();
  const BinaryLevel& here = level < outer_count ? outer[static_cast<size_t>(level)]
                                                : inner[static_cast<size_t>(level - outer_count - 1)];
  ExprPtr left = parse_binary_level(level + 1);
  for (;;) {
    const Token& t = cur();
    const std::pair<const char*, Op>* found = nullptr;
    for (const auto& entry : here.operators) {
      if (here.words ? t.is_word(entry.first) : t.is_symbol(entry.first)) found = &entry;
    }
    if (found == nullptr) return left;
    SourcePos pos = t.pos;
    advance();
    ExprPtr right = parse_binary_level(level + 1);
    left = make_binary(found->second, pos, std::move(left), std::move(right));
  }
}

ExprPtr Parser::parse_not() {
  if (cur().is_word("NOT")) {
    SourcePos pos = cur().pos;
    advance();
    enter_expression();
    ExprPtr operand = parse_not();
    --expression_depth_;
    return make_unary(Op::Not, pos, std::move(operand));
  }
  return parse_binary_level(static_cast<int>(binary_levels().size()) + 1);
}

ExprPtr Parser::parse_negation() {
  if (cur().is_symbol("-") || cur().is_symbol("+")) {
    bool minus = cur().is_symbol("-");
    SourcePos pos = cur().pos;
    advance();
    enter_expression();
    ExprPtr operand = parse_negation();
    --expression_depth_;
    return minus ? make_unary(Op::Negate, pos, std::move(operand)) : std::move(operand);
  }
  return parse_power();
}

ExprPtr Parser::parse_power() {
  ExprPtr left = parse_primary();
  while (cur().is_symbol("^")) {
    SourcePos pos = cur().pos;
    advance();
    left = make_binary(Op::Power, pos, std::move(left), parse_power_operand());
  }
  return left;
}

ExprPtr Parser::parse_power_operand() {
  if (cur().is_symbol("-") || cur().is_symbol("+")) {
    bool minus = cur().is_symbol("-");
    SourcePos pos = cur().pos;
    advance();
    enter_expression();
    ExprPtr operand = parse_power_operand();
    --expression_depth_;
    return minus ? make_unary(Op::Negate, pos, std::move(operand)) : std::move(operand);
  }
  return parse_primary();
}

ExprPtr Parser::parse_primary() {
  const Token& t = cur();
  auto e = std::make_unique<Expr>();
  e->pos = t.pos;
  if (t.kind == TokenKind::Number) {
    e->kind = ExprKind::Number;
    e->number = t.number;
    e->number_type = t.number_type;
    advance();
    return e;
  }
  if (t.kind == TokenKind::String) {
    e->kind = ExprKind::String;
    e->text = t.text;
    advance();
    return e;
  }
  if (t.is_symbol("(")) {
    advance();
    e->kind = ExprKind::Paren;
    e->args.push_back(parse_expression());
    e->depth = e->args[0]->depth + 1;
    expect_symbol(")");
    return e;
  }
  if (t.kind == TokenKind::Word) {
    if (t.suffix == 0 && is_reserved_word(t.text) && t.text != "LEN" && t.text != "TIMER") {
      fail(t.pos, "Expected: expression");
    }
    return parse_name_reference();
  }
  fail(t.pos, t.kind == TokenKind::EndOfLine ? "Expected: expression" : "Syntax error");
}

ExprPtr Parser::parse_name_reference() {
  const Token& t = cur();
  auto e = std::make_unique<Expr>();
  e->kind = ExprKind::Name;
  e->pos = t.pos;
  e->text = t.text;
  e->suffix = t.suffix;
  e->default_type = defaults_.of_name(t.text);
  advance();
  if (cur().is_symbol("(")) {
    advance();
    e->has_arguments = true;
    if (!cur().is_symbol(")")) {
      do {
        ExprPtr arg = parse_expression();
        e->depth = std::max(e->depth, arg->depth + 1);
        e->args.push_back(std::move(arg));
      } while (accept_symbol(","));
    }
    expect_symbol(")");
  }
  return e;
}

}  // namespace translator
