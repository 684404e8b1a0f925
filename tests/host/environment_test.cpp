// ENVIRON$ and ENVIRON over the process environment.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/host/environment.h"

using namespace basicrt::internal;

namespace {

std::string text(const BasicString* s) { return std::string(reinterpret_cast<const char*>(s->data), s->length); }

BasicString* lit(const std::string& s) {
  static std::string keep[256];
  static int next = 0;
  std::string& slot = keep[next++ % 256];
  slot = s;
  return string_from_literal(slot.data(), static_cast<int32_t>(slot.size()));
}

int entries() {
  int n = 0;
  for (char** e = environ; *e != nullptr; ++e) ++n;
  return n;
}

class Environment : public ::testing::Test {
 protected:
  void SetUp() override {
    strings_init();
    mark_ = temp_count;
    error_state.error_number = 0;
    unsetenv("BASICRT_TEST_VAR");
    unsetenv("BASICRT_TEST_OTHER");
    environment_startup();
  }
  void TearDown() override {
    free_temporaries(mark_, 0);
    error_state.error_number = 0;
    unsetenv("BASICRT_TEST_VAR");
    unsetenv("BASICRT_TEST_OTHER");
  }
  uint32_t mark_ = 0;
};

}  // namespace

TEST_F(Environment, ValueByExactName) {
  setenv("BASICRT_TEST_VAR", "C:\\WINDOWS", 1);
  BasicString* v = environment_value(lit("BASICRT_TEST_VAR"));
  EXPECT_EQ(text(v), "C:\\WINDOWS");
  EXPECT_TRUE(v->temporary);

  // A name built at run time is looked up by exactly its characters: no
  // terminator needed, no prefix or case-folded match.
  std::string longer = "BASICRT_TEST_VARIABLE";
  EXPECT_EQ(text(environment_value(string_from_literal(longer.data(), 16))), "C:\\WINDOWS");
  EXPECT_EQ(text(environment_value(lit("BASICRT_TEST_VA"))), "");
  EXPECT_EQ(text(environment_value(lit("basicrt_test_var"))), "");
  EXPECT_EQ(text(environment_value(lit("BASICRT_TEST_VAR="))), "");
  EXPECT_EQ(text(environment_value(lit(std::string("BASICRT_TEST_VAR\0x", 18)))), "");
  EXPECT_EQ(text(environment_value(lit(""))), "");
  EXPECT_EQ(text(environment_value(lit("BASICRT_TEST_OTHER"))), "");

  // A value that itself holds "=" comes back whole.
  setenv("BASICRT_TEST_OTHER", "a=b=", 1);
  EXPECT_EQ(text(environment_value(lit("BASICRT_TEST_OTHER"))), "a=b=");
  EXPECT_EQ(error_state.error_number.load(), 0u);

  // Nothing happens while an error is pending.
  error_state.error_number = 6;
  EXPECT_EQ(environment_value(lit("BASICRT_TEST_OTHER"))->length, 0);
}

TEST_F(Environment, SystemRootForTheDrillsFont) {
  const char* saved = getenv("SYSTEMROOT");
  std::string kept = saved != nullptr ? saved : "";
  unsetenv("SYSTEMROOT");
  EXPECT_EQ(text(environment_value(lit("SYSTEMROOT"))), "");
  setenv("SystemRoot", "/elsewhere", 1);  // names differ by case here
  EXPECT_EQ(text(environment_value(lit("SYSTEMROOT"))), "");
  unsetenv("SystemRoot");
  setenv("SYSTEMROOT", "/opt/vandrelle/root", 1);
  EXPECT_EQ(text(environment_value(lit("SYSTEMROOT"))), "/opt/vandrelle/root");
  if (saved != nullptr) {
    setenv("SYSTEMROOT", kept.c_str(), 1);
  } else {
    unsetenv("SYSTEMROOT");
  }
}

