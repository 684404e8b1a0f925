// Running a small translated program as a child process in tests.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct ChildResult {
  int status;          // exit status, or 128 + signal number
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs the test program `name` (built from tests/programs/<name>.cpp) with the
// arguments and extra environment entries ("NAME=value"; "NAME=" unsets NAME).
// The child gets SDL's dummy video driver and no display unless the
// environment given says otherwise. Gives up after timeout_seconds (status -1).
// `during`, when given, runs once the child has started, with its pid and the
// path of the file that collects its standard output.
ChildResult run_program(const std::string& name, const std::vector<std::string>& args,
                        const std::vector<std::string>& environment, int timeout_seconds = 30,
                        const std::function<void(pid_t, const std::string&)>& during = nullptr);

// Waits until the file holds `needle` (or the seconds pass); true when found.
bool wait_for_text(const std::string& path, const std::string& needle, int seconds = 20);

// Runs a shell command; gives its exit status and standard output.
int shell(const std::string& command, std::string* output = nullptr);

// The same for any executable or script, by its path.
ChildResult run_executable(const std::string& path, const std::vector<std::string>& args,
                           const std::vector<std::string>& environment, int timeout_seconds = 30,
                           const std::function<void(pid_t, const std::string&)>& during = nullptr);

std::string program_path(const std::string& name);
std::string read_file(const std::string& path);
std::string temp_path(const std::string& stem);
