// A translated program on one side of a loopback connection and the test on
// the other: messages of every size travel both ways, and the program ends
// when told to or when its peer leaves.
#include "tests/net/net_fixture.h"
#include "tests/support/child_process.h"

using namespace basicrt::internal;

namespace {
using EchoProgramTest = NetTest;

TEST_F(EchoProgramTest, MessagesOfEverySizeComeBackUnchanged) {
  for (bool say_bye : {true, false}) {
    SCOPED_TRACE(say_bye ? "ends on BYE" : "ends when the peer leaves");
    int port = free_port();
    ChildResult r = run_program("net_echo", {std::to_string(port)}, {}, 60, [&](pid_t, const std::string& out) {
      ASSERT_TRUE(wait_for_text(out, "listening 1"));
      int32_t c = client(port);
      ASSERT_NE(c, 0);
      BasicString* line = string_new(0, false);
      for (size_t size : {size_t{0}, size_t{1}, size_t{1000}, size_t{1000000}}) {
        std::string payload(size, 'e');
        for (size_t i = 0; i < size; ++i) payload[i] = static_cast<char>(i % 251);
        file_print(c, bstr(payload), false, false, true);
        ASSERT_TRUE(line_waiting(c, line)) << size;
        EXPECT_TRUE(text_of(line) == payload) << size;
      }
      if (say_bye) file_print(c, bstr("BYE"), false, false, true);
      file_close(c, true);
      EXPECT_EQ(take_error(), 0u);
    });
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.output, "listening 1\nechoed 4\n");
  }
}
}  // namespace
