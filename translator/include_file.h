// $INCLUDE: 'file' reads another source file into the program's lines.
#pragma once
#include <string>
#include "source_file.h"

namespace translator {

// Reads the file `name` into `source` after line n, the last line read: a
// relative name is taken from the folder of line n's own file, and
// backslashes separate folders as slashes do. Gives the error's message, or
// "" when the lines are in place.
std::string include_file(SourceFile& source, int n, const std::string& name);

// A path's canonical form (the path itself when it has none).
std::string canonical_path(const std::string& path);

}  // namespace translator
