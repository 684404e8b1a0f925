// One translation: a source file's bytes in, C++ or the errors out.
#pragma once
#include <string>

namespace translator {

struct Translation {
  bool ok = false;
  std::string cpp;          // the C++ when ok
  std::string diagnostics;  // every error, formatted, when not ok
};

// Largest source file accepted.
constexpr size_t SOURCE_SIZE_LIMIT = 64u << 20;

Translation translate(const std::string& path, std::string bytes);

}  // namespace translator
