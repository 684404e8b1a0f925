// The emitter's statements: each as a comment with its source line, then its
// C++ with the statement check.
#include <cmath>
#include <map>
#include "emitter.h"
#include "statement_forms.h"

namespace translator {

// Puts the statement's check, built from its header position, and the code together into the
// Statement form. Most simple statements are emitted through this.
std::string Emitter::checked(const Stmt& s, const std::string& code) const {
  return form(Form::Statement, {check_line(s.header.pos), code});
}

// A string condition is rejected. A numeric one is compared with zero, so the code "a + b" becomes
// "a + b != 0".
std::string Emitter::condition(Function& f, const Expr& e) {
  Value v = expression(f, e);
  if (v.type == BasicType::String) throw EmitFailure{e.pos, "Type mismatch"};
  return v.code + " != 0";
}

// A failing statement is reported and the rest of the block is still emitted, until the
// diagnostics are full.
void Emitter::emit_block(Function& f, const Block& block) {
  for (const StmtPtr& s : block) {
    if (diagnostics_.full()) return;
    try {
      emit_statement(f, *s);
    } catch (const EmitFailure& failure) {
      error(failure.pos, failure.message);
    }
  }
}

// Whole records need a plain name of the very same TYPE on the right. Strings go through
// StringAssign. Numbers are converted to the target's type.
std::string Emitter::assignment(Function& f, const Value& target, const Expr& value) {
  if (target.record != nullptr) {
    // A whole record from another of the same TYPE.
    if (value.kind != ExprKind::Name) throw EmitFailure{value.pos, "Type mismatch"};
    // The parameter named target hides the member function, so this-> is needed to call it.
    Value v = this->target(f, value, true);
    if (v.record != target.record) throw EmitFailure{value.pos, "Type mismatch"};
    return target.code + " = " + v.code;
  }
  Value v = expression(f, value);
  if (target.type == BasicType::String) {
    if (v.type != BasicType::String) throw EmitFailure{value.pos, "Type mismatch"};
    return form(Form::StringAssign, {target.code, v.code});
  }
  return target.code + " = " + convert(v, target.type, value.pos);
}

// Fills count comma-separated slots, with "0" for each missing one. It sets given to a bitmask of
// the slots that were written. For example, LOCATE 5, , 1 with count 5 gives "a, 0, b, 0, 0" and
// given "5" (bits 0 and 2).
std::string Emitter::optional_arguments(Function& f, const Stmt& s, size_t count, std::string& given) {
  std::string out;
  uint32_t bits = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) out += ", ";
    if (i < s.exprs.size() && s.exprs[i]) {
      out += long_value(f, *s.exprs[i]);
      bits |= 1u << i;
    } else {
      out += "0";
    }
  }
  given = std::to_string(bits);
  return out;
}