TEST_F(Environment, EntriesByNumber) {
  int n = entries();
  ASSERT_GT(n, 0);
  EXPECT_EQ(environment_count, n + 1);
  EXPECT_EQ(text(environment_entry(1)), environ[0]);
  EXPECT_EQ(text(environment_entry(n)), environ[n - 1]);
  EXPECT_EQ(text(environment_entry(n + 1)), "");
  EXPECT_EQ(text(environment_entry(INT32_MAX)), "");
  EXPECT_EQ(error_state.error_number.load(), 0u);

  for (int32_t bad : {0, -1, INT32_MIN}) {
    BasicString* r = environment_entry(bad);
    EXPECT_EQ(r->length, 0);
    EXPECT_EQ(error_state.error_number.load(), 5u);
    error_state.error_number = 0;
  }
}

TEST_F(Environment, SetAddsReplacesAndRemoves) {
  int32_t count = environment_count;
  int n = entries();
  environment_set(lit("BASICRT_TEST_VAR=one"));
  EXPECT_STREQ(getenv("BASICRT_TEST_VAR"), "one");
  EXPECT_EQ(environment_count, count + 1);
  EXPECT_EQ(entries(), n + 1);
  // The new entry is reachable by number, in its NAME=value form.
  bool found = false;
  for (int32_t i = 1; i < environment_count; ++i) found |= text(environment_entry(i)) == "BASICRT_TEST_VAR=one";
  EXPECT_TRUE(found);

  // Replacing keeps the number of entries but counts the statement: the
  // index of the missing last entry gives "".
  environment_set(lit("BASICRT_TEST_VAR=two=2"));
  EXPECT_EQ(text(environment_value(lit("BASICRT_TEST_VAR"))), "two=2");
  EXPECT_EQ(entries(), n + 1);
  EXPECT_EQ(environment_count, entries() + 2);
  EXPECT_EQ(text(environment_entry(environment_count - 1)), "");

  // An empty value removes the variable.
  environment_set(lit("BASICRT_TEST_VAR="));
  EXPECT_EQ(getenv("BASICRT_TEST_VAR"), nullptr);
  EXPECT_EQ(entries(), n);
  EXPECT_EQ(environment_count, count + 3);
  EXPECT_EQ(error_state.error_number.load(), 0u);
}

TEST_F(Environment, TextWithoutEqualsChangesNothing) {
  setenv("BASICRT_TEST_VAR", "kept", 1);
  int n = entries();
  int32_t count = environment_count;
  for (const char* t : {"BASICRT_TEST_VAR", "", "=value", "=", "BASICRT_TEST_OTHER"}) {
    environment_set(lit(t));
    EXPECT_EQ(error_state.error_number.load(), 0u) << t;
  }
  EXPECT_STREQ(getenv("BASICRT_TEST_VAR"), "kept");
  EXPECT_EQ(getenv("BASICRT_TEST_OTHER"), nullptr);
  EXPECT_EQ(entries(), n);
  EXPECT_EQ(environment_count, count + 5);

  // The text ends at a NUL, as a C string would.
  environment_set(lit(std::string("BASICRT_TEST_OTHER=a\0b", 22)));
  EXPECT_STREQ(getenv("BASICRT_TEST_OTHER"), "a");
}

TEST_F(Environment, TheEnvironmentKeepsNoBufferOfOurs) {
  // The text handed over lives in a string that is freed and overwritten at
  // once; the variable must keep its value (and ASan must see no use after free).
  BasicString* s = string_new(0, false);
  string_assign(s, lit("BASICRT_TEST_VAR=stable"));
  environment_set(s);
  std::memset(s->data, 'x', static_cast<size_t>(s->length));
  string_free(s);
  BasicString* filler = string_new(64, true);
  std::memset(filler->data, 'y', 64);
  EXPECT_STREQ(getenv("BASICRT_TEST_VAR"), "stable");
  EXPECT_EQ(text(environment_value(lit("BASICRT_TEST_VAR"))), "stable");
}
