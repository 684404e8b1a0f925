// Streams at the edges of the system: descriptors above 1,024, peers that read
// slowly or not at all, a shutdown during a send, and the receive bound with
// the messages that an INPUT # statement holds.
#include <sys/resource.h>

#include "runtime/core/frame_state.h"
#include "tests/net/net_fixture.h"
#include "tests/support/child_process.h"

using namespace basicrt::internal;

namespace {
class NetEdges : public NetTest {};

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// With more than 1,024 files open, a stream's descriptor lies beyond what a
// select() set can hold; reading it must still work.
TEST_F(NetEdges, AStreamIsReadWithOverAThousandFilesOpen) {
  rlimit saved{};
  getrlimit(RLIMIT_NOFILE, &saved);
  if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < 1200) GTEST_SKIP() << "the descriptor limit is below 1,200";
  rlimit raised = saved;
  raised.rlim_cur = saved.rlim_max == RLIM_INFINITY ? 4096 : std::min<rlim_t>(saved.rlim_max, 4096);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);
  std::string name = temp_path("many");
  { FILE* f = std::fopen(name.c_str(), "w"); std::fclose(f); }
  for (int32_t n = 1; n <= 1100; ++n) file_open(bstr(name), 3, 0, 0, n, 0, false);
  ASSERT_EQ(take_error(), 0u);
  int fd = -1;
  int32_t h = stream_with_plain_peer(&fd);
  ASSERT_NE(h, 0);
  ASSERT_TRUE(send_all(fd, frame("above the limit")));
  BasicString* line = string_new(0, false);
  EXPECT_TRUE(line_waiting(h, line));
  EXPECT_EQ(text_of(line), "above the limit");
  close_all_files();
  std::remove(name.c_str());
  setrlimit(RLIMIT_NOFILE, &saved);
}

// PRINT # of 15 MiB to a peer that takes nothing gives up about 5 seconds after
// the peer's buffers are full, and at once when the program must stop.
TEST_F(NetEdges, ASendToAPeerThatTakesNothingEnds) {
  struct Case {
    const char* name;
    int stop_after_ms;  // 0: no shutdown
    double limit;       // seconds, with room for a loaded machine
  } cases[] = {{"peer never reads", 0, 10.0}, {"shutdown after 1 s", 1000, 3.0}};
  std::string big(15 << 20, 'b');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int fd = -1;
    int32_t h = stream_with_plain_peer(&fd);
    ASSERT_NE(h, 0);
    std::thread stopper;
    if (c.stop_after_ms > 0) {
      stopper = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(c.stop_after_ms));
        stop_requested.store(1);
      });
    }
    auto start = std::chrono::steady_clock::now();
    BasicString* text = bstr(big);
    file_print(h, text, false, false, true);
    double took = seconds_since(start);
    if (stopper.joinable()) stopper.join();
    stop_requested.store(0);
    EXPECT_LT(took, c.limit);
    EXPECT_EQ(tcp_connected(h), 0);
    file_close(h, true);
  }
}

// A peer that pauses 3 seconds twice while 8 MiB are sent, each pause shorter
// than the time-out but both together longer, gets the whole message.
TEST_F(NetEdges, APeerThatKeepsReadingSlowlyIsNotCutOff) {
  int port = 0;
  int listener = plain_listen(&port);
  plain.push_back(listener);
  int small = 16 << 10;
  setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  int32_t h = client(port);
  ASSERT_NE(h, 0);
  int fd = accept(listener, nullptr, nullptr);
  plain.push_back(fd);
  std::string big(8 << 20, 's');
  std::string expected = frame(big);
  std::string received;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    received += recv_exact(fd, 64 << 10);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    received += recv_exact(fd, expected.size() - received.size());
  });
  auto start = std::chrono::steady_clock::now();
  file_print(h, bstr(big), false, false, true);
  double took = seconds_since(start);
  reader.join();
  EXPECT_GT(took, 5.0);  // the send did outlast the time-out
  EXPECT_EQ(tcp_connected(h), -1);
  EXPECT_EQ(received.size(), expected.size());
  EXPECT_TRUE(received == expected);
}

// INPUT # a$, b$ of messages of 12 and 8 MiB: the first, held for a put-back,
// counts against the 16 MiB bound, so the stream never keeps more than that.
TEST_F(NetEdges, HeldMessagesCountAgainstTheReceiveBound) {
  int fd = -1;
  int32_t h = stream_with_plain_peer(&fd);
  ASSERT_NE(h, 0);
  std::thread sender([&] { send_all(fd, frame(std::string(12 << 20, 'a')) + frame(std::string(8 << 20, 'b'))); });
  BasicString* a = string_new(0, false);
  BasicString* b = string_new(0, false);
  size_t largest = 0;
  auto& c = tcp_connections[static_cast<size_t>(~h)];
  for (int i = 0; i < 20000 && tcp_connected(h) != 0; ++i) {
    file_input_string(h, a);
    file_input_string(h, b);
    largest = std::max(largest, c.buffer.bytes.size());
    file_input_end(h);
    if (file_eof(h) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  shutdown(fd, SHUT_RDWR);
  sender.join();
  EXPECT_LE(largest, (size_t{16} << 20) + (size_t{1} << 20));
  EXPECT_EQ(b->length, 0);
  EXPECT_EQ(tcp_connected(h), 0);
}

// Where "localhost" does not resolve (no hosts file), a host's address is
// the loopback address.
TEST(NetAddresses, AHostWithoutAHostsFileNamesTheLoopback) {
  if (shell("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespace for this test";
  ChildResult r = run_executable("/bin/sh",
                                 {"-c", "unshare -m sh -c 'mount --bind /dev/null /etc/hosts && exec \"$0\" \"$@\"' "
                                        "\"$0\" \"$@\"",
                                  program_path("io_probe"), "host-address"},
                                 {}, 30);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.output.find("address TCP/IP:0:127.0.0.1\n"), std::string::npos) << r.output;
}
}  // namespace