void Emitter::emit_statement(Function& f, const Stmt& s) {
  // Taken before the switch because the label, GOSUB and ON GOSUB forms need the check text itself
  // rather than a checked() wrapper.
  std::string line_text = check_line(s.header.pos);
  switch (s.kind) {
    case StmtKind::Label: {
      std::string name = label_name(s.name);
      // A label is written only when some jump in this function uses it. Otherwise C++ would meet
      // an unused label.
      if (f.labels_used.count(name) != 0) {
        f.text += name + ":\n";
        line(f, form(Form::NothingRepeat, {line_text}));
      }
      // strtoul drops leading zeros, so the line number "0010" is recorded as 10.
      if (s.numbered) line(f, form(Form::LineNumber, {std::to_string(std::strtoul(s.name.c_str(), nullptr, 10))}));
      return;
    }
    case StmtKind::If: emit_if(f, s); return;
    case StmtKind::Select: emit_select(f, s); return;
    case StmtKind::For: emit_for(f, s); return;
    case StmtKind::Do: emit_do(f, s); return;
    case StmtKind::While: emit_while(f, s); return;
    case StmtKind::Dim: emit_dim(f, s); return;
    case StmtKind::Redim: emit_redim(f, s); return;
    case StmtKind::Static: emit_static(f, s); return;
    case StmtKind::Shared: emit_shared(f, s); return;
    case StmtKind::Common: emit_common(f, s); return;
    case StmtKind::Const: emit_const(f, s); return;
    case StmtKind::Print:
      if (s.using_picture) {
        emit_print_using(f, s);
      } else {
        emit_print(f, s);
      }
      return;
    case StmtKind::Input:
    case StmtKind::LineInput: emit_input(f, s); return;
    default: break;
  }
  // The simple statements: one line of C++ each, after the comment.
  std::string code;
  switch (s.kind) {
    case StmtKind::Assign: {
      // The target is resolved before the value, so an error in the target is reported first.
      Value t = target(f, *s.exprs[0], true);
      code = checked(s, assignment(f, t, *s.exprs[1]));
      break;
    }
    case StmtKind::Cls: {
      std::string given;
      std::string args = optional_arguments(f, s, 1, given);
      code = checked(s, form(Form::ClearScreen, {args, given}));
      break;
    }
    case StmtKind::Locate: {
      std::string given;
      std::string args = optional_arguments(f, s, 5, given);
      code = checked(s, form(Form::Locate, {args, given}));
      break;
    }
    case StmtKind::Color: {
      std::string given;
      std::string args = optional_arguments(f, s, 3, given);
      code = checked(s, form(Form::Colour, {args, given}));
      break;
    }
    case StmtKind::Screen: {
      std::string given;
      std::string args = optional_arguments(f, s, 4, given);
      code = checked(s, form(Form::Screen, {args, given}));
      break;
    }
    case StmtKind::Randomize:
      // A seed is converted to DOUBLE. Without an argument, the prompting form is used instead.
      if (!s.exprs.empty() && s.exprs[0]) {
        code = checked(s, form(Form::RandomizeSeed, {convert(expression(f, *s.exprs[0]), BasicType::Double, s.header.pos)}));
      } else {
        code = checked(s, form(Form::RandomizePrompt));
      }
      break;
    case StmtKind::Exit: {
      // EXIT SUB, FUNCTION and DEF all leave by the procedure's single end label.
      if (s.name == "SUB" || s.name == "FUNCTION" || s.name == "DEF") {
        code = "goto procedure_end;";
        break;
      }
      // Searches from the innermost loop for one of the same kind and marks its exit as used, so
      // that the loop writes its label. When no such loop is found, code stays empty and only the
      // comment is emitted.
      for (auto it = f.loops.rbegin(); it != f.loops.rend(); ++it) {
        if (it->kind == s.name) {
          it->exit_used = true;
          code = "goto " + it->exit_label + ";";
          break;
        }
      }
      break;
    }
    case StmtKind::Goto: code = "goto " + label_name(s.name) + ";"; break;
    case StmtKind::Gosub:
      // The pre-increment gives every GOSUB in the function its own number, from 1.
      code = form(Form::Gosub, {line_text, std::to_string(++f.gosubs), label_name(s.name)});
      break;
    case StmtKind::Return:
      f.has_return = true;
      code = checked(s, "return_point = " + form(Form::GosubReturn)) + "\n" +
             std::string(static_cast<size_t>(f.indent) * 2, ' ') + "@RETURN@";
      break;
    case StmtKind::OnGoto:
    case StmtKind::OnGosub: {
      f.on_index = true;
      // The chosen index selects case 1 for the first target, 2 for the second, and so on. Any
      // other value falls to default and goes on with the next statement.
      code = checked(s, "on_index = " + form(Form::OnChoice, {long_value(f, *s.exprs[0])})) + "\n";
      std::string pad(static_cast<size_t>(f.indent) * 2, ' ');
      code += pad + "switch (on_index) {\n";
      for (size_t i = 0; i < s.targets.size(); ++i) {
        code += pad + "  case " + std::to_string(i + 1) + ": ";
        if (s.kind == StmtKind::OnGoto) {
          code += "goto " + label_name(s.targets[i]) + ";\n";
        } else {
          // Each ON GOSUB target gets its own GOSUB number, and break leaves the switch after it.
          code += form(Form::Gosub, {line_text, std::to_string(++f.gosubs), label_name(s.targets[i])}) + " break;\n";
        }
      }
      code += pad + "  default: break;\n" + pad + "}";
      break;
    }
    case StmtKind::End:
    case StmtKind::Stop: code = checked(s, form(Form::End)); break;
    case StmtKind::System: code = checked(s, form(Form::System)); break;
    case StmtKind::Call: {
      auto it = procedures_.find(s.name);
      // A name that is not a user procedure but is known to the runtime is emitted as a runtime
      // statement instead.
      if (it == procedures_.end() && is_runtime_statement(s.name)) {
        code = checked(s, runtime_statement(f, s));
        break;
      }
      // A FUNCTION name is not accepted as a CALL target.
      if (it == procedures_.end() || it->second->is_function) throw EmitFailure{s.target_pos[0], "Subprogram not defined"};
      code = checked(s, call_procedure(f, *it->second, s.exprs, s.target_pos[0]).code);
      break;
    }
    case StmtKind::Open: {
      if (s.name == "CLASSIC") {
        // The fourth expression is optional. "0" stands in its slot and the last flag tells
        // whether it was written.
        std::string length = s.exprs.size() > 3 ? long_value(f, *s.exprs[3]) : "0";
        code = checked(s, form(Form::FileOpenClassic, {string_value(f, *s.exprs[0]), long_value(f, *s.exprs[1]),
                                                       string_value(f, *s.exprs[2]), length,
                                                       s.exprs.size() > 3 ? "true" : "false"}));
        break;
      }
      // The third expression is optional here, with the same "0" and flag convention. Mode, access
      // and lock go in as the numbers the parser stored.
      std::string length = s.exprs.size() > 2 ? long_value(f, *s.exprs[2]) : "0";
      code = checked(s, form(Form::FileOpen, {string_value(f, *s.exprs[0]), std::to_string(s.variant),
                                              long_value(f, *s.exprs[1]), length,
                                              s.exprs.size() > 2 ? "true" : "false", std::to_string(s.access),
                                              std::to_string(s.lock)}));
      break;
    }
    case StmtKind::Swap: {
      Value a = target(f, *s.exprs[0], true);
      Value b = target(f, *s.exprs[1], true);
      // Both sides must agree in type, in record type, and in being fixed-length or
      // variable-length strings.
      if (a.type != b.type || a.record != b.record || (a.fixed_length > 0) != (b.fixed_length > 0)) {
        throw EmitFailure{s.exprs[1]->pos, "Type mismatch"};
      }
      // Maps a numeric type's position in BasicType to the bit width that SwapNumbers receives.
      static const char* const widths[] = {"16", "32", "32", "64"};
      if (a.record != nullptr) {
        code = checked(s, form(Form::SwapBytes, {"&" + a.code, "&" + b.code, form(Form::RecordSize, {a.code})}));
      } else if (a.fixed_length > 0) {
        // Fixed-length strings are swapped byte for byte, so their lengths must match exactly.
        if (a.fixed_length != b.fixed_length) throw EmitFailure{s.exprs[1]->pos, "Type mismatch"};
        code = checked(s, form(Form::SwapBytes, {a.storage, b.storage, std::to_string(a.fixed_length)}));
      } else if (a.type == BasicType::String) {
        code = checked(s, form(Form::SwapStrings, {a.code, b.code}));
      } else if (a.packed || b.packed) {
        code = checked(s, form(Form::SwapPacked, {a.code, b.code}));
      } else {
        code = checked(s, form(Form::SwapNumbers, {a.code, b.code, widths[static_cast<int>(a.type)]}));
      }
      break;
    }
    case StmtKind::MidAssign: {
      Value place = target(f, *s.exprs[0]);
      if (place.type != BasicType::String) throw EmitFailure{s.exprs[0]->pos, "Type mismatch"};
      std::string start = long_value(f, *s.exprs[1]);
      // An omitted length is sent as "0", with the last flag "false" telling the runtime that it
      // was not given.
      std::string count = s.exprs[2] ? long_value(f, *s.exprs[2]) : "0";
      code = checked(s, form(Form::MidAssign, {place.code, start, count, string_value(f, *s.exprs[3]),
                                               s.exprs[2] ? "true" : "false"}));
      break;
    }
    case StmtKind::Write: {
      std::string number = s.file_number ? long_value(f, *s.file_number) : "";
      std::string all;
      // Joins the items with "; " and flags only the final one as last.
      auto item = [&](const std::string& text, bool last) {
        std::string flag = last ? "true" : "false";
        all += (all.empty() ? "" : "; ") +
               (s.file_number ? form(Form::FileWriteItem, {number, text, flag}) : form(Form::WriteItem, {text, flag}));
      };
      // A WRITE with no items still emits one item, an empty string marked last.
      if (s.exprs.empty()) item(form(Form::EmptyString), true);
      for (size_t i = 0; i < s.exprs.size(); ++i) {
        Value v = expression(f, *s.exprs[i]);
        std::string text;
        switch (v.type) {
          case BasicType::String: text = form(Form::WriteString, {v.code}); break;
          case BasicType::Integer:
          case BasicType::Long: text = form(Form::WriteNumber, {"integer", v.code}); break;
          // Single and double values pass through convert to their own type before being written.
          // Integer and long values go in as their code.
          case BasicType::Single: text = form(Form::WriteNumber, {"single", convert(v, v.type, s.exprs[i]->pos)}); break;
          case BasicType::Double: text = form(Form::WriteNumber, {"double", convert(v, v.type, s.exprs[i]->pos)}); break;
        }
        item(text, i + 1 == s.exprs.size());
      }
      code = checked(s, all);
      break;
    }
    case StmtKind::Graphics: code = checked(s, graphics_statement(f, s)); break;
    case StmtKind::FileCommand: {
      if (s.name == "SEEK") {
        code = checked(s, form(Form::Seek, {long_value(f, *s.exprs[0]), long_value(f, *s.exprs[1])}));
        break;
      }
      if (s.name == "GET" || s.name == "PUT") {
        bool get = s.name == "GET";
        std::string number = long_value(f, *s.exprs[0]);
        std::string position = s.exprs[1] ? long_value(f, *s.exprs[1]) : "0";
        std::string given = s.exprs[1] ? "true" : "false";
        // Without a variable, the record form reads or writes the file's own record buffer.
        if (!s.exprs[2]) {
          code = checked(s, form(get ? Form::FileGetRecord : Form::FilePutRecord, {number, position, given}));
          break;
        }
        Value place = target(f, *s.exprs[2], true);
        std::string bytes;
        // Records and other numeric variables pass their address and size. Fixed-length strings
        // pass their storage and length. Variable-length strings use their own string form.
        if (place.record != nullptr) {
          bytes = "&" + place.code + ", " + form(Form::RecordSize, {place.code});
        } else if (place.fixed_length > 0) {
          bytes = place.storage + ", " + std::to_string(place.fixed_length);
        } else if (place.type == BasicType::String) {
          code = checked(s, form(get ? Form::FileGetString : Form::FilePutString, {number, position, place.code, given}));
          break;
        } else if (place.packed) {
          throw EmitFailure{s.exprs[2]->pos, "Advanced feature unavailable: " + s.name + " of a numeric field"};
        } else {
          bytes = "&" + place.code + ", " + form(Form::RecordSize, {place.code});
        }
        code = checked(s, form(get ? Form::FileGetBytes : Form::FilePutBytes, {number, position, bytes, given}));
        break;
      }
      if (s.name == "FIELD" || s.name == "LSET" || s.name == "RSET") {
        // The strings a record buffer's slices are bound to, and the texts
        // set into them: variable-length strings only.
        auto string_place = [&](const Expr& e) {
          Value place = target(f, e, true);
          if (place.type != BasicType::String || place.record != nullptr) throw EmitFailure{e.pos, "Type mismatch"};
          if (place.fixed_length > 0 || place.packed) {
            throw EmitFailure{e.pos, "Advanced feature unavailable: " + s.name + " of a fixed-length string"};
          }
          return place.code;
        };
        if (s.name == "FIELD") {
          code = form(Form::FieldBegin, {long_value(f, *s.exprs[0])});
          // The expressions after the file number come in pairs of width and variable. The i + 1
          // bound stops a lone trailing expression from being read.
          for (size_t i = 1; i + 1 < s.exprs.size(); i += 2) {
            std::string width = long_value(f, *s.exprs[i]);
            code += " " + form(Form::FieldItem, {string_place(*s.exprs[i + 1]), width});
          }
          code = checked(s, code);
        } else {
          std::string place = string_place(*s.exprs[0]);
          code = checked(s, form(s.name == "LSET" ? Form::LeftSet : Form::RightSet, {place, string_value(f, *s.exprs[1])}));
        }
        break;
      }
      if (s.name == "FILES") {
        code = checked(s, s.exprs.empty() ? form(Form::ListFiles, {form(Form::EmptyString), "false"})
                                          : form(Form::ListFiles, {string_value(f, *s.exprs[0]), "true"}));
        break;
      }
      if (s.name == "NAME") {
        code = checked(s, form(Form::Rename, {string_value(f, *s.exprs[0]), string_value(f, *s.exprs[1])}));
        break;
      }
      static const std::map<std::string, Form> one_string = {
          {"KILL", Form::Kill}, {"MKDIR", Form::MakeDirectory}, {"RMDIR", Form::RemoveDirectory},
          {"CHDIR", Form::ChangeDirectory}, {"ENVIRON", Form::EnvironmentSet}, {"CHAIN", Form::Chain}};
      // These six commands each take a single string argument, so one table picks the form.
      code = checked(s, form(one_string.at(s.name), {string_value(f, *s.exprs[0])}));
      break;
    }
    case StmtKind::Close:
      // CLOSE with no numbers closes every file. Otherwise each number gets its own close, joined
      // with "; ".
      if (s.exprs.empty()) {
        code = checked(s, form(Form::FileCloseAll));
      } else {
        std::string all;
        for (const ExprPtr& e : s.exprs) all += (all.empty() ? "" : "; ") + form(Form::FileClose, {long_value(f, *e)});
        code = checked(s, all);
      }
      break;
    case StmtKind::OnError:
    case StmtKind::Resume:
    case StmtKind::ErrorStatement:
    case StmtKind::OnTimer:
    case StmtKind::OnKey:
    case StmtKind::TimerSwitch:
    case StmtKind::KeySwitch: code = emit_events(f, s); break;
    case StmtKind::Read: {
      std::string all;
      for (const ExprPtr& e : s.exprs) {
        Value place = target(f, *e);
        std::string one;
        // Numbers are assigned from the typed read. Strings go through ReadString, which is given
        // the variable itself.
        switch (place.type) {
          case BasicType::Integer: one = place.code + " = " + form(Form::ReadInteger); break;
          case BasicType::Long: one = place.code + " = " + form(Form::ReadLong); break;
          case BasicType::Single: one = place.code + " = " + form(Form::ReadSingle); break;
          case BasicType::Double: one = place.code + " = " + form(Form::ReadDouble); break;
          case BasicType::String: one = form(Form::ReadString, {place.code}); break;
        }
        all += (all.empty() ? "" : "; ") + one;
      }
      code = checked(s, all);
      break;
    }
    case StmtKind::Restore: {
      if (s.name.empty()) {
        code = checked(s, form(Form::Restore, {"0", "false"}));
        break;
      }
      // A RESTORE to a label uses the line recorded for that label. A label with no recorded line
      // is an error.
      auto it = label_lines_.find(label_name(s.name));
      if (it == label_lines_.end()) throw EmitFailure{s.target_pos[0], "Label not defined"};
      code = checked(s, form(Form::Restore, {std::to_string(it->second), "true"}));
      break;
    }
    case StmtKind::Erase: {
      std::string all;
      for (const ExprPtr& e : s.exprs) {
        // Each array named is erased through its array pointer, one after another in one
        // statement.
        all += (all.empty() ? "" : "; ") + form(Form::ArrayErase, {array_symbol(f, *e, 0, false)->array_pointer()});
      }
      code = checked(s, all);
      break;
    }
    case StmtKind::Nothing:
      // A DEFtype statement runs nothing, but it stands in the program's
      // flow: its line keeps a check (events, a stop), which a retry
      // request does not repeat.
      if (s.name == "DEFTYPE") line(f, form(Form::NothingOnce, {line_text}));
      break;
    // Any statement kind not handled above is reported as a syntax error.
    default: throw EmitFailure{s.header.pos, "Syntax error"};
  }
  // The comment is written only after the code has been built. A statement that throws therefore
  // leaves neither its comment nor any code, and emit_block reports it.
  comment(f, s.header);
  if (!code.empty()) line(f, code);
}

