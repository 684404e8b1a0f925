#include "module_locals.h"

namespace translator {

namespace {

void add_names(const Expr* e, std::set<std::string>& names) {
  if (e == nullptr) return;
  if (e->kind == ExprKind::Name) names.insert(e->text);
  for (const ExprPtr& a : e->args) add_names(a.get(), names);
}

// Every name a block uses: in expressions, and declared by DIM, STATIC
// and the like.
void add_all_names(const Block& block, std::set<std::string>& names) {
  for (const StmtPtr& s : block) {
    for (const ExprPtr& e : s->exprs) add_names(e.get(), names);
    for (const ExprPtr& e : s->conditions) add_names(e.get(), names);
    for (const PrintItem& item : s->items) add_names(item.value.get(), names);
    add_names(s->file_number.get(), names);
    add_names(s->using_picture.get(), names);
    for (const DimItem& d : s->dims) {
      names.insert(d.name);
      for (const ExprPtr& e : d.lower) add_names(e.get(), names);
      for (const ExprPtr& e : d.upper) add_names(e.get(), names);
    }
    for (const CaseClause& c : s->cases) {
      for (const CaseTest& t : c.tests) {
        add_names(t.first.get(), names);
        add_names(t.last.get(), names);
      }
      add_all_names(c.body, names);
    }
    for (const Block& b : s->blocks) add_all_names(b, names);
  }
}

// The names of SHARED statements, of DIM / REDIM SHARED and of COMMON (the
// runtime fills a COMMON list before the first statement and reads it at
// CHAIN).
void add_shared_names(const Block& block, std::set<std::string>& names) {
  for (const StmtPtr& s : block) {
    bool shared = s->kind == StmtKind::Shared || s->kind == StmtKind::Common ||
                  ((s->kind == StmtKind::Dim || s->kind == StmtKind::Redim) && s->flag);
    if (shared) {
      for (const DimItem& d : s->dims) names.insert(d.name);
    }
    for (const CaseClause& c : s->cases) add_shared_names(c.body, names);
    for (const Block& b : s->blocks) add_shared_names(b, names);
  }
}

}  // namespace

std::set<std::string> names_reached_outside_module_code(const Program& program) {
  std::set<std::string> names;
  add_shared_names(program.main, names);
  for (const Procedure& p : program.procedures) {
    if (p.is_def) {
      add_all_names(p.body, names);
    } else {
      add_shared_names(p.body, names);
    }
  }
  return names;
}

}  // namespace translator
