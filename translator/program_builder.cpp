/*
 * Finds the runtime's headers and library and runs the C++ compiler on a translated program as a
 * child process, with no shell. find_runtime fills a RuntimeLocation from the environment or from
 * the install prefix; compile_program orders the compiler, its options, include flags, source,
 * output and link flags, and hands them to run_command, which waits for the child and reports an
 * exit status.
 */
#include "program_builder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <cerrno>
#include <sstream>

extern char** environ;

namespace translator {

namespace {

// Empty pieces are dropped, so doubled or trailing separators add nothing: "a::b:" gives {"a",
// "b"}.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::string piece;
  std::istringstream in(text);
  while (std::getline(in, piece, separator)) {
    if (!piece.empty()) out.push_back(piece);
  }
  return out;
}

// The runtime's dependencies and the input-method exports, as the build of
// the runtime gives them to every program.
std::vector<std::string> dependency_link_flags() { return split(TRANSLATED_LINK_FLAGS, ' '); }

}  // namespace

int run_command(const std::vector<std::string>& arguments, const std::string& output_file) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!output_file.empty()) {
    // These run in the child before exec: standard output goes to the truncated file, then
    // standard error is made a copy of it, so the compiler's messages land there too; with no
    // file, both are inherited.
    posix_spawn_file_actions_addopen(&actions, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = 0;
  int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns an error number instead of setting errno; any failure to start becomes
  // 127.
  if (started != 0) return 127;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 127;
  }
  // A child killed by SIGKILL (9), for example, gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

bool find_runtime(const std::string& executable_path, RuntimeLocation& location, std::string& problem) {
  const char* includes = std::getenv("BASICRT_INCLUDE_DIRS");
  const char* library = std::getenv("BASICRT_LIBRARY");
  if (includes != nullptr && library != nullptr && *includes != 0 && *library != 0) {
    for (const std::string& dir : split(includes, ':')) location.compile_flags.push_back("-I" + dir);
    location.link_flags.push_back(library);
  } else {
    namespace fs = std::filesystem;
    std::error_code ec;
    // canonical follows symlinks to the real executable; if it fails, the path is used as given.
    // For /opt/x/bin/tool the prefix is /opt/x.
    fs::path exe = fs::canonical(executable_path, ec);
    if (ec) exe = fs::path(executable_path);
    fs::path prefix = exe.parent_path().parent_path();
    fs::path include = prefix / "include";
    fs::path lib;
    // Every directory is checked and a later hit replaces an earlier one, so lib/x86_64-linux-gnu
    // wins over lib64, and lib64 over lib.
    for (const char* dir : {"lib", "lib64", "lib/x86_64-linux-gnu"}) {
      if (fs::exists(prefix / dir / "libbasicrt.a", ec)) lib = prefix / dir / "libbasicrt.a";
    }
    if (lib.empty() || !fs::exists(include / "basicrt.h", ec)) {
      problem = "the runtime library is not installed beside " + exe.string() +
                " (set BASICRT_INCLUDE_DIRS and BASICRT_LIBRARY to use another)";
      return false;
    }
    location.compile_flags = {"-I" + include.string(), "-I" + (include / "basicrt").string()};
    location.link_flags.push_back(lib.string());
  }
  location.compile_flags.push_back("-I/usr/include/SDL");
  location.compile_flags.push_back("-D_GNU_SOURCE=1");
  location.compile_flags.push_back("-D_REENTRANT");
  for (const std::string& l : dependency_link_flags()) location.link_flags.push_back(l);
  return true;
}

bool compile_program(const RuntimeLocation& runtime, const std::string& cpp_file, const std::string& output,
                     const std::string& log_file) {
  const char* cxx = std::getenv("CXX");
  // The last two keep the compiler from fusing or reordering floating-point operations, so
  // arithmetic follows the generated code step by step.
  std::vector<std::string> args = {cxx != nullptr && *cxx != 0 ? cxx : "g++", "-std=c++20", "-O2",
                                   "-ffp-contract=off", "-fno-fast-math"};
  if (const char* extra = std::getenv("BASICRT_TRANSLATE_CXXFLAGS")) {
    for (const std::string& flag : split(extra, ' ')) args.push_back(flag);
  }
  for (const std::string& f : runtime.compile_flags) args.push_back(f);
  args.push_back(cpp_file);
  args.push_back("-o");
  args.push_back(output);
  for (const std::string& f : runtime.link_flags) args.push_back(f);
  return run_command(args, log_file) == 0;
}

}  // namespace translator