// Blocks hold one body for each condition, plus the ELSE body last when there is one.
void Emitter::emit_if(Function& f, const Stmt& s) {
  comment(f, s.header);
  for (size_t i = 0; i < s.conditions.size(); ++i) {
    // A single-line IF checks every branch at the IF's own position. A block IF checks each ELSEIF
    // at its own header.
    std::string line_text = check_line(s.single_line || i == 0 ? s.header.pos : s.part_headers[i].pos);
    std::string test = form(Form::Condition, {line_text, condition(f, *s.conditions[i])});
    if (i == 0) {
      line(f, "if (" + test + ") {");
    } else {
      comment(f, s.part_headers[i]);
      line(f, "} else if (" + test + ") {");
    }
    ++f.indent;
    emit_block(f, s.blocks[i]);
    --f.indent;
  }
  if (s.has_else) {
    // A single-line ELSE has no header of its own to comment.
    if (!s.single_line) comment(f, s.part_headers.back());
    line(f, "} else {");
    ++f.indent;
    emit_block(f, s.blocks.back());
    --f.indent;
  }
  line(f, "}");
  // Only a block IF has an END IF line to comment.
  if (!s.single_line) comment(f, s.end);
}

void Emitter::emit_select(Function& f, const Stmt& s) {
  comment(f, s.header);
  Value subject = expression(f, *s.exprs[0]);
  // The subject is evaluated once into a hidden local, and every CASE test reads that local.
  std::string held = hidden(f, "select", subject.type);
  if (subject.type == BasicType::String) {
    line(f, checked(s, form(Form::StringAssign, {held, subject.code})));
  } else {
    line(f, checked(s, held + " = " + convert(subject, subject.type, s.exprs[0]->pos)));
  }
  // Wraps the hidden local as a Value so that the numeric comparisons can convert it like any
  // expression.
  Value value{held, subject.type, nullptr};
  bool first = true;
  for (const CaseClause& c : s.cases) {
    comment(f, c.header);
    if (c.is_else) {
      // A CASE ELSE standing first opens a plain block, since there is no if before it.
      line(f, first ? "{" : "} else {");
    } else {
      std::string tests;
      for (const CaseTest& t : c.tests) {
        auto compare = [&](Op op, const Expr& e) {
          Value other = expression(f, e);
          // A string subject needs string case values and a number needs numbers. A mix is a type
          // mismatch.
          if ((other.type == BasicType::String) != (subject.type == BasicType::String)) {
            throw EmitFailure{e.pos, "Type mismatch"};
          }
          if (subject.type == BasicType::String) {
            static const std::map<Op, Form> string_forms = {
                {Op::Equal, Form::StringEqual}, {Op::NotEqual, Form::StringNotEqual},
                {Op::Less, Form::StringLess}, {Op::Greater, Form::StringGreater},
                {Op::LessEqual, Form::StringLessEqual}, {Op::GreaterEqual, Form::StringGreaterEqual}};
            // String comparisons come from the runtime forms and are turned into a truth value by
            // comparing with zero.
            return form(string_forms.at(op), {held, other.code}) + " != 0";
          }
          static const std::map<Op, const char*> symbols = {{Op::Equal, "=="}, {Op::NotEqual, "!="},
                                                            {Op::Less, "<"},  {Op::Greater, ">"},
                                                            {Op::LessEqual, "<="}, {Op::GreaterEqual, ">="}};
          // Both sides are compared in their promoted type. An INTEGER subject against a DOUBLE
          // case value is compared as DOUBLE.
          BasicType common = promote(subject.type, other.type);
          return convert(value, common, e.pos) + " " + symbols.at(op) + " " + convert(other, common, e.pos);
        };
        std::string one;
        if (t.kind == CaseTest::Value) {
          one = compare(Op::Equal, *t.first);
        } else if (t.kind == CaseTest::Is) {
          one = compare(t.op, *t.first);
        } else {
          // CASE a TO b includes both ends, so 3 TO 5 matches 3, 4 and 5.
          one = "(" + compare(Op::GreaterEqual, *t.first) + " && " + compare(Op::LessEqual, *t.last) + ")";
        }
        // The tests of one CASE are joined with ||, so any one of them selects the clause.
        tests += (tests.empty() ? "" : " || ") + one;
      }
      std::string test = form(Form::Condition, {check_line(c.header.pos), tests});
      line(f, (first ? "if (" : "} else if (") + test + ") {");
    }
    first = false;
    ++f.indent;
    emit_block(f, c.body);
    --f.indent;
  }
  // A SELECT with no clauses opened no brace, so none is closed.
  if (!first) line(f, "}");
  comment(f, s.end);
}

