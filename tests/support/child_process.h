// Running a small translated program as a child process in tests.
#pragma once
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
ChildResult run_program(const std::string& name, const std::vector<std::string>& args,
                        const std::vector<std::string>& environment, int timeout_seconds = 30);

std::string program_path(const std::string& name);
std::string read_file(const std::string& path);
std::string temp_path(const std::string& stem);
