// The parser's expressions, by the dialect's precedence from the loosest:
// IMP, EQV, XOR, OR, AND, NOT, comparisons, + -, MOD, \, * /, unary minus, ^.
#include <algorithm>
#include <functional>
#include <optional>
#include "parse_failure.h"
#include "parser.h"

namespace translator {

// One level of precedence: binary operators (left to right), or prefix
// operators that apply to an operand of the same level (NOT, unary minus).
// A prefix operator without an Op (unary plus) leaves its operand as it is.
struct PrecedenceLevel {
  // Binary levels loop left to right in parse_binary_level. Prefix levels go through
  // parse_prefixed, whose operand re-enters the same level (NOT NOT x) and which falls through to
  // the tighter level when no operator is present.
  enum Kind { Binary, Prefix } kind;
  bool words;  // operators are keywords (IMP, MOD, ...) rather than symbols
  // An entry without an Op belongs only on a Prefix level, because parse_binary_level dereferences
  // the Op of each binary match.
  std::vector<std::pair<const char*, std::optional<Op>>> operators;
};

namespace {

using Level = PrecedenceLevel;

// From the loosest to the tightest; after the last comes ^ over primaries.
const std::vector<Level>& levels() {
  // Built once on first use, and a level's index here is what parse_binary_level takes. For 1 + 2
  // * 3 the + level reads 1, sees +, and gets 2 * 3 back from the tighter levels as its right
  // operand.
  static const std::vector<Level> table = {
      {Level::Binary, true, {{"IMP", Op::Imp}}},
      {Level::Binary, true, {{"EQV", Op::Eqv}}},
      {Level::Binary, true, {{"XOR", Op::Xor}}},
      {Level::Binary, true, {{"OR", Op::Or}}},
      {Level::Binary, true, {{"AND", Op::And}}},
      {Level::Prefix, true, {{"NOT", Op::Not}}},
      {Level::Binary,
       false,
       {{"=", Op::Equal}, {"<>", Op::NotEqual}, {"<", Op::Less}, {">", Op::Greater}, {"<=", Op::LessEqual},
        {">=", Op::GreaterEqual}}},
      {Level::Binary, false, {{"+", Op::Add}, {"-", Op::Subtract}}},
      {Level::Binary, true, {{"MOD", Op::Mod}}},
      {Level::Binary, false, {{"\\", Op::IntDivide}}},
      {Level::Binary, false, {{"*", Op::Multiply}, {"/", Op::Divide}}},
      {Level::Prefix, false, {{"-", Op::Negate}, {"+", std::nullopt}}},
  };
  return table;
}

// The level that signs before an exponent belong to (2 ^ -1).
const Level& sign_level() { return levels().back(); }

// The operator of `level` at token t, if t is one.
const std::pair<const char*, std::optional<Op>>* operator_at(const Level& level, const Token& t) {
  for (const auto& entry : level.operators) {
    if (level.words ? t.is_word(entry.first) : t.is_symbol(entry.first)) return &entry;
  }
  return nullptr;
}

}  // namespace

// Bounds recursion through parentheses, arguments and prefix chains. The check comes before the
// increment, and each caller decrements once its nested parse returns.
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
  // Height is one more than the taller side, so left 3 and right 0 give 4. A chain like 1+1+1
  // loops without recursing, so only this check bounds its height.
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

ExprPtr Parser::parse_binary_level(size_t level) {
  if (level == levels().size()) return parse_power();
  const Level& here = levels()[level];
  // -a ^ 2 reads as -(a ^ 2): the minus level's operand re-enters this level, finds no sign, and
  // falls to parse_power.
  if (here.kind == Level::Prefix) {
    return parse_prefixed(here, [this, level] { return parse_binary_level(level); },
                          [this, level] { return parse_binary_level(level + 1); });
  }
  ExprPtr left = parse_binary_level(level + 1);
  // Looping makes each level left-associative: 8 - 3 - 2 builds (8 - 3) - 2.
  while (const auto* found = operator_at(here, cur())) {
    SourcePos pos = cur().pos;
    advance();
    ExprPtr right = parse_binary_level(level + 1);
    left = make_binary(*found->second, pos, std::move(left), std::move(right));
  }
  return left;
}

ExprPtr Parser::parse_prefixed(const PrecedenceLevel& level, const std::function<ExprPtr()>& operand,
                               const std::function<ExprPtr()>& otherwise) {
  const auto* found = operator_at(level, cur());
  if (found == nullptr) return otherwise();
  SourcePos pos = cur().pos;
  advance();
  enter_expression();
  ExprPtr inner = operand();
  --expression_depth_;
  // Unary plus builds no node, so +x gives the same tree as x.
  return found->second ? make_unary(*found->second, pos, std::move(inner)) : std::move(inner);
}

ExprPtr Parser::parse_power() {
  ExprPtr left = parse_primary();
  // This is also left-associative: 2 ^ 3 ^ 2 builds (2 ^ 3) ^ 2, since the right side is only
  // signs and a primary, never another ^.
  while (cur().is_symbol("^")) {
    SourcePos pos = cur().pos;
    advance();
    left = make_binary(Op::Power, pos, std::move(left), parse_power_operand());
  }
  return left;
}

ExprPtr Parser::parse_power_operand() {
  // Signs may repeat, as in 2 ^ --1. The operand is never a full power, so the outer loop keeps
  // the ^ chain.
  return parse_prefixed(sign_level(), [this] { return parse_power_operand(); }, [this] { return parse_primary(); });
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
    // A keyword without a type suffix cannot start an operand. LEN, TIMER and SEEK are passed on
    // to parse_name_reference like names.
    if (t.suffix == 0 && is_reserved_word(t.text) && t.text != "LEN" && t.text != "TIMER" && t.text != "SEEK") {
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
    // This is set even for an empty list, so A() is told apart from A.
    e->has_arguments = true;
    if (!cur().is_symbol(")")) {
      do {
        ExprPtr arg = parse_expression();
        e->depth = std::max(e->depth, arg->depth + 1);
        e->args.push_back(std::move(arg));
      } while (accept_symbol(","));
    }
    expect_symbol(")");
    // An element of an array of records: its fields follow.
    while (cur().is_symbol(".")) {
      advance();
      // Each field must be a plain word without a type suffix.
      if (cur().kind != TokenKind::Word || cur().suffix != 0) fail(cur().pos, "Expected: identifier");
      e->member += "." + cur().text;
      advance();
    }
  }
  return e;
}

}  // namespace translator