void Emitter::emit_for(Function& f, const Stmt& s) {
  comment(f, s.header);
  const Expr& counter = *s.exprs[0];
  Value var = variable(f, counter, true);
  if (var.type == BasicType::String || var.record != nullptr) throw EmitFailure{counter.pos, "Type mismatch"};
  // The limit and step are stored in hidden locals once, at the start, so the loop reads them only
  // once.
  std::string last = hidden(f, "for_end", var.type);
  std::string step = hidden(f, "for_step", var.type);
  std::string step_code = "1";
  std::optional<ConstantValue> constant_step;
  if (s.exprs[3]) {
    step_code = convert(expression(f, *s.exprs[3]), var.type, s.exprs[3]->pos);
    constant_step = fold(f, *s.exprs[3]);
  }
  line(f, checked(s, var.code + " = " + convert(expression(f, *s.exprs[1]), var.type, s.exprs[1]->pos) + "; " + last +
                         " = " + convert(expression(f, *s.exprs[2]), var.type, s.exprs[2]->pos) + "; " + step +
                         " = " + step_code));
  std::string test;
  // With no STEP, or a constant one that is zero or more, the loop runs while the counter is at
  // most the limit. A constant negative STEP such as -1 tests >=. A step known only at run time
  // chooses the test on every pass.
  if (!s.exprs[3] || (constant_step && constant_step->number >= 0)) {
    test = var.code + " <= " + last;
  } else if (constant_step) {
    test = var.code + " >= " + last;
  } else {
    test = step + " >= 0 ? " + var.code + " <= " + last + " : " + var.code + " >= " + last;
  }
  // The test compares the counter with a hidden local: it can raise no error
  // and make no temporary, so it needs no statement check of its own (the
  // body's statements carry theirs, and NEXT where the body may have none).
  line(f, "while (" + test + ") {");
  ++f.indent;
  // The loop is pushed before its body so that an EXIT FOR inside finds it. The label's number
  // comes from f.hidden, which keeps it unique within the function.
  f.loops.push_back({"FOR", "for_exit_" + std::to_string(++f.hidden), false});
  emit_block(f, s.blocks[0]);
  comment(f, s.end);
  // The counter is stepped after the body, at the NEXT line's position.
  line(f, next_step(var, step, s.end.pos, s.blocks[0]));
  --f.indent;
  line(f, "}");
  Loop loop = f.loops.back();
  f.loops.pop_back();
  // The exit label comes after the closing brace, so a goto to it leaves the loop, and it is
  // written only if an EXIT used it.
  if (loop.exit_used) f.text += loop.exit_label + ":;\n";
}

