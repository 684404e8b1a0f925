#include "translation.h"

#include "diagnostics.h"
#include "emitter.h"
#include "include_file.h"
#include "parser.h"
#include "source_file.h"

namespace translator {

Translation translate(const std::string& path, std::string bytes) {
  Translation result;
  if (bytes.size() > SOURCE_SIZE_LIMIT) {
    result.diagnostics = path + ":1:1: Program too large\n";
    return result;
  }
  SourceFile source(path, std::move(bytes), canonical_path(path));
  Diagnostics diagnostics;
  Parser parser(source, diagnostics);
  Program program = parser.parse();
  // The emitter also runs after errors in some statements, so that one run
  // reports the errors of names and types as well.
  if (!parser.stopped() && !diagnostics.full()) {
    Emitter emitter(program, source, diagnostics);
    result.cpp = emitter.emit();
  }
  result.ok = !diagnostics.any();
  if (!result.ok) {
    result.cpp.clear();
    result.diagnostics = diagnostics.format(source);
  }
  return result;
}

}  // namespace translator
