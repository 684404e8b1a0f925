// How the parser leaves a statement it cannot read: a failure carries the
// place and the message; a fatal one ends the whole parse.
#pragma once
#include <string>
#include "source_file.h"

namespace translator {

struct ParseFailure {
  SourcePos pos;
  std::string message;
  bool fatal = false;
};

}  // namespace translator