void Emitter::emit_do(Function& f, const Stmt& s) {
  comment(f, s.header);
  DoForm kind = static_cast<DoForm>(s.variant);
  std::string head_test;
  // Tests at the head become a while, and UNTIL negates the test. DO without tests becomes an
  // endless for, and tests at the tail become do-while.
  if (kind == DoForm::WhileFirst || kind == DoForm::UntilFirst) {
    head_test = loop_test(f, *s.conditions[0], s.header.pos, s.blocks[0]);
    line(f, std::string("while (") + (kind == DoForm::UntilFirst ? "!(" + head_test + ")" : head_test) + ") {");
  } else if (kind == DoForm::Forever) {
    line(f, "for (;;) {");
  } else {
    line(f, "do {");
  }
  ++f.indent;
  f.loops.push_back({"DO", "do_exit_" + std::to_string(++f.hidden), false});
  emit_block(f, s.blocks[0]);
  comment(f, s.end);
  // An endless loop gets a check at its LOOP line, so it passes a check on every round even when
  // its body has none.
  if (kind == DoForm::Forever) line(f, form(Form::NothingOnce, {check_line(s.end.pos)}));
  --f.indent;
  if (kind == DoForm::WhileLast || kind == DoForm::UntilLast) {
    std::string tail = loop_test(f, *s.conditions[0], s.end.pos, s.blocks[0]);
    // The tail test is built at the LOOP position and closes the do-while, negated for UNTIL.
    line(f, std::string("} while (") + (kind == DoForm::UntilLast ? "!(" + tail + ")" : tail) + ");");
  } else {
    line(f, "}");
  }
  Loop loop = f.loops.back();
  f.loops.pop_back();
  if (loop.exit_used) f.text += loop.exit_label + ":;\n";
}

void Emitter::emit_while(Function& f, const Stmt& s) {
  comment(f, s.header);
  // WHILE pushes no entry onto f.loops, so an EXIT inside it goes to the nearest enclosing FOR or
  // DO.
  line(f, "while (" + loop_test(f, *s.conditions[0], s.header.pos, s.blocks[0]) + ") {");
  ++f.indent;
  emit_block(f, s.blocks[0]);
  comment(f, s.end);
  --f.indent;
  line(f, "}");
}

void Emitter::emit_print(Function& f, const Stmt& s) {
  comment(f, s.header);
  std::string number = s.file_number ? long_value(f, *s.file_number) : "";
  std::string code;
  auto add = [&](const std::string& piece) { code += (code.empty() ? "" : "; ") + piece; };
  if (s.items.empty()) {
    // A bare PRINT prints an empty string followed by a new line.
    add(s.file_number ? form(Form::FilePrint, {number, form(Form::EmptyString), "false", "false", "true"})
                      : form(Form::PrintString, {form(Form::EmptyString), "true"}));
  }
  for (size_t i = 0; i < s.items.size(); ++i) {
    const PrintItem& item = s.items[i];
    bool last = i + 1 == s.items.size();
    // Only the last item can end the line, and only when no ';' or ',' follows it. So PRINT a;
    // stays on the same line.
    bool new_line = last && item.separator == 0;
    std::string text = form(Form::EmptyString);
    bool numeric = false;
    if (item.value) {
      Value v = expression(f, *item.value);
      if (v.type == BasicType::String) {
        text = v.code;
      } else {
        numeric = true;
        // Numbers are cast to their C++ type and turned into text by the number form for their
        // type.
        text = form(s.file_number ? Form::NumberText : Form::PrintNumberText,
                    {number_text_name(v.type), "static_cast<" + std::string(cpp_type(v.type)) + ">(" + v.code + ")"});
      }
    }
    if (s.file_number) {
      add(form(Form::FilePrint, {number, text, numeric ? "true" : "false", item.separator == ',' ? "true" : "false",
                                 new_line ? "true" : "false"}));
    } else {
      // On the screen, an item with no value prints nothing unless it must end the line. A ','
      // then moves to the next print zone.
      if (item.value || new_line) add(form(Form::PrintString, {text, new_line ? "true" : "false"}));
      if (item.separator == ',') add(form(Form::PrintZone));
    }
  }
  line(f, checked(s, code));
}

