// Small BASIC programs, each covering a group of language features, built
// with basicrt-translate against the build's runtime, run without a window,
// and their result files compared with what the dialect's rules give.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>
#include "../support/child_process.h"

namespace {

namespace fs = std::filesystem;

const std::string translator_path = TRANSLATOR_EXECUTABLE;
const std::string programs_dir = std::string(TEST_SOURCE_DIR) + "/tests/translator/programs";

// Builds programs/<name>.bas into folder (warnings are errors: the C++ the
// translator writes must be clean); false when it does not build.
bool build_program(const std::string& name, const fs::path& folder) {
  std::vector<std::string> env = {
      std::string("BASICRT_INCLUDE_DIRS=") + TEST_SOURCE_DIR + "/include:" + TEST_SOURCE_DIR,
      std::string("BASICRT_LIBRARY=") + RUNTIME_LIBRARY,
      std::string("BASICRT_TRANSLATE_CXXFLAGS=-O1 -Wall -Wextra -Werror ") + PROGRAM_CXXFLAGS};
  std::string exe = (folder / name).string();
  ChildResult built = run_executable(translator_path, {programs_dir + "/" + name + ".bas", "-o", exe}, env, 300);
  EXPECT_EQ(built.status, 0) << built.errors;
  return built.status == 0;
}

// Builds programs/<name>.bas in a fresh folder and runs it there with the
// keys of a key script (empty: none); gives the folder.
std::string build_and_run(const std::string& name, const std::string& keys) {
  fs::path folder = temp_path("translated-" + name);
  fs::create_directories(folder);
  if (!build_program(name, folder)) return folder.string();
  std::vector<std::string> run_env = {"SDL_AUDIODRIVER=dummy"};
  if (!keys.empty()) run_env.push_back("BASICRT_KEYS=" + keys);
  ChildResult ran = run_executable("/bin/sh", {"-c", "cd '" + folder.string() + "' && exec ./" + name}, run_env, 60);
  EXPECT_EQ(ran.status, 0) << ran.errors;
  return folder.string();
}

std::string expected_text(const std::string& name) {
  // The expected file holds the lines with LF; PRINT # ends them with CR LF.
  std::string plain = read_file(programs_dir + "/" + name + ".expected");
  std::string out;
  for (char c : plain) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

struct ProgramCase {
  const char* name;
  const char* keys;  // the key script of its run
};

void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

class TranslatedProgram : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(TranslatedProgram, WritesWhatTheDialectsRulesGive) {
  std::string name = GetParam().name;
  std::string folder = build_and_run(name, GetParam().keys);
  EXPECT_EQ(read_file(folder + "/result.txt"), expected_text(name));
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Groups, TranslatedProgram,
                         ::testing::Values(ProgramCase{"expressions", ""}, ProgramCase{"control_flow", ""},
                                           ProgramCase{"procedures", ""}, ProgramCase{"arrays", ""},
                                           ProgramCase{"data_read", ""}, ProgramCase{"local_names", ""}, ProgramCase{"files", ""},
                                           ProgramCase{"records", ""}, ProgramCase{"graphics", ""}, ProgramCase{"floating", ""},
                                           ProgramCase{"window_fonts", ""}, ProgramCase{"own_names", ""},
                                           ProgramCase{"images_colours", ""}, ProgramCase{"sound_files", ""},
                                           ProgramCase{"tcp_streams", ""}, ProgramCase{"module_variables", ""},
                                           ProgramCase{"next_overflow", ""}, ProgramCase{"include", ""},
                                           ProgramCase{"random_fields", ""},
                                           ProgramCase{"error_trap", "wait until ready; F1"}));

// chain_first traps a CHAIN to a missing program, then chains to
// chain_second, built beside it, which writes what its COMMON list received.
TEST(TranslatedChain, CommonValuesArriveInTheNextProgram) {
  fs::path folder = temp_path("translated-chain");
  fs::create_directories(folder);
  ASSERT_TRUE(build_program("chain_first", folder));
  ASSERT_TRUE(build_program("chain_second", folder));
  ChildResult ran = run_executable("/bin/sh", {"-c", "cd '" + folder.string() + "' && exec ./chain_first"},
                                   {"SDL_AUDIODRIVER=dummy"}, 60);
  EXPECT_EQ(ran.status, 0) << ran.errors;
  // The next program runs on its own: wait for its last line.
  std::string expected = expected_text("chain_second");
  std::string result;
  for (int i = 0; i < 600 && result != expected; ++i) {
    if (i > 0) usleep(50000);
    result = fs::exists(folder / "result.txt") ? read_file((folder / "result.txt").string()) : std::string();
  }
  EXPECT_EQ(result, expected);
  fs::remove_all(folder);
}

TEST(TranslatorCommand, AnInvalidProgramGivesItsErrorsAndNoProgram) {
  fs::path folder = temp_path("translated-invalid");
  fs::create_directories(folder);
  std::string source = (folder / "bad.bas").string();
  {
    std::FILE* f = std::fopen(source.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("PRINT \"x\"\nNEXT\n", f);
    std::fclose(f);
  }
  ChildResult r = run_executable(translator_path, {source}, {}, 60);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, source + ":2:1: NEXT without FOR\nNEXT\n^\n");
  EXPECT_FALSE(fs::exists(folder / "bad"));
  fs::remove_all(folder);
}

}  // namespace
