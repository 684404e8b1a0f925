/*
 * Copies screen text to a log named by an environment variable. print_log_open sets the file-scope
 * log_file once; an unset or empty variable leaves it null, so print_log_write returns at once and
 * print_log_active is false. Each write decodes code-page bytes or little-endian 32-bit characters
 * into UTF-8, turns CR and LF into new lines, and drops other codes below 32. The file is flushed
 * after every call.
 */
#include "runtime/screen/print_log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/text/code_page.h"

namespace basicrt::internal {

namespace {
FILE* log_file = nullptr;
}

bool print_log_open() {
  const char* path = std::getenv("BASICRT_PRINT_LOG");
  if (path == nullptr || *path == '\0') return true;
  if (std::strcmp(path, "-") == 0) {
    log_file = stdout;
    return true;
  }
  log_file = std::fopen(path, "a");
  if (log_file == nullptr) {
    std::fprintf(stderr, "Cannot open the print log %s: %s\n", path, std::strerror(errno));
    return false;
  }
  return true;
}

bool print_log_active() { return log_file != nullptr; }

void print_log_write(const uint8_t* data, int32_t length, bool unicode, bool new_line) {
  if (log_file == nullptr) return;
  std::string text;
  int32_t step = unicode ? 4 : 1;
  // A trailing partial 32-bit character, when length is not a multiple of 4, is skipped.
  for (int32_t i = 0; i + step <= length; i += step) {
    uint32_t c = unicode ? (data[i] | (data[i + 1] << 8) | (data[i + 2] << 16) |
                            (static_cast<uint32_t>(data[i + 3]) << 24))
                         : data[i];
    if (c == 10 || c == 13) {
      text += '\n';
    } else if (c >= 32) {
      if (unicode)
        append_utf8(&text, c);
      else
        append_utf8(&text, code_page_character(static_cast<uint8_t>(c)));
    }
  }
  if (new_line) text += '\n';
  std::fwrite(text.data(), 1, text.size(), log_file);
  std::fflush(log_file);
}

}  // namespace basicrt::internal