void Emitter::emit_print_using(Function& f, const Stmt& s) {
  comment(f, s.header);
  std::string number = s.file_number ? long_value(f, *s.file_number) : "";
  std::string code = form(Form::PrintUsingBegin, {string_value(f, *s.using_picture)});
  for (const PrintItem& item : s.items) {
    // Items without a value add nothing here; only their separators mattered to the parser.
    if (!item.value) continue;
    Value v = expression(f, *item.value);
    // Integer and long values go to the runtime as "int64", SINGLE as "single" and DOUBLE as
    // "double".
    std::string kind = v.type == BasicType::String ? "string"
                       : is_integer(v.type)       ? "int64"
                       : v.type == BasicType::Single ? "single"
                                                     : "double";
    code += "; " + form(Form::PrintUsingValue, {kind, v.type == BasicType::String ? v.code : convert(v, v.type, item.value->pos)});
  }
  // When s.flag is set, the line is not ended.
  std::string new_line = s.flag ? "false" : "true";
  code += "; " + (s.file_number ? form(Form::FilePrintUsingFinish, {number, new_line})
                                : form(Form::PrintUsingFinish, {new_line}));
  line(f, checked(s, code));
}

void Emitter::emit_input(Function& f, const Stmt& s) {
  comment(f, s.header);
  // LINE INPUT # reads one whole line, and only into a string.
  if (s.kind == StmtKind::LineInput && s.file_number) {
    Value place = target(f, *s.exprs[0]);
    if (place.type != BasicType::String) throw EmitFailure{s.exprs[0]->pos, "Type mismatch"};
    line(f, checked(s, form(Form::FileLineInput, {long_value(f, *s.file_number), place.code})));
    return;
  }
  if (s.file_number) {
    // INPUT #n: one field per variable, then the rest of the line is left.
    std::string number = long_value(f, *s.file_number);
    std::string code;
    for (const ExprPtr& e : s.exprs) {
      Value place = target(f, *e);
      std::string read;
      switch (place.type) {
        // A string field is read straight into its variable, and continue skips the numeric
        // conversion below.
        case BasicType::String: code += form(Form::FileInputString, {number, place.code}) + "; "; continue;
        case BasicType::Integer: read = form(Form::FileInputNumber, {number, place.code, "16"}); break;
        case BasicType::Long: read = form(Form::FileInputNumber, {number, place.code, "32"}); break;
        case BasicType::Single: read = form(Form::FileInputNumber, {number, place.code, "0x20000000 | 32"}); break;
        case BasicType::Double: read = form(Form::FileInputNumber, {number, place.code, "0x20000000 | 64"}); break;
      }
      // The number read is treated as a DOUBLE and converted to the variable's type by the usual
      // conversion.
      code += place.code + " = " + convert({read, BasicType::Double, nullptr}, place.type, e->pos) + "; ";
    }
    line(f, checked(s, code + form(Form::FileInputEnd, {number})));
    return;
  }
  std::string code;
  std::string prompt = s.has_prompt ? s.prompt : "";
  // A "? " is added when INPUT has no prompt, or when its prompt is followed by ';'. So INPUT x
  // shows "? ".
  if (s.kind == StmtKind::Input && (!s.has_prompt || s.question_mark)) prompt += "? ";
  if (!prompt.empty()) code = form(Form::PrintString, {literal_string(prompt).code, "false"}) + "; ";
  // The console input form takes at most 256 variables.
  if (s.exprs.size() > 256) throw EmitFailure{s.header.pos, "Too many variables"};
  for (size_t i = 0; i < s.exprs.size(); ++i) {
    const Expr& e = *s.exprs[i];
    Value place = target(f, e);
    std::string type;
    switch (place.type) {
      case BasicType::Integer: type = "16"; break;
      case BasicType::Long: type = "32"; break;
      case BasicType::Single: type = "INPUT_FLOAT | 32"; break;
      case BasicType::Double: type = "INPUT_FLOAT | 64"; break;
      case BasicType::String: type = s.kind == StmtKind::LineInput ? "INPUT_STRING | INPUT_WHOLE_LINE" : "INPUT_STRING"; break;
    }
    if (s.kind == StmtKind::LineInput && place.type != BasicType::String) throw EmitFailure{e.pos, "Type mismatch"};
    if (place.packed && place.type != BasicType::String) {
      throw EmitFailure{e.pos, "Advanced feature unavailable: INPUT into a numeric field"};
    }
    std::string address = place.type == BasicType::String ? place.code : "&" + place.code;
    // Slots are numbered from 1. Strings are passed as the variable itself and numbers by address.
    code += form(Form::InputTarget, {std::to_string(i + 1), address, type}) + "; ";
  }
  // The number of slots goes with the statement, and when s.flag is set the line is not ended.
  code += form(Form::InputStatement, {std::to_string(s.exprs.size()), s.flag ? "false" : "true"});
  line(f, checked(s, code));
}

void Emitter::emit_dim(Function& f, const Stmt& s) {
  comment(f, s.header);
  for (const DimItem& d : s.dims) {
    // The type comes from AS first, then from a suffix, then from the name's default type.
    BasicType type = d.has_as ? d.as_type : d.suffix ? *type_of_suffix(d.suffix) : d.default_type;
    if (d.array) {
      try {
        // An array's failure is reported here, so the other names in the same DIM are still
        // declared.
        emit_array_dim(f, s, d, type);
      } catch (const EmitFailure& failure) {
        error(failure.pos, failure.message);
      }
      continue;
    }
    const RecordType* record = nullptr;
    if (!d.as_record.empty()) {
      try {
        record = find_record(d.as_record, d.pos);
      } catch (const EmitFailure& failure) {
        error(failure.pos, failure.message);
        continue;
      }
    }
    std::string message;
    Symbol* symbol = f.scope->declare(d.name, type, d.has_as, message);
    if (symbol == nullptr) {
      error(d.pos, message);
      continue;
    }
    symbol->shared = s.flag;
    symbol->record = record;
    symbol->fixed_length = d.fixed_length;
    // Records and fixed-length strings are moved into the arena.
    if (record != nullptr || d.fixed_length > 0) f.scope->move_to_arena(*symbol);
  }
}

namespace {
// The bounds of DIM or REDIM as the runtime takes them: lower and upper per
// dimension; OPTION BASE for a dimension written without TO.
std::string bounds_list(const std::vector<std::string>& lower, const std::vector<std::string>& upper) {
  // Writes the pairs lower, upper in dimension order. Lower {"1","0"} with upper {"10","5"} gives
  // "1, 10, 0, 5".
  std::string out;
  for (size_t i = 0; i < upper.size(); ++i) out += (i > 0 ? ", " : "") + lower[i] + ", " + upper[i];
  return out;
}
}  // namespace

