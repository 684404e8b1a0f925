// Building a translated program: the C++ compiler ($CXX, else g++) with the
// runtime's headers and library, found beside this executable when installed
// (PREFIX/bin and PREFIX/lib/pkgconfig/basicrt.pc) or named by the caller.
#pragma once
#include <string>
#include <vector>

namespace translator {

struct RuntimeLocation {
  std::vector<std::string> compile_flags;  // -I...
  std::vector<std::string> link_flags;     // the library and what it needs
};

// The runtime to build against: BASICRT_INCLUDE_DIRS (colon-separated) and
// BASICRT_LIBRARY when both are set (the project's own build tree), else the
// installed package beside the executable. Empty with `problem` set when
// neither is there.
bool find_runtime(const std::string& executable_path, RuntimeLocation& location, std::string& problem);

// Compiles cpp_file into output. The compiler's messages go to log_file;
// true when the compiler succeeded.
bool compile_program(const RuntimeLocation& runtime, const std::string& cpp_file, const std::string& output,
                     const std::string& log_file);

// Runs a command without a shell; gives its exit status (128 + signal number
// when a signal ended it, 127 when it could not start).
int run_command(const std::vector<std::string>& arguments, const std::string& output_file);

}  // namespace translator
