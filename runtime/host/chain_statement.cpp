// CHAIN and the start-up check that takes a chain state over.
#include "runtime/host/chain_statement.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/module_path.h"
#include "platform/plain_files.h"
#include "platform/process.h"
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"
#include "runtime/core/program_thread.h"
#include "runtime/files/write_out.h"
#include "runtime/host/chain_state.h"
#include "runtime/text/timer_seconds.h"

namespace basicrt::internal {

namespace {
constexpr auto RELAXED = std::memory_order_relaxed;
constexpr int32_t ERR_FILE_NOT_FOUND = 53;
constexpr int32_t ERR_ACCESS = 75;
constexpr int32_t ERR_PATH_NOT_FOUND = 76;
constexpr size_t TAG_LENGTH = sizeof(CHAIN_TAG) - 1;  // 20
constexpr size_t FILE_NAME_LENGTH = 12;               // chainNNN.tmp
constexpr size_t TAGGED_LENGTH = TAG_LENGTH + FILE_NAME_LENGTH;

std::string upper(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string folder_of(const std::string& path) {
  size_t cut = path.rfind('/');
  if (cut == std::string::npos) return std::string();
  return cut == 0 ? std::string("/") : path.substr(0, cut);
}

std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The first state-file number, from the timer's fraction of a second.
int32_t first_state_number() {
  double t = timer_seconds(0.001, true);
  auto n = static_cast<int32_t>(std::floor((t - std::floor(t)) * 999));
  return n < 100 ? 100 : n > 999 ? 999 : n;
}

// Creates the state file in folder under the first free name; gives its
// path. 0, or the system's error number when the file cannot be written
// (EEXIST when every name is taken).
int place_state_file(const std::string& folder, const std::string& bytes, std::string* name, std::string* path) {
  int32_t n = first_state_number();
  for (int32_t tries = 0; tries < 900; ++tries, n = n == 999 ? 100 : n + 1) {
    char file[32];  // room for any int, though n stays within 100..999
    std::snprintf(file, sizeof(file), "chain%03d.tmp", n);
    std::string candidate = joined(folder, file);
    int error = platform_create_file_exclusive(candidate, bytes.data(), bytes.size());
    if (error == EEXIST) continue;
    if (error != 0) return error;
    *name = file;
    *path = candidate;
    return 0;
  }
  return EEXIST;
}

// Places the state beside the executable and starts it; false when it did
// not start (the state file is then gone again). *write_error receives the
// system's error number when the state file could not be written.
bool start_next(const std::string& executable, const std::string& arguments, const std::string& bytes,
                int* write_error) {
  if (!platform_is_executable_file(executable)) return false;
  std::string real = platform_real_path(executable);
  if (real.empty()) return false;
  std::string name, path;
  int placed = place_state_file(folder_of(real), bytes, &name, &path);
  if (placed != 0) {
    *write_error = placed;
    return false;
  }
  std::string tagged = std::string(CHAIN_TAG) + name;
  std::vector<const char*> argv = {executable.c_str()};
  if (!arguments.empty()) argv.push_back(arguments.c_str());
  argv.push_back(tagged.c_str());
  argv.push_back(nullptr);
  // A key script goes on in the next program where this one left it.
  uint32_t played = key_script_played.load(RELAXED);
  if (played > 0) setenv(KEY_SCRIPT_PLAYED_SETTING, std::to_string(played).c_str(), 1);
  if (platform_spawn(executable.c_str(), argv.data(), false, false) >= 0) return true;
  platform_remove_file(path);
  return false;
}

void compile_source(const std::string& source) {
  const char* compiler = std::getenv("BASICRT_CHAIN_COMPILER");
  if (compiler == nullptr || compiler[0] == '\0') return;
  const char* argv[] = {compiler, "-c", source.c_str(), nullptr};
  int32_t pid = platform_spawn(compiler, argv, false, true);
  if (pid < 0) return;
  external_command_running.store(1, RELAXED);
  platform_wait(pid, [] { return stop_requested.load(RELAXED) != 0; });
  external_command_running.store(0, RELAXED);
}

void remove_tag_from_command_line() {
  int32_t length = command_line->length - static_cast<int32_t>(TAGGED_LENGTH);
  if (length > 0) --length;
  uint32_t mark = temp_count;
  string_assign(command_line, string_left(command_line, length));
  free_temporaries(mark, 0);
}
}  // namespace

ChainTarget chain_split_target(const std::string& target) {
  std::string native = platform_native_path(target.data(), target.size());
  std::string up = upper(native);
  ChainTarget parts;
  std::string path;
  size_t dot = up.find(".BAS");
  size_t exe = up.find(".EXE");
  if (dot != std::string::npos) {
    path = native.substr(0, dot);
    parts.arguments = native.substr(dot + 4);
    parts.source = native.substr(0, dot + 4);
  } else if (exe != std::string::npos) {
    path = native.substr(0, exe);
    parts.arguments = native.substr(exe + 4);
    parts.source = path + ".bas";
  } else {
    size_t space = native.find(' ');
    path = native.substr(0, space);
    if (space != std::string::npos) parts.arguments = native.substr(space + 1);
    parts.source = path + ".bas";
  }
  size_t first = parts.arguments.find_first_not_of(' ');
  parts.arguments = first == std::string::npos ? std::string() : parts.arguments.substr(first);
  size_t cut = path.rfind('/');
  if (cut != std::string::npos) {
    parts.folder = cut == 0 ? std::string("/") : path.substr(0, cut);
    path.erase(0, cut + 1);
    parts.source.erase(0, cut + 1);
  }
  parts.program = path;
  return parts;
}

bool chain_tag_file(const uint8_t* text, int32_t length, std::string* file_name) {
  if (text == nullptr || length < static_cast<int32_t>(TAGGED_LENGTH)) return false;
  const char* tail = reinterpret_cast<const char*>(text) + length - TAGGED_LENGTH;
  if (std::memcmp(tail, CHAIN_TAG, TAG_LENGTH) != 0) return false;
  const char* name = tail + TAG_LENGTH;
  if (std::memcmp(name, "chain", 5) != 0 || std::memcmp(name + 8, ".tmp", 4) != 0) return false;
  for (int i = 5; i < 8; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  file_name->assign(name, FILE_NAME_LENGTH);
  return true;
}

void chain_statement(BasicString* target) {
  if (error_pending()) return;
  std::string text;
  if (target != nullptr && target->length > 0)
    text.assign(reinterpret_cast<const char*>(target->data), static_cast<size_t>(target->length));
  if (target != nullptr) string_release_temporary(target);
  ChainTarget parts = chain_split_target(text);
  if (parts.program.empty()) {
    raise_error(ERR_FILE_NOT_FOUND);
    return;
  }
  // The next program reads what this one has written.
  if (!write_out_before_start()) return;
  std::string here = platform_current_directory();
  std::string folder = parts.folder.empty() ? here : parts.folder;
  if (!folder.empty() && folder[0] != '/') folder = joined(here, folder);
  std::string own = folder_of(platform_module_path());
  std::string bytes = chain_state_bytes(folder);

  int write_error = 0;
  bool started = start_next(joined(folder, parts.program), parts.arguments, bytes, &write_error);
  bool own_differs = platform_real_path(own) != platform_real_path(folder);
  if (!started && own_differs) started = start_next(joined(own, parts.program), parts.arguments, bytes, &write_error);
  if (!started && std::getenv("BASICRT_CHAIN_COMPILER") != nullptr) {
    compile_source(joined(folder, parts.source));
    started = start_next(joined(own, parts.program), parts.arguments, bytes, &write_error);
  }
  if (!started) {
    // The program was there but its state could not be handed over (a full
    // disk, a file-size limit): not the same as a program that is missing.
    raise_error(write_error != 0 ? ERR_ACCESS : ERR_FILE_NOT_FOUND);
    return;
  }
  // The next program runs: this one ends through the shutdown, without the closing prompt.
  end_requested.store(1, RELAXED);
  program_thread_finish();
}

void chain_receive() {
  std::string name;
  if (command_line == nullptr || !chain_tag_file(command_line->data, command_line->length, &name)) return;
  remove_tag_from_command_line();
  std::string bytes;
  int error = platform_read_file(name, CHAIN_STATE_LIMIT, &bytes);
  if (error != 0) {
    raise_error(error == ENOENT ? ERR_FILE_NOT_FOUND : error == EFBIG ? CHAIN_STATE_CORRUPT : ERR_ACCESS);
    return;
  }
  platform_remove_file(name);
  std::string folder;
  if (!chain_state_restore(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &folder)) return;
  if (!folder.empty() && !platform_change_directory(folder)) raise_error(ERR_PATH_NOT_FOUND);
}

}  // namespace basicrt::internal