// DIM of an array: with constant bounds (and '$STATIC, the default) a static
// array, sized as its function starts, so that passing the DIM again does
// not size it twice; otherwise dynamic, sized where the DIM stands.
void Emitter::emit_array_dim(Function& f, const Stmt& s, const DimItem& d, BasicType type) {
  std::vector<std::string> lower;
  std::vector<std::string> upper;
  bool constant = true;
  for (size_t i = 0; i < d.upper.size(); ++i) {
    if (d.lower[i]) {
      lower.push_back(long_value(f, *d.lower[i]));
      // The bounds are constant only if every written bound folds. An omitted lower bound is
      // OPTION BASE, which is always constant.
      constant = constant && fold(f, *d.lower[i]).has_value();
    } else {
      lower.push_back(std::to_string(program_.option_base));
    }
    upper.push_back(long_value(f, *d.upper[i]));
    constant = constant && fold(f, *d.upper[i]).has_value();
  }
  const RecordType* record = d.as_record.empty() ? nullptr : find_record(d.as_record, d.pos);
  std::string message;
  // An array of a COMMON list, not dimensioned yet: this DIM sizes it, unless
  // it has arrived, sized and filled, from the program that chained here.
  Symbol* common = f.scope->find_array(d.name, d.has_as ? suffix_of(type) : d.suffix, d.default_type, message);
  // An existing array is reused only at module level, only if it is in COMMON and not yet
  // dimensioned, and only with the same type and no record or fixed length. Any other match is
  // dropped and declare_array decides.
  if (common != nullptr && (f.procedure != nullptr || !common->common || common->dimensions != 0 || common->type != type || record != nullptr ||
                            d.fixed_length > 0)) {
    common = nullptr;
  }
  message.clear();
  Symbol* symbol = common != nullptr ? common : f.scope->declare_array(d.name, type, d.has_as, message);
  if (symbol == nullptr) throw EmitFailure{d.pos, message};
  symbol->shared = symbol->shared || s.flag;
  symbol->dimensions = d.upper.size();
  symbol->record = record;
  symbol->fixed_length = d.fixed_length;
  // $DYNAMIC, or any bound that does not fold, makes the array dynamic.
  bool dynamic = s.dynamic || !constant;
  std::string code = form(Form::ArrayDim, {symbol->array_pointer(), element_kind(*symbol), dynamic ? "true" : "false",
                                           bounds_list(lower, upper)});
  // A COMMON array is sized only while it is still unsized, so one that arrived from the program
  // that chained here keeps its size and contents.
  if (common != nullptr) code = "if (" + form(Form::ArrayUnsized, {symbol->array_pointer()}) + ") " + code;
  if (dynamic) {
    line(f, checked(s, code));
  } else {
    // A static array's sizing goes to the function's start statements and runs once, however often
    // the DIM is passed.
    f.start_statements.push_back(checked(s, code));
  }
}

// REDIM [PRESERVE]: sizes a dynamic array, making it when there is none yet.
void Emitter::emit_redim(Function& f, const Stmt& s) {
  comment(f, s.header);
  for (const DimItem& d : s.dims) {
    try {
      BasicType type = d.has_as ? d.as_type : d.suffix ? *type_of_suffix(d.suffix) : d.default_type;
      if (!d.as_record.empty() || d.fixed_length > 0) {
        throw EmitFailure{d.pos, "Advanced feature unavailable: REDIM of records and fixed-length strings"};
      }
      std::string message;
      Symbol* symbol = f.scope->find_array(d.name, d.suffix, d.default_type, message);
      // A message means the name was found but cannot serve. A lookup with no message simply found
      // nothing, and the array is then made here.
      if (symbol == nullptr && !message.empty()) throw EmitFailure{d.pos, message};
      if (symbol == nullptr) {
        symbol = f.scope->declare_array(d.name, type, d.has_as, message);
        if (symbol == nullptr) throw EmitFailure{d.pos, message};
        symbol->shared = s.flag;
        symbol->dimensions = d.upper.size();
      } else if (d.has_as && symbol->type != type) {
        throw EmitFailure{d.pos, "Duplicate definition"};
      } else if (symbol->dimensions != 0 && symbol->dimensions != d.upper.size()) {
        throw EmitFailure{d.pos, "Wrong number of dimensions"};
      }
      std::vector<std::string> lower;
      std::vector<std::string> upper;
      for (size_t i = 0; i < d.upper.size(); ++i) {
        lower.push_back(d.lower[i] ? long_value(f, *d.lower[i]) : std::to_string(program_.option_base));
        upper.push_back(long_value(f, *d.upper[i]));
      }
      // Checked again after the lookup, since an existing array may have a record or fixed-length
      // type from an earlier DIM.
      if (symbol->record != nullptr || symbol->fixed_length > 0) {
        throw EmitFailure{d.pos, "Advanced feature unavailable: REDIM of records and fixed-length strings"};
      }
      line(f, checked(s, form(Form::ArrayRedim, {symbol->array_pointer(), element_kind(symbol->type),
                                                 s.preserve ? "true" : "false", bounds_list(lower, upper)})));
    } catch (const EmitFailure& failure) {
      error(failure.pos, failure.message);
    }
  }
}

// ON ERROR, RESUME, ERROR, and the event statements: ON TIMER / KEY GOSUB
// and their switches.
std::string Emitter::emit_events(Function& f, const Stmt& s) {
  std::string line_text = check_line(s.header.pos);
  auto state = [&]() {
    // Any variant outside the three states falls through to EventOn.
    switch (static_cast<EventState>(s.variant)) {
      case EventState::On: return form(Form::EventOn);
      case EventState::Off: return form(Form::EventOff);
      case EventState::Stop: return form(Form::EventStop);
    }
    return form(Form::EventOn);
  };
  switch (s.kind) {
    case StmtKind::OnError:
      // ON ERROR GOTO 0 switches error handling off.
      if (s.name == "0") return checked(s, form(Form::OnErrorNone));
      return checked(s, form(Form::OnErrorGoto, {entry_function(module_label(s))}));
    case StmtKind::Resume: {
      ResumeForm kind = static_cast<ResumeForm>(s.variant);
      // A RESUME to a label uses the number that resume_targets_ holds for it. The other forms
      // need no target.
      std::string target = kind == ResumeForm::Label ? std::to_string(resume_targets_.at(module_label(s))) : "";
      // At module level the RESUME forms take the check text themselves. Inside a procedure the
      // plain forms are wrapped by checked().
      if (f.procedure == nullptr) {
        if (kind == ResumeForm::Next) return form(Form::ResumeNext, {line_text});
        if (kind == ResumeForm::Label) return form(Form::ResumeLine, {line_text, target});
        return form(Form::ResumeRetry, {line_text});
      }
      if (kind == ResumeForm::Next) return checked(s, form(Form::ResumeNextPlain));
      if (kind == ResumeForm::Label) return checked(s, form(Form::ResumeLinePlain, {target}));
      return checked(s, form(Form::ResumeRetryPlain));
    }
    case StmtKind::ErrorStatement: return checked(s, form(Form::ErrorStatement, {long_value(f, *s.exprs[0])}));
    case StmtKind::OnTimer:
      return checked(s, form(Form::OnTimerGosub, {convert(expression(f, *s.exprs[0]), BasicType::Double, s.exprs[0]->pos),
                                                  entry_function(module_label(s))}));
    case StmtKind::OnKey:
      return checked(s, form(Form::OnKeyGosub, {long_value(f, *s.exprs[0]), entry_function(module_label(s))}));
    case StmtKind::TimerSwitch: return checked(s, form(Form::TimerSwitch, {state()}));
    case StmtKind::KeySwitch: return checked(s, form(Form::KeySwitch, {long_value(f, *s.exprs[0]), state()}));
    default: break;
  }
  throw EmitFailure{s.header.pos, "Syntax error"};
}

