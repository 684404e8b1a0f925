/*
 * Locates an $INCLUDE file relative to the file of the including line. It refuses missing files,
 * include loops and files larger than the room left. It then hands the whole file's bytes to the
 * source so they follow line n.
 */
#include "include_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace translator {

namespace fs = std::filesystem;

std::string canonical_path(const std::string& path) {
  std::error_code error;
  // weakly_canonical tolerates a path whose tail does not exist; any error returns the path
  // unchanged.
  fs::path canonical = fs::weakly_canonical(fs::absolute(path, error), error);
  return error ? path : canonical.string();
}

std::string include_file(SourceFile& source, int n, const std::string& name) {
  std::string written = name;
  std::replace(written.begin(), written.end(), '\\', '/');
  fs::path path(written);
  if (path.is_relative()) path = fs::path(source.path_of(n)).parent_path() / path;
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return "File not found: " + name;
  std::string canonical = canonical_path(path.string());
  // Loops are checked on the canonical form, so two spellings of one file match.
  if (source.includes_itself(n, canonical)) return "$INCLUDE loop: " + name + " includes itself";
  std::ifstream in(path, std::ios::binary);
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (!in || size < 0) return "File not found: " + name;
  // The size is checked before any bytes are allocated.
  if (static_cast<uint64_t>(size) > source.room()) return "Program too large";
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  in.read(bytes.data(), size);
  if (!in) return "File not found: " + name;
  if (!source.include_next(path.lexically_normal().string(), canonical, std::move(bytes))) return "Program too large";
  return "";
}

}  // namespace translator
