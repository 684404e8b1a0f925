// Which of the module's simple variables may live as locals of the module's
// code instead of fields of the static arena: those that no other C++
// function reaches.
#pragma once
#include <set>
#include <string>
#include "syntax_tree.h"

namespace translator {

// The names (upper case, without suffix, for every type) of module variables
// that code outside the module's function reaches: the names of SHARED
// statements, of DIM SHARED and REDIM SHARED, and every name a DEF FN uses.
// The module's other simple numeric variables can be locals of its code as
// long as that code is entered only once: no ON ERROR handler or event
// routine re-enters it, and no RESUME to a label jumps into it.
std::set<std::string> names_reached_outside_module_code(const Program& program);

}  // namespace translator
