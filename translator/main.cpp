// basicrt-translate: a BASIC program in, its C++ or a built program out.
//
//   basicrt-translate PROG.BAS            translate, compile and link PROG
//   basicrt-translate PROG.BAS -o NAME    the executable's name
//   basicrt-translate --cpp PROG.BAS      write PROG.cpp only (-o names it)
//   basicrt-translate --run PROG.BAS      build, then run it
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>
#include "program_builder.h"
#include "translation.h"

namespace {

// Exit status 2 marks a bad command line. main uses 1 for unreadable input, a failed translation
// or an unwritable file, and 3 for C++ that did not compile.
int usage() {
  std::cerr << "usage: basicrt-translate [--cpp | --run] PROG.BAS [-o OUTPUT] [-- program arguments]\n";
  return 2;
}

// Files over SOURCE_SIZE_LIMIT are not read: bytes becomes limit + 1 spaces and true is returned,
// so the input handed on is still over the limit. A file whose size cannot be told, or whose read
// falls short, gives false.
bool read_file(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) return false;
  if (static_cast<uint64_t>(size) > translator::SOURCE_SIZE_LIMIT) {
    bytes.assign(translator::SOURCE_SIZE_LIMIT + 1, ' ');
    return true;
  }
  in.seekg(0);
  bytes.resize(static_cast<size_t>(size));
  in.read(bytes.data(), size);
  return static_cast<bool>(in);
}

// readlink does not end the path with a NUL, so the length n is used. n equal to the buffer's size
// may mean a cut-off path, and then argv0 is used instead.
std::string self_path(const char* argv0) {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (n > 0 && static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
  return argv0;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  bool cpp_only = false;
  bool run = false;
  std::string input;
  std::string output;
  std::vector<std::string> program_args;
  // "-o" as the last argument has no value, so it falls through to the dash test and gives usage.
  // A second plain argument also gives usage, and everything after "--" goes to the program
  // unread.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--cpp") {
      cpp_only = true;
    } else if (a == "--run") {
      run = true;
    } else if (a == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (a == "--") {
      for (++i; i < argc; ++i) program_args.push_back(argv[i]);
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else if (input.empty()) {
      input = a;
    } else {
      return usage();
    }
  }
  // --cpp writes only C++ and --run needs a built program, so the two together are refused.
  if (input.empty() || (cpp_only && run)) return usage();

  std::string bytes;
  if (!read_file(input, bytes)) {
    std::cerr << input << ": cannot be read\n";
    return 1;
  }
  translator::Translation t = translator::translate(input, std::move(bytes));
  if (!t.ok) {
    std::cerr << t.diagnostics;
    return 1;
  }
  // The input's folder joined with its name without extension, e.g. "src/PROG.BAS" gives
  // "src/PROG". This is the default for both the .cpp and the executable.
  fs::path stem = fs::path(input).parent_path() / fs::path(input).stem();
  if (cpp_only) {
    std::string cpp_path = output.empty() ? stem.string() + ".cpp" : output;
    std::ofstream out(cpp_path, std::ios::binary);
    out << t.cpp;
    if (!out) {
      std::cerr << cpp_path << ": cannot be written\n";
      return 1;
    }
    return 0;
  }
  std::string exe = output.empty() ? stem.string() : output;
  translator::RuntimeLocation runtime;
  std::string problem;
  if (!translator::find_runtime(self_path(argv[0]), runtime, problem)) {
    std::cerr << "basicrt-translate: " << problem << "\n";
    return 1;
  }
  // The C++ and the compiler's log go to a private folder, kept only when
  // the compile fails (which is a fault of the translator, not of the program).
  char folder_template[] = "/tmp/basicrt-translate-XXXXXX";
  // mkdtemp replaces the XXXXXX in folder_template itself, so afterwards the array holds the new
  // folder's path.
  if (mkdtemp(folder_template) == nullptr) {
    std::cerr << "basicrt-translate: cannot make a temporary folder\n";
    return 1;
  }
  fs::path folder = folder_template;
  fs::path cpp_path = folder / (fs::path(input).stem().string() + ".cpp");
  fs::path log_path = folder / "compiler.log";
  {
    std::ofstream out(cpp_path, std::ios::binary);
    out << t.cpp;
  }
  // On failure the folder is not removed, so the C++ and compiler.log named in the message stay
  // there.
  if (!translator::compile_program(runtime, cpp_path.string(), exe, log_path.string())) {
    std::cerr << "basicrt-translate: internal error: the C++ written for " << input
              << " did not compile. This is a fault of the translator; please report it with "
              << folder.string() << "\n";
    return 3;
  }
  std::error_code ec;
  // Passing error_code makes a failed removal silent instead of throwing; the built program is
  // already in place.
  fs::remove_all(folder, ec);
  if (!run) return 0;
  // The executable's absolute path comes first, then the arguments given after "--". run_command's
  // result becomes main's exit status.
  std::vector<std::string> command = {fs::absolute(exe).string()};
  for (const std::string& a : program_args) command.push_back(a);
  return translator::run_command(command, "");
}
