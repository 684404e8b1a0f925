// The translator over arbitrary bytes: a source either translates, giving a
// whole C++ program, or gives its errors, each in the form
// FILE:LINE:COLUMN: message; nothing crashes or throws past the translator.
// scripts/run_fuzz.sh then compiles a sample of the accepted inputs, so that
// what the translator accepts is also C++ that builds.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "translation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  translator::Translation t = translator::translate("fuzz.bas", bytes);
  if (t.ok) {
    check(!t.cpp.empty() && t.cpp.find("int main(") != std::string::npos);
    check(t.diagnostics.empty());
  } else {
    check(t.diagnostics.rfind("fuzz.bas:", 0) == 0);
  }
  return 0;
}
