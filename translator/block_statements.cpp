// The parser's block statements: IF (single-line and block), SELECT CASE,
// FOR...NEXT, DO...LOOP and WHILE...WEND.
#include "parse_failure.h"
#include "parser.h"

namespace translator {

// Parses the statements after THEN or ELSE of a single-line IF up to the line's end, or up to an
// ELSE when stop_at_else is set. single_line_if_ counts how deeply inline IFs nest, so a nested IF
// can tell that it sits inside one, and it is held to BLOCK_DEPTH_LIMIT.
Block Parser::parse_inline_statements(bool stop_at_else) {
  Block block;
  ++single_line_if_;
  if (single_line_if_ > BLOCK_DEPTH_LIMIT) throw ParseFailure{cur().pos, "Block nesting too deep", true};
  for (;;) {
    // Empty statements between colons are skipped, so IF x THEN :: PRINT 1 gives one statement.
    while (accept_symbol(":")) {
    }
    if (cur().kind == TokenKind::EndOfLine || (stop_at_else && cur().is_word("ELSE"))) break;
    const Token& t = cur();
    // Statements that open or close a construct spanning lines are refused inside a single-line
    // IF. Only unsuffixed words count here.
    if (t.kind == TokenKind::Word && t.suffix == 0 &&
        (t.text == "FOR" || t.text == "DO" || t.text == "WHILE" || t.text == "SELECT" || t.text == "NEXT" ||
         t.text == "LOOP" || t.text == "WEND")) {
      fail(t.pos, "Advanced feature unavailable: " + t.text + " in a single-line IF");
    }
    // A nested IF is parsed whole, with its own ELSE, so each ELSE binds to the nearest IF. In IF
    // a THEN IF b THEN x ELSE y ELSE z, y goes to the inner IF and z to the outer one. No
    // statement-end check follows, because parse_if stops at the line end or at an ELSE.
    if (t.is_word("IF")) {
      advance();
      block.push_back(parse_if(t.pos));
      continue;
    }
    block.push_back(parse_simple(t));
    expect_statement_end();
  }
  --single_line_if_;
  return block;
}

// Builds one If statement in which conditions[i] guards blocks[i], and one extra trailing block,
// flagged by has_else, is the ELSE part. The GOTO form, or a line number after THEN or ELSE,
// becomes a one-statement block that holds a Goto.
StmtPtr Parser::parse_if(SourcePos start) {
  auto s = std::make_unique<Stmt>();
  s->kind = StmtKind::If;
  s->conditions.push_back(parse_expression());
  // Wraps the label reference at the cursor as a Goto statement. It keeps the label's position in
  // target_pos for a later "Label not defined" message.
  auto goto_statement = [&]() {
    auto g = std::make_unique<Stmt>();
    g->kind = StmtKind::Goto;
    SourcePos pos;
    SourcePos from = cur().pos;
    g->name = parse_label_ref(pos);
    g->target_pos.push_back(pos);
    g->header = header_from(from);
    Block b;
    b.push_back(std::move(g));
    return b;
  };
  if (accept_word("GOTO")) {
    s->single_line = true;
    s->blocks.push_back(goto_statement());
  } else {
    expect_word("THEN");
    // Anything after THEN on the same line makes the IF single-line. A THEN that ends its line
    // opens a block IF.
    if (cur().kind != TokenKind::EndOfLine) s->single_line = true;
    if (s->single_line) {
      if (cur().kind == TokenKind::Number) {
        s->blocks.push_back(goto_statement());
      } else {
        s->blocks.push_back(parse_inline_statements(true));
      }
    }
  }
  if (s->single_line) {
    if (accept_word("ELSE")) {
      s->has_else = true;
      if (cur().kind == TokenKind::Number) {
        s->blocks.push_back(goto_statement());
      } else {
        // Inside another single-line IF, this ELSE part stops at a further ELSE so that the
        // enclosing IF can take it. At the outer level, the rest of the line belongs to this ELSE.
        s->blocks.push_back(parse_inline_statements(single_line_if_ > 0));
      }
    }
    s->header = header_from(start);
    return s;
  }
  // A block IF: THEN ends its line; ELSEIF, ELSE and END IF follow.
  if (single_line_if_ > 0) fail(cur().pos, "Expected: statement");
  s->header = header_from(start);
  s->part_headers.push_back(s->header);
  have_line_ = false;
  open(Construct::If, start);
  s->blocks.emplace_back();
  for (;;) {
    Closer closer = parse_block(s->blocks.back());
    SourcePos at = cur().pos;
    if (closer == Closer::ElseIf || closer == Closer::Else) {
      // An ELSEIF or a second ELSE after ELSE goes to report_stray, and parsing resumes into the
      // current last block.
      if (s->has_else) {
        report_stray(closer);
        continue;
      }
      advance();
      try {
        if (closer == Closer::ElseIf) {
          s->conditions.push_back(parse_expression());
          expect_word("THEN");
        } else {
          s->has_else = true;
        }
        if (cur().kind != TokenKind::EndOfLine) fail(cur().pos, "Expected: end of statement");
      } catch (const ParseFailure& failure) {
        recover(failure);
        // When the ELSEIF condition itself failed to parse, an empty Expr is pushed so that
        // conditions stays one ahead of blocks before the new block is added, keeping
        // conditions[i] paired with blocks[i]. When only THEN was missing, the condition is
        // already there.
        if (closer == Closer::ElseIf && s->conditions.size() < s->blocks.size() + 1) {
          auto zero = std::make_unique<Expr>();
          s->conditions.push_back(std::move(zero));
        }
      }
      s->part_headers.push_back(header_from(at));
      have_line_ = false;
      s->blocks.emplace_back();
      continue;
    }
    if (closer == Closer::EndIf) {
      // The two advances pass the END and IF words.
      advance();
      advance();
      s->end = header_from(at);
      expect_statement_end();
    } else {
      // The IF is still returned with the parts it parsed, so the caller can go on.
      diagnostics_.error(start, "Block IF without END IF");
    }
    break;
  }
  close();
  return s;
}

// Parses SELECT CASE expr, then CASE clauses until END SELECT. Each clause is either CASE ELSE or
// a comma list of tests (a plain value, low TO high, or IS with a relational operator and a
// value), followed by its body.
StmtPtr Parser::parse_select(SourcePos start) {
  auto s = std::make_unique<Stmt>();
  s->kind = StmtKind::Select;
  expect_word("CASE");
  s->exprs.push_back(parse_expression());
  expect_statement_end();
  s->header = header_from(start);
  open(Construct::Select, start);
  Block before;
  // Statements between SELECT CASE and the first CASE are parsed only to reach the first closer,
  // and they are not kept. Labels are allowed there; anything else gives a single error.
  Closer closer = parse_block(before);
  for (const StmtPtr& stray : before) {
    if (stray->kind != StmtKind::Label) {
      diagnostics_.error(stray->header.pos, "Expected: CASE");
      break;
    }
  }
  while (closer == Closer::Case) {
    SourcePos at = cur().pos;
    advance();
    CaseClause clause;
    try {
      if (accept_word("ELSE")) {
        clause.is_else = true;
      } else {
        do {
          CaseTest test;
          if (accept_word("IS")) {
            static const std::pair<const char*, Op> ops[] = {
                {"=", Op::Equal}, {"<>", Op::NotEqual}, {"<", Op::Less}, {">", Op::Greater},
                {"<=", Op::LessEqual}, {">=", Op::GreaterEqual}};
            bool found = false;
            for (const auto& [text, op] : ops) {
              if (cur().is_symbol(text)) {
                test.op = op;
                found = true;
              }
            }
            if (!found) fail(cur().pos, "Expected: relational operator");
            // The operator token is consumed only after a match was found, so on failure the
            // cursor still points at the offending token.
            advance();
            test.kind = CaseTest::Is;
            test.first = parse_expression();
          } else {
            test.first = parse_expression();
            if (accept_word("TO")) {
              test.kind = CaseTest::Range;
              test.last = parse_expression();
            }
          }
          clause.tests.push_back(std::move(test));
        } while (accept_symbol(","));
      }
      expect_statement_end();
    } catch (const ParseFailure& failure) {
      recover(failure);
      // A clause whose header failed to parse keeps no tests and is not an ELSE. Its body is still
      // parsed, so the parser stays in step with the CASE and END SELECT lines.
      clause.tests.clear();
      clause.is_else = false;
    }
    clause.header = header_from(at);
    closer = parse_block(clause.body);
    s->cases.push_back(std::move(clause));
  }
  if (closer == Closer::EndSelect) {
    SourcePos at = cur().pos;
    advance();
    advance();
    s->end = header_from(at);
    expect_statement_end();
  } else {
    diagnostics_.error(start, "SELECT without END SELECT");
  }
  close();
  return s;
}

void Parser::next_closes_for(Stmt& loop) {
  // Takes the first variable of the NEXT met (or of the one still pending);
  // further variables stay pending for the enclosing loops.
  if (pending_next_.empty()) {
    SourcePos at = cur().pos;
    advance();
    // A fresh NEXT has its whole variable list read once into pending_next_, each name with the
    // default type its first letter has at this point.
    std::vector<PendingNext> names;
    if (!at_statement_end()) {
      do {
        const Token& t = cur();
        if (t.kind != TokenKind::Word || (t.suffix == 0 && is_reserved_word(t.text))) fail(t.pos, "Expected: variable");
        PendingNext n;
        n.pos = t.pos;
        n.name = t.text;
        n.suffix = t.suffix;
        n.default_type = defaults_.of_name(t.text);
        names.push_back(std::move(n));
        advance();
      } while (accept_symbol(","));
    }
    expect_statement_end();
    Header header = header_from(at);
    // A bare NEXT gets one unnamed entry, and that entry closes the innermost FOR without a name
    // check.
    if (names.empty()) {
      PendingNext n;
      n.pos = at;
      names.push_back(std::move(n));
    }
    for (PendingNext& n : names) n.header = header;
    pending_next_ = std::move(names);
  }
  PendingNext next = pending_next_.front();
  pending_next_.erase(pending_next_.begin());
  const Expr& var = *loop.exprs[0];
  if (!next.name.empty()) {
    BasicType a = next.suffix ? *type_of_suffix(next.suffix) : next.default_type;
    BasicType b = var.suffix ? *type_of_suffix(var.suffix) : var.default_type;
    bool same = next.name == var.text && (a == b || (next.suffix == 0) != (var.suffix == 0));
    if (!same) {
      diagnostics_.error(next.pos, "NEXT without FOR");
      // On a mismatch the rest of the NEXT list is dropped, so the enclosing loops do not take its
      // remaining names.
      pending_next_.clear();
    }
  }
  // The FORs closed by one NEXT I, J all get that NEXT statement's header as their end.
  loop.end = next.header;
}

StmtPtr Parser::parse_for(SourcePos start) {
  auto s = std::make_unique<Stmt>();
  s->kind = StmtKind::For;
  const Token& t = cur();
  if (t.kind != TokenKind::Word || (t.suffix == 0 && is_reserved_word(t.text))) fail(t.pos, "Expected: variable");
  s->exprs.push_back(parse_name_reference());
  // An array element such as A(1) is refused as the loop variable.
  if (s->exprs[0]->has_arguments) fail(t.pos, "Expected: variable");
  expect_symbol("=");
  s->exprs.push_back(parse_expression());
  expect_word("TO");
  s->exprs.push_back(parse_expression());
  if (accept_word("STEP")) {
    s->exprs.push_back(parse_expression());
  } else {
    // Without STEP a null placeholder is stored, so exprs always holds the variable, start, limit
    // and step at indexes 0 to 3.
    s->exprs.push_back(nullptr);
  }
  expect_statement_end();
  s->header = header_from(start);
  open(Construct::For, start);
  s->blocks.emplace_back();
  Closer closer = parse_block(s->blocks.back());
  close();
  if (closer == Closer::Next) {
    try {
      // A malformed NEXT line is recovered from here, so the FOR statement and its body are still
      // returned.
      next_closes_for(*s);
    } catch (const ParseFailure& failure) {
      recover(failure);
    }
  } else {
    diagnostics_.error(start, "FOR without NEXT");
  }
  return s;
}

StmtPtr Parser::parse_do(SourcePos start) {
  auto s = std::make_unique<Stmt>();
  s->kind = StmtKind::Do;
  // variant holds a DoForm as an int. Forever stays only when neither the DO line nor the LOOP
  // line carries a condition.
  s->variant = static_cast<int>(DoForm::Forever);
  if (accept_word("WHILE")) {
    s->variant = static_cast<int>(DoForm::WhileFirst);
    s->conditions.push_back(parse_expression());
  } else if (accept_word("UNTIL")) {
    s->variant = static_cast<int>(DoForm::UntilFirst);
    s->conditions.push_back(parse_expression());
  }
  expect_statement_end();
  s->header = header_from(start);
  open(Construct::Do, start);
  s->blocks.emplace_back();
  Closer closer = parse_block(s->blocks.back());
  close();
  if (closer != Closer::Loop) {
    diagnostics_.error(start, "DO without LOOP");
    return s;
  }
  SourcePos at = cur().pos;
  advance();
  try {
    bool has_while = cur().is_word("WHILE");
    if (has_while || cur().is_word("UNTIL")) {
      // A DO that already has a condition at its top cannot take a second one at LOOP.
      if (s->variant != static_cast<int>(DoForm::Forever)) fail(cur().pos, "Expected: end of statement");
      advance();
      // The form changes only with its condition: a condition that fails
      // to parse leaves the loop as it was.
      ExprPtr condition = parse_expression();
      s->variant = static_cast<int>(has_while ? DoForm::WhileLast : DoForm::UntilLast);
      s->conditions.push_back(std::move(condition));
    }
    expect_statement_end();
  } catch (const ParseFailure& failure) {
    recover(failure);
  }
  s->end = header_from(at);
  return s;
}

StmtPtr Parser::parse_while(SourcePos start) {
  auto s = std::make_unique<Stmt>();
  s->kind = StmtKind::While;
  s->conditions.push_back(parse_expression());
  expect_statement_end();
  s->header = header_from(start);
  open(Construct::While, start);
  s->blocks.emplace_back();
  Closer closer = parse_block(s->blocks.back());
  close();
  // Unlike LOOP, WEND takes no condition, so anything after it fails in expect_statement_end.
  if (closer != Closer::Wend) {
    diagnostics_.error(start, "WHILE without WEND");
    return s;
  }
  SourcePos at = cur().pos;
  advance();
  s->end = header_from(at);
  expect_statement_end();
  return s;
}

}  // namespace translator
