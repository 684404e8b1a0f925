// Shared set-up of the file tests: the string pools ready, a fresh folder of
// its own for each test, every file closed and no error pending afterwards.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/files/file_statements.h"

using namespace basicrt::internal;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    strings_init();
    mark = temp_count;
    error_state.error_number = 0;
    char pattern[] = "/tmp/files_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    error_state.error_number = 0;
    close_all_files();
    free_temporaries(mark, 0);
    error_state.error_number = 0;
    std::string command = "rm -rf '" + folder + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  // A path in the test's folder.
  std::string path(const std::string& name) const { return folder + "/" + name; }
  // The same as a temporary BasicString.
  BasicString* name(const std::string& file) const { return bstr(path(file)); }
  static BasicString* bstr(const std::string& s) {
    BasicString* t = string_new(static_cast<int64_t>(s.size()), true);
    if (!s.empty()) std::memcpy(t->data, s.data(), s.size());
    return t;
  }
  void write(const std::string& file, const std::string& bytes) const {
    std::ofstream out(path(file), std::ios::binary);
    out << bytes;
  }
  std::string read(const std::string& file) const {
    std::ifstream in(path(file), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // The pending error, cleared.
  static uint32_t take_error() {
    uint32_t e = error_state.error_number.load();
    error_state.error_number = 0;
    return e;
  }
  uint32_t mark = 0;
  std::string folder;
};

inline std::string text_of(const BasicString* s) {
  return std::string(reinterpret_cast<const char*>(s->data), static_cast<size_t>(s->length));
}
