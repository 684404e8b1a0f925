/*
 * Turns the parsed Program into one C++ source for the basicrt runtime. emit() first checks record
 * types and DECLAREs, gathers label lines and the labels named by ON ERROR, ON TIMER, ON KEY and
 * RESUME, and then emits module_code and each procedure through emit_function. emit_function
 * checks its own labels, writes the statements, and wraps them in declarations, an entry switch,
 * the GOSUB return switch and cleanup. Errors go into the shared Diagnostics, and any error makes
 * emit() return an empty string. A successful result declares the Variables arena struct,
 * variables_init, the procedures, module_code(entry), program() and the main function.
 */
#include "emitter.h"

#include <cstdlib>
#include "module_locals.h"
#include "statement_forms.h"

namespace translator {

// Module variables are reached through the arena pointer, so their C++ names start with the prefix
// v->.
Emitter::Emitter(const Program& program, const SourceFile& source, Diagnostics& diagnostics)
    : program_(program), source_(source), diagnostics_(diagnostics), module_scope_(nullptr, "v->") {}

void Emitter::error(SourcePos pos, const std::string& message) { diagnostics_.error(pos, message); }

// A numeric label becomes line_ followed by its decimal value, so 010 and 10 both give line_10 and
// count as one label. Other labels are mangled after label_.
std::string Emitter::label_name(const std::string& label) const {
  if (!label.empty() && label[0] >= '0' && label[0] <= '9') {
    return "line_" + std::to_string(std::strtoul(label.c_str(), nullptr, 10));
  }
  return "label_" + mangle(label);
}

// Each call numbers a fresh temporary within the function: base t gives t_1, then t_2. String
// temporaries are also listed in hidden_strings so that a procedure's end can free them.
std::string Emitter::hidden(Function& f, const std::string& base, BasicType type) {
  std::string name = base + "_" + std::to_string(++f.hidden);
  if (type == BasicType::String) {
    f.hidden_declarations.push_back("BasicString* " + name + " = " + form(Form::StringNew) + ";");
    f.hidden_strings.push_back(name);
  } else {
    f.hidden_declarations.push_back(std::string(cpp_type(type)) + " " + name + " = 0;");
  }
  return name;
}

// Each indent level adds two spaces.
void Emitter::line(Function& f, const std::string& text) {
  f.text.append(static_cast<size_t>(f.indent) * 2, ' ');
  f.text += text;
  f.text += '\n';
}

namespace {
// A statement as a C++ comment, its source line first (with its file's name
// when an included file holds it): bytes that are not plain ASCII show as
// '?', and a final backslash cannot join the next line to the comment.
std::string comment_text(const Header& header, const SourceFile& source) {
  std::string place = std::to_string(source.physical_line(header.pos.line));
  if (!source.in_main_file(header.pos.line)) place = source.path_of(header.pos.line) + ":" + place;
  std::string text = "// " + place + ": ";
  for (char c : header.source) {
    unsigned char b = static_cast<unsigned char>(c);
    text += (b < 32 && b != '\t') || b >= 127 ? '?' : c;
  }
  if (text.back() == '\\') text += '.';
  return text;
}
}  // namespace

void Emitter::comment(Function& f, const Header& header) { line(f, comment_text(header, source_)); }

std::string Emitter::check_line(SourcePos pos) const { return std::to_string(source_.physical_line(pos.line)); }

// Labels: each defined once in its procedure, and every GOTO, GOSUB and ON
// names one that is defined there.
void Emitter::collect_labels(const Block& block, Function& f) {
  // Labels are gathered through nested blocks and CASE bodies, so a GOTO can reach a label inside
  // an IF block of the same function.
  for (const StmtPtr& s : block) {
    if (s->kind == StmtKind::Label) {
      std::string key = label_name(s->name);
      if (!f.labels_defined.insert(key).second) error(s->header.pos, "Duplicate label");
    }
    for (const Block& b : s->blocks) collect_labels(b, f);
    for (const CaseClause& c : s->cases) collect_labels(c.body, f);
  }
}

void Emitter::collect_label_lines(const Block& block, bool module) {
  for (const StmtPtr& s : block) {
    if (s->kind == StmtKind::Label) {
      // Maps each label's C++ name to its logical source line. Only the module's labels go into
      // module_labels_, the set that handler and RESUME targets are checked against.
      label_lines_.emplace(label_name(s->name), s->header.pos.line);
      if (module) module_labels_.insert(label_name(s->name));
    }
    for (const Block& b : s->blocks) collect_label_lines(b, module);
    for (const CaseClause& c : s->cases) collect_label_lines(c.body, module);
  }
}

void Emitter::collect_entries(const Block& block) {
  for (const StmtPtr& s : block) {
    // ON ERROR GOTO 0 turns trapping off and names no handler, so it gets no entry. Entries and
    // RESUME targets are numbered from 1 by the count already held.
    bool entry = (s->kind == StmtKind::OnError && s->name != "0") || s->kind == StmtKind::OnTimer ||
                 s->kind == StmtKind::OnKey;
    if (entry) entries_.emplace(label_name(s->name), static_cast<int>(entries_.size()) + 1);
    if (s->kind == StmtKind::Resume && s->variant == static_cast<int>(ResumeForm::Label)) {
      resume_targets_.emplace(label_name(s->name), static_cast<int>(resume_targets_.size()) + 1);
    }
    for (const Block& b : s->blocks) collect_entries(b);
    for (const CaseClause& c : s->cases) collect_entries(c.body);
  }
}

// The module's label that ON ERROR, ON TIMER, ON KEY or RESUME names.
std::string Emitter::module_label(const Stmt& s) const {
  std::string key = label_name(s.name);
  // Handlers and RESUME targets run in module_code, so a label defined only inside a procedure is
  // reported as not defined.
  if (module_labels_.count(key) == 0) throw EmitFailure{s.target_pos[0], "Label not defined"};
  return key;
}

std::string Emitter::data_table() const {
  std::string items;
  for (const DataEntry& d : program_.data) {
    // Each DATA item carries its source line, its bytes as a C string, an explicit length, and a 1
    // or 0 for whether it was quoted.
    items += (items.empty() ? "" : ", ") + form(Form::DataItem, {std::to_string(d.line), c_string_bytes(d.text),
                                                                  std::to_string(d.text.size()), d.quoted ? "1" : "0"});
  }
  return form(Form::DataTable, {items}) + " " + form(Form::DataTableSet, {std::to_string(program_.data.size())});
}

void Emitter::check_labels(const Block& block, Function& f) {
  for (const StmtPtr& s : block) {
    // ON ... GOTO and GOSUB lists arrive in targets, and GOTO and GOSUB add their single name.
    // target_pos[i] gives the place of the i-th target. Only labels defined in this same function
    // are found.
    std::vector<std::string> targets = s->targets;
    if (s->kind == StmtKind::Goto || s->kind == StmtKind::Gosub) targets.push_back(s->name);
    for (size_t i = 0; i < targets.size(); ++i) {
      std::string key = label_name(targets[i]);
      if (f.labels_defined.count(key) == 0) {
        error(s->target_pos[i], "Label not defined");
      } else {
        // labels_used limits the entry and RESUME switches below to labels that this function
        // defines.
        f.labels_used.insert(key);
      }
    }
    for (const Block& b : s->blocks) check_labels(b, f);
    for (const CaseClause& c : s->cases) check_labels(c.body, f);
  }
}

void Emitter::check_declarations() {
  for (const Procedure& p : program_.procedures) {
    // The first procedure with a given name is kept; a later one with the same name is reported.
    if (!procedures_.emplace(p.name, &p).second) error(p.header.pos, "Duplicate definition");
  }
  for (const Declaration& d : program_.declarations) {
    auto it = procedures_.find(d.name);
    if (it == procedures_.end()) {
      error(d.header.pos, d.is_function ? "Function not defined" : "Subprogram not defined");
      continue;
    }
    const Procedure& p = *it->second;
    // A DECLARE matches when the kind, the parameter count and each parameter's type and
    // array-ness agree, and, for a FUNCTION, also the result type.
    bool same = p.is_function == d.is_function && p.params.size() == d.params.size() &&
                (!p.is_function || p.type == d.type);
    for (size_t i = 0; same && i < p.params.size(); ++i) {
      same = p.params[i].type == d.params[i].type && p.params[i].array == d.params[i].array;
    }
    if (!same) error(d.header.pos, "Parameter type mismatch");
  }
}

std::string Emitter::procedure_signature(const Procedure& p) const {
  // DEF FN functions get def_, FUNCTIONs fn_ and SUBs sub_ before the mangled name, so the three
  // kinds cannot collide.
  std::string out = p.is_function ? std::string(cpp_type(p.type)) + (p.is_def ? " def_" : " fn_") : std::string("void sub_");
  out += mangle(p.name) + "(";
  for (size_t i = 0; i < p.params.size(); ++i) {
    const Param& param = p.params[i];
    if (i > 0) out += ", ";
    if (param.array) {
      // An array parameter drops the three-character v-> prefix that module_scope_ gives and adds
      // _array, and it is passed by pointer to its ArrayRecord.
      out += form(Form::ArrayRecord) + "* " + module_scope_.cpp_name(param.name, param.type).substr(3) + "_array";
      continue;
    }
    std::string name = mangle(param.name) + "_" + (param.type == BasicType::String ? "given" : "ref");
    // DEF FN takes its numbers by value; a SUB or FUNCTION by reference.
    out += param.type == BasicType::String ? "BasicString* " + name
                                           : std::string(cpp_type(param.type)) + (p.is_def ? " " : "& ") + name;
  }
  return out + ")";
}

std::string Emitter::emit_function(const Block& body, const Procedure* procedure, Scope& scope) {
  Function f;
  f.procedure = procedure;
  f.scope = &scope;
  collect_labels(body, f);
  check_labels(body, f);
  // Only module_code can be entered at a handler, an event routine or a RESUME label, so those
  // labels count as used there even when no GOTO names them.
  if (procedure == nullptr) {
    for (const auto& entry : entries_) {
      if (f.labels_defined.count(entry.first) != 0) f.labels_used.insert(entry.first);
    }
    for (const auto& target : resume_targets_) {
      if (f.labels_defined.count(target.first) != 0) f.labels_used.insert(target.first);
    }
  }
  std::vector<std::string> prologue;
  std::vector<std::string> epilogue;
  if (procedure != nullptr) {
    for (const Param& param : procedure->params) {
      std::string message;
      if (param.array) {
        // Parameters are declared in the procedure's scope first, so names in the body resolve to
        // them. The parameter flag then keeps them out of the local declarations below.
        Symbol* a = scope.declare_array(param.name, param.type, param.has_as, message);
        if (a == nullptr) {
          error(param.pos, message);
        } else {
          a->parameter = true;
        }
        continue;
      }
      Symbol* s = scope.declare(param.name, param.type, param.has_as, message);
      if (s == nullptr) {
        error(param.pos, message);
        continue;
      }
      s->parameter = true;
      std::string given = mangle(param.name) + "_" + (param.type == BasicType::String ? "given" : "ref");
      if (param.type == BasicType::String) {
        // A string parameter is worked on through a local made by StringParameter from the given
        // pointer. StringParameterEnd, run in the epilogue, receives both the local and the given
        // string.
        prologue.push_back("BasicString* " + s->cpp + " = " + form(Form::StringParameter, {given}) + ";");
        epilogue.push_back(form(Form::StringParameterEnd, {s->cpp, given}));
      } else {
        // A numeric parameter is a reference bound under the scope's C++ name. [[maybe_unused]]
        // keeps an unread parameter from warning.
        prologue.push_back("[[maybe_unused]] " + std::string(cpp_type(param.type)) + "& " + s->cpp + " = " + given + ";");
      }
    }
  }
  try {
    // The body is emitted before anything is written at the top, because emitting it adds the
    // hidden temporaries, start statements, GOSUB count and flags that the declarations above it
    // need.
    emit_block(f, body);
  } catch (const EmitFailure& failure) {
    error(failure.pos, failure.message);
  }
  std::string out;
  auto put = [&](const std::string& text) { out += "  " + text + "\n"; };
  put(form(Form::StatementMark));
  for (const std::string& p : prologue) put(p);
  if (procedure != nullptr && procedure->is_function) {
    put(std::string(cpp_type(procedure->type)) + " result = " +
        (procedure->type == BasicType::String ? form(Form::StringNew) : "0") + ";");
  }
  if (procedure != nullptr) {
    for (Symbol* s : scope.variables()) {
      if (s->parameter || s->in_arena) continue;
      // In a STATIC procedure every non-array local moves into the arena, so its value is kept
      // between calls.
      if (procedure->all_static) {
        if (s->array) {
          error(procedure->header.pos, "Advanced feature unavailable: arrays in a STATIC procedure");
          continue;
        }
        keep_in_arena(*s, s->cpp.substr(3));
        continue;
      }
      // Arrays and plain strings are freed in the epilogue; numbers start at zero, and records and
      // fixed-length strings start value-initialized.
      if (s->array) {
        put(form(Form::ArrayRecord) + " " + s->cpp + "{};");
        epilogue.push_back(form(Form::ArrayFree, {s->array_pointer()}));
      } else if (s->record != nullptr || s->fixed_length > 0) {
        put(storage_declaration(*s, s->cpp) + "{};");
      } else if (s->type == BasicType::String) {
        put("BasicString* " + s->cpp + " = " + form(Form::StringNew) + ";");
        epilogue.push_back(form(Form::StringFree, {s->cpp}));
      } else {
        put(std::string(cpp_type(s->type)) + " " + s->cpp + " = 0;");
      }
    }
  }
  if (procedure == nullptr) {
    bool first = true;
    // Only when allow_locals was granted do module variables carry the local flag; they become
    // zeroed locals of module_code.
    for (const Symbol* s : scope.variables()) {
      if (!s->local) continue;
      if (first) put("// The module's variables that no other function reaches.");
      first = false;
      put("[[maybe_unused]] " + std::string(cpp_type(s->type)) + " " + s->cpp + " = 0;  // " + s->name + suffix_of(s->type));
    }
  }
  for (const std::string& h : f.hidden_declarations) put(h);
  if (f.has_return) put("int32_t return_point = 0;");
  if (f.on_index) put("int32_t on_index = 0;");
  if (procedure == nullptr) {
    // Entered at 0: the static arrays are sized and, when RESUME names a
    // line, the resume targets armed. Entered for a handler or a routine:
    // on at its label.
    put("if (entry == 0) {");
    for (const std::string& start : f.start_statements) put("  " + start);
    if (!resume_targets_.empty()) {
      put("  " + form(Form::ResumeTargets));
      put("    case 0: break;");
      for (const auto& target : resume_targets_) {
        if (f.labels_used.count(target.first) == 0) continue;
        put("    case " + std::to_string(target.second) + ": goto " + target.first + ";");
      }
      put("    default: break;");
      put("  }");
    }
    put("}");
    put("switch (entry) {");
    for (const auto& entry : entries_) {
      if (f.labels_used.count(entry.first) == 0) continue;
      put("  case " + std::to_string(entry.second) + ": goto " + entry.first + ";");
    }
    put("  default: break;");
    put("}");
  } else {
    for (const std::string& start : f.start_statements) put(start);
  }
  // RETURN goes back to the point after any GOSUB of this function.
  std::string returns = "switch (return_point) {";
  // In module_code, a return_point equal to ReturnToEvent makes RETURN leave the function.
  if (procedure == nullptr) returns += " case " + form(Form::ReturnToEvent) + ": return;";
  // GOSUB number i resumes at return_point_i, so two GOSUBs give cases 1 and 2.
  for (int i = 1; i <= f.gosubs; ++i) returns += " case " + std::to_string(i) + ": goto return_point_" + std::to_string(i) + ";";
  returns += " default: break; }";
  std::string text = f.text;
  // Each RETURN was written as the @RETURN@ marker because the GOSUB count was not final then. The
  // 8 is the marker's length.
  for (size_t at = text.find("@RETURN@"); at != std::string::npos; at = text.find("@RETURN@", at)) {
    text.replace(at, 8, returns);
  }
  out += text;
  if (procedure != nullptr) {
    out += "[[maybe_unused]] procedure_end:\n";
    for (const std::string& h : f.hidden_strings) put(form(Form::StringFree, {h}));
    for (const std::string& e : epilogue) put(e);
    if (procedure->is_function) {
      put(procedure->type == BasicType::String ? "return " + form(Form::StringResult, {"result"}) + ";"
                                                : std::string("return result;"));
    } else {
      // A SUB ends with an empty statement, because a label just before the closing brace needs a
      // statement to follow it.
      put(";");
    }
  }
  return out;
}

// A STATIC local: a field of the arena, named for its procedure, that
// keeps its value from one call to the next.
void Emitter::keep_in_arena(Symbol& s, const std::string& field) {
  // The symbol's C++ name is switched to the arena field, so later uses in the body reach the kept
  // value. A plain string field is marked for a fresh string in variables_init.
  s.in_arena = true;
  s.cpp = "v->" + field;
  arena_fields_.push_back({storage_declaration(s, field) + ";", s.cpp,
                           s.type == BasicType::String && s.fixed_length == 0 && s.record == nullptr});
}

// The blank COMMON block as the runtime's list of typed addresses.
std::string Emitter::common_list() const {
  std::string out = "  static const CommonVariable common_list[] = {\n";
  for (const Symbol* s : common_) {
    const char* type = s->type == BasicType::Integer ? "INTEGER"
                       : s->type == BasicType::Long  ? "LONG"
                       : s->type == BasicType::Single ? "SINGLE"
                       : s->type == BasicType::Double ? "DOUBLE"
                                                      : "STRING";
    // Arrays and numbers are passed by address; a plain string passes its BasicString* value.
    std::string address = s->array || s->type != BasicType::String ? "&" + s->cpp : s->cpp;
    out += "      {" + form(s->array ? Form::CommonArray : Form::CommonType, {type}) + ", " + address + "},  // " +
           s->name + suffix_of(s->type) + (s->array ? "()" : "") + "\n";
  }
  out += "  };\n  " + form(Form::CommonDeclare, {"common_list", std::to_string(common_.size())}) + "\n";
  return out;
}

std::string Emitter::emit() {
  check_records();
  check_declarations();
  collect_label_lines(program_.main, true);
  for (const Procedure& p : program_.procedures) collect_label_lines(p.body, false);
  collect_entries(program_.main);
  for (const Procedure& p : program_.procedures) collect_entries(p.body);
  // Entered once, the module's code can keep the variables that nothing
  // else reaches in its own locals, where the compiler holds them in
  // registers; a handler or event routine enters it again (with locals of
  // its own), and RESUME to a label longjmps into it.
  if (entries_.empty() && resume_targets_.empty()) module_scope_.allow_locals(names_reached_outside_module_code(program_));
  std::string main_body = emit_function(program_.main, nullptr, module_scope_);
  std::vector<std::string> procedure_bodies;
  for (const Procedure& p : program_.procedures) {
    // A STATIC procedure's variables are named as its arena fields will be.
    std::string prefix = p.all_static ? "v->" + static_field_prefix(p) : "";
    Scope scope(&module_scope_, prefix, p.is_def ? &module_scope_ : nullptr);
    procedure_bodies.push_back(emit_function(p.body, &p, scope));
  }
  // Any error, from parsing or from emitting, gives an empty string rather than partial output.
  if (diagnostics_.any()) return {};

  std::string out;
  out += "// " + source_.path() + ", translated statement by statement by basicrt-translate.\n";
  out += "// Each BASIC statement stands in a comment (its source line first) above its C++.\n";
  out += "#include <basicrt.h>\n\n#include <cmath>\n#include <cstdint>\n#include <cstring>\n#include <limits>\n\nusing namespace basicrt;\n\nnamespace {\n\n";
  out += program_helpers();
  out += "\n" + record_structs();
  out += "\n// The program's variables, in the runtime's static arena (the simple ones\n// that only the module's code uses are its locals).\nstruct Variables {\n";
  std::vector<Symbol*> variables = module_scope_.variables();
  for (const Symbol* s : variables) {
    // Variables kept as module_code locals get no arena field.
    if (s->local) continue;
    std::string kind = s->record != nullptr ? " AS " + s->record->name : std::string(1, suffix_of(s->type));
    out += "  " + storage_declaration(*s, s->cpp.substr(3)) + ";  // " + s->name + kind + (s->array ? "()" : "") + "\n";
  }
  for (const ArenaField& field : arena_fields_) out += "  " + field.declaration + "  // STATIC\n";
  // variables_init runs its work once, because later calls return at the v check. It allocates the
  // arena and zeroes it.
  out += "};\nVariables* v = nullptr;\n\nvoid variables_init() {\n  if (v != nullptr) return;\n";
  out += "  v = static_cast<Variables*>(" + form(Form::ArenaAllocate, {"sizeof(Variables)"}) + ");\n";
  out += "  std::memset(static_cast<void*>(v), 0, sizeof *v);\n";
  for (const Symbol* s : variables) {
    // Zeroed memory holds null pointers, so each plain string variable gets a fresh string.
    // Arrays, fixed-length strings and record storage stay as zeroed bytes.
    if (s->type == BasicType::String && !s->array && s->fixed_length == 0 && s->record == nullptr) out += "  " + s->cpp + " = " + form(Form::StringNew) + ";\n";
  }
  for (const ArenaField& field : arena_fields_) {
    if (field.string) out += "  " + field.cpp + " = " + form(Form::StringNew) + ";\n";
  }
  out += "}\n\n";
  // Every procedure is declared before any body, so procedures can call one another whatever their
  // order in the source.
  for (const Procedure& p : program_.procedures) out += "[[maybe_unused]] " + procedure_signature(p) + ";\n";
  out += "void module_code(int32_t entry);\n";
  for (const auto& entry : entries_) {
    out += "[[maybe_unused]] " + form(Form::ModuleEntry, {entry_function(entry.first), std::to_string(entry.second)}) +
           "\n";
  }
  out += "\n";
  for (size_t i = 0; i < program_.procedures.size(); ++i) {
    const Procedure& p = program_.procedures[i];
    out += comment_text(p.header, source_) + "\n";
    out += procedure_signature(p) + " {\n" + procedure_bodies[i] + "}\n\n";
  }
  out += "void module_code(int32_t entry) {\n" + main_body + "}\n\n";
  out += "void program() {\n";
  // The COMMON variables exist before the prologue, which takes over the
  // values that CHAIN handed to this program.
  if (common_.empty()) {
    out += "  " + form(Form::Prologue) + "\n  variables_init();\n";
  } else {
    out += "  variables_init();\n" + common_list() + "  " + form(Form::Prologue) + "\n";
  }
  if (!program_.data.empty()) out += "  " + data_table() + "\n";
  // module_code is entered with 0, the entry that runs its start statements and then the module's
  // code from the top.
  out += "  " + form(Form::ModuleCode, {"0"}) + ";\n}\n\n}  // namespace\n\n";
  out += form(Form::MainFunction) + "\n";
  return out;
}

}  // namespace translator
