// Shared set-up of the string tests: the pools ready, a temporary mark taken
// before each test and released after it, and no error pending.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"

using namespace basicrt::internal;

class StringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    strings_init();
    mark = temp_count;
    error_state.error_number = 0;
  }
  void TearDown() override {
    free_temporaries(mark, 0);
    error_state.error_number = 0;
  }
  // The error the last operation raised (0: none), cleared.
  static uint32_t take_error() {
    uint32_t e = error_state.error_number.load();
    error_state.error_number = 0;
    return e;
  }
  uint32_t mark = 0;
};

inline std::string text(const BasicString* s) {
  return std::string(reinterpret_cast<const char*>(s->data), static_cast<size_t>(s->length));
}
