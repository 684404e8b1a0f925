// INPUT in a console program reads standard input: every line end (CR LF,
// LF alone or CR alone) ends one INPUT, across consecutive INPUT statements.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace {

// The values the probe stored, one entry per INPUT.
std::vector<std::string> stored_values(const std::string& output) {
  std::vector<std::string> found;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    size_t at = line.find("values:");
    if (at != std::string::npos) found.push_back(line.substr(at + 7));
  }
  return found;
}

TEST(ConsoleInput, EachLineEndEndsOneInputWhateverItsForm) {
  struct Case {
    const char* name;
    const char* piped;  // printf format text
    std::vector<std::string> values;
  } cases[] = {
      {"CR LF", "12x3,hello\\r\\n-5,\"a,b\"\\r\\n7,end\\r\\n", {"123;[hello]", "-5;[a,b]", "7;[end]"}},
      {"LF", "12x3,hello\\n-5,\"a,b\"\\n7,end\\n", {"123;[hello]", "-5;[a,b]", "7;[end]"}},
      {"CR", "12x3,hello\\r-5,\"a,b\"\\r7,end\\r", {"123;[hello]", "-5;[a,b]", "7;[end]"}},
      // an empty line between is an Enter of its own, in every form
      {"CR LF, empty line", "1,a\\r\\n\\r\\n3,c\\r\\n", {"1;[a]", "0;[]", "3;[c]"}},
      {"LF LF", "1,a\\n\\n3,c\\n", {"1;[a]", "0;[]", "3;[c]"}},
      {"CR CR", "1,a\\r\\r3,c\\r", {"1;[a]", "0;[]", "3;[c]"}},
      {"LF CR", "1,a\\n\\r3,c\\n", {"1;[a]", "0;[]", "3;[c]"}},
      {"mixed", "1,a\\r\\n2,b\\n3,c\\r", {"1;[a]", "2;[b]", "3;[c]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string output;
    int status = shell(std::string("printf '") + c.piped + "' | env -u DISPLAY SDL_VIDEODRIVER=dummy timeout 30 " +
                           program_path("editor_probe") + " console 'i$' 'i$' 'i$'",
                       &output);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(stored_values(output), c.values) << output;
  }
}

}  // namespace