// STATIC names: variables of the procedure kept in the arena between calls.
void Emitter::emit_static(Function& f, const Stmt& s) {
  comment(f, s.header);
  for (const DimItem& d : s.dims) {
    // Arrays are refused here and the other names are still handled.
    if (d.array) {
      error(d.pos, "Advanced feature unavailable: STATIC arrays");
      continue;
    }
    BasicType type = d.has_as ? d.as_type : d.suffix ? *type_of_suffix(d.suffix) : d.default_type;
    std::string message;
    Symbol* symbol = f.scope->declare(d.name, type, d.has_as, message);
    if (symbol == nullptr) {
      error(d.pos, message);
      continue;
    }
    // Names whose C++ begins with "v->" are left as they are. Any other name gets a field in the
    // arena under the procedure's prefix.
    if (symbol->cpp.rfind("v->", 0) != 0) keep_in_arena(*symbol, static_field_prefix(*f.procedure) + symbol->cpp);
  }
}

// SHARED names: inside a procedure, the module's variables and arrays of
// those names (made when the module has none yet).
void Emitter::emit_shared(Function& f, const Stmt& s) {
  comment(f, s.header);
  for (const DimItem& d : s.dims) {
    // A name written with AS looks up the suffix of its type, so x AS INTEGER and x% find the same
    // module variable.
    char suffix = d.has_as ? suffix_of(d.as_type) : d.suffix;
    BasicType type = d.has_as ? d.as_type : d.suffix ? *type_of_suffix(d.suffix) : d.default_type;
    std::string message;
    Symbol* target = d.array ? module_scope_.find_array(d.name, suffix, d.default_type, message)
                             : module_scope_.resolve(d.name, suffix, d.default_type, message);
    // Only arrays are made when the module has none and the lookup gave no message.
    if (target == nullptr && d.array && message.empty()) target = module_scope_.declare_array(d.name, type, false, message);
    if (target == nullptr) {
      error(d.pos, message);
      continue;
    }
    // Binds the procedure's name to the module's symbol, and reports when the procedure already
    // uses the name differently.
    if (!f.scope->share(d.name, target, d.has_as, message)) error(d.pos, message);
  }
}

// COMMON [SHARED] [/block/]: module variables and arrays (made when there
// are none yet). Those of the blank block go, in this order, to the program
// that CHAIN starts, and come from the one that started this one.
void Emitter::emit_common(Function& f, const Stmt& s) {
  comment(f, s.header);
  for (const DimItem& d : s.dims) {
    BasicType type = d.has_as ? d.as_type : d.suffix ? *type_of_suffix(d.suffix) : d.default_type;
    std::string message;
    Symbol* symbol = nullptr;
    if (d.array) {
      symbol = module_scope_.find_array(d.name, d.has_as ? suffix_of(type) : d.suffix, d.default_type, message);
      if (symbol == nullptr && message.empty()) symbol = module_scope_.declare_array(d.name, type, d.has_as, message);
    } else if (d.has_as) {
      symbol = module_scope_.declare(d.name, type, true, message);
    } else {
      symbol = module_scope_.resolve(d.name, d.suffix, d.default_type, message);
    }
    // A name already in COMMON, of another type, of a record type, or a fixed-length string is
    // refused as a duplicate definition.
    if (symbol != nullptr && (symbol->common || symbol->type != type || symbol->record != nullptr ||
                              symbol->fixed_length > 0)) {
      message = "Duplicate definition";
      symbol = nullptr;
    }
    if (symbol == nullptr) {
      error(d.pos, message);
      continue;
    }
    symbol->common = true;
    symbol->shared = symbol->shared || s.flag;
    // Only the blank block, whose name is empty, is kept in common_, in the order its names are
    // written.
    if (s.name.empty()) common_.push_back(symbol);
  }
}

void Emitter::emit_const(Function& f, const Stmt& s) {
  comment(f, s.header);
  for (size_t i = 0; i < s.dims.size(); ++i) {
    const DimItem& d = s.dims[i];
    // The value must fold to a constant, otherwise the name is not declared.
    std::optional<ConstantValue> value = fold(f, *s.exprs[i]);
    if (!value) {
      error(s.exprs[i]->pos, "Invalid constant");
      continue;
    }
    // A suffix fixes the type. Without one, the constant takes the type of its folded value. A
    // string suffix on a number, or the reverse, is a mismatch.
    BasicType type = d.suffix ? *type_of_suffix(d.suffix) : value->type;
    if ((type == BasicType::String) != (value->type == BasicType::String)) {
      error(s.exprs[i]->pos, "Type mismatch");
      continue;
    }
    std::string message;
    Symbol* symbol = f.scope->declare(d.name, type, true, message);
    if (symbol == nullptr) {
      error(d.pos, message);
      continue;
    }
    value->type = type;
    // INTEGER and LONG constants are rounded by nearbyint, which in the default rounding mode
    // rounds halves to even: 2.5 becomes 2 and 3.5 becomes 4.
    if (is_integer(type)) value->number = std::nearbyint(value->number);
    long double low = type == BasicType::Integer ? -32768.0L : -2147483648.0L;
    long double high = type == BasicType::Integer ? 32767.0L : 2147483647.0L;
    // Checked after rounding, so CONST a% = 32767.4 passes while CONST a% = 40000 is an overflow.
    if (is_integer(type) && (value->number < low || value->number > high)) {
      error(s.exprs[i]->pos, "Overflow");
      continue;
    }
    // The value is attached only after every check passes. A failing constant stays declared,
    // without a value.
    symbol->constant = value;
  }
}

}  // namespace translator
