// Hosts, clients and connections: opening, accepting, addresses, closing,
// the slot table, and the results of bad arguments.
#include <dirent.h>

#include "tests/net/net_fixture.h"

using namespace basicrt::internal;

namespace {
using StreamsTest = NetTest;

// Counts the entries of /proc/self/fd, which include "." and ".." and the descriptor opendir
// holds. The number is only useful for comparing one count with another.
int open_descriptors() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (readdir(d) != nullptr) ++n;
  closedir(d);
  return n;
}

TEST_F(StreamsTest, HostAcceptsClientAndBothAddressesNameTheLoopback) {
  int port = 0;
  int32_t h = host(&port);
  // accept_connection returns 0 rather than blocking when no client is waiting.
  ASSERT_LT(h, 0);
  EXPECT_EQ(accept_connection(h), 0) << "nobody is waiting yet";
  int32_t c = client(port);
  ASSERT_LT(c, 0);
  int32_t k = accept_waiting(h);
  ASSERT_LT(k, 0);
  EXPECT_EQ(take_error(), 0u);
  // tcp_connected gives -1 while a stream is connected and 0 once it is not.
  EXPECT_EQ(tcp_connected(h), -1);
  EXPECT_EQ(tcp_connected(c), -1);
  EXPECT_EQ(tcp_connected(k), -1);
  std::string p = std::to_string(port);
  EXPECT_EQ(text_of(tcp_address(c)), "TCP/IP:" + p + ":127.0.0.1");
  EXPECT_EQ(text_of(tcp_address(k)), "TCP/IP:" + p + ":127.0.0.1") << "a connection carries its host's port";
  EXPECT_EQ(text_of(tcp_address(h)), "TCP/IP:" + p + ":127.0.0.1") << "no external address: localhost";
  // Handles are complements of slots, and freed slots are taken again from the top.
  file_close(k, true);
  file_close(c, true);
  EXPECT_EQ(client(port), c);
  EXPECT_EQ(accept_waiting(h), k);
}

TEST_F(StreamsTest, CloseOnEitherSideLeavesThePeerDisconnected) {
  for (bool close_client : {true, false}) {
    SCOPED_TRACE(close_client ? "client closes" : "connection closes");
    int32_t a = 0, b = 0;
    pair(&a, &b);
    // The closing side sends a message just before CLOSE. The other side must first see the
    // disconnection, waiting up to 2 seconds, and then still read that message.
    file_print(close_client ? a : b, bstr("last words"), false, false, true);
    file_close(close_client ? a : b, true);
    int32_t other = close_client ? b : a;
    for (int i = 0; i < 2000 && tcp_connected(other) != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(tcp_connected(other), 0);
    // What arrived before the end is still read; then EOF.
    BasicString* line = string_new(0, false);
    file_line_input(other, line);
    file_input_end(other);
    EXPECT_EQ(text_of(line), "last words");
    EXPECT_EQ(file_eof(other), 0);
    file_line_input(other, line);
    file_input_end(other);
    EXPECT_EQ(file_eof(other), -1);
    file_print(other, bstr("into the void"), false, false, true);  // skipped, no signal, no error
    EXPECT_EQ(take_error(), 0u);
    // After CLOSE without arguments the handle names no stream, so tcp_connected returns 0 and
    // leaves error 52.
    file_close(0, false);  // CLOSE without arguments closes every stream
    EXPECT_EQ(tcp_connected(other), 0);
    EXPECT_EQ(take_error(), 52u) << "closed by CLOSE";
  }
}

TEST_F(StreamsTest, PortsInUseAndPortsReducedTo16Bits) {
  int port = 0;
  int32_t h = host(&port);
  ASSERT_NE(h, 0);
  // A second host on a port in use fails with handle 0 and no error, like a client where nobody
  // listens.
  EXPECT_EQ(open_host(bstr("TCP/IP:" + std::to_string(port))), 0) << "in use";
  EXPECT_EQ(take_error(), 0u);
  int other = free_port();
  // Ports wrap at 16 bits, so 65536 alone becomes port 0, where no client can connect.
  int32_t wrapped = open_host(bstr("tcp/ip:" + std::to_string(65536 + other)));  // any case
  ASSERT_NE(wrapped, 0);
  EXPECT_NE(client(other), 0) << "65,536 + p listens on p";
  EXPECT_EQ(open_client(bstr("TCP/IP:65536:127.0.0.1")), 0) << "port 0 takes no connection";
  EXPECT_EQ(take_error(), 0u);
}

TEST_F(StreamsTest, BadArgumentsGiveTheirErrorsAndNeverACrash) {
  int port = 0;
  int32_t h = host(&port);
  int32_t c = client(port);
  // Opened and closed at once, this handle no longer names a stream for the cases below.
  int32_t closed = client(port);
  file_close(closed, true);
  ASSERT_EQ(take_error(), 0u);
  // Each case runs one call and names the error number it must leave. Failed opens and accepts
  // return 0, and failed connections leave no error at all.
  struct Case {
    const char* what;
    std::function<void()> call;
    uint32_t error;
  } cases[] = {
      {"host without the prefix", [] { EXPECT_EQ(open_host(bstr("TCP:80")), 0); }, 5},
      {"host of an empty text", [] { EXPECT_EQ(open_host(bstr("")), 0); }, 5},
      {"client without the second colon", [] { EXPECT_EQ(open_client(bstr("TCP/IP:80")), 0); }, 5},
      {"client with an empty host", [] { EXPECT_EQ(open_client(bstr("TCP/IP:80:")), 0); }, 5},
      // A name no resolver can look up (a 300-letter label): 0, without asking anybody.
      {"client of a host that does not resolve", [] { EXPECT_EQ(open_client(bstr("TCP/IP:80:" + std::string(300, 'a'))), 0); }, 0},
      {"client where nobody listens", [] { EXPECT_EQ(open_client(bstr("TCP/IP:" + std::to_string(free_port()) + ":127.0.0.1")), 0); }, 0},
      {"accept from a client", [&] { EXPECT_EQ(accept_connection(c), 0); }, 258},
      {"accept from a file number", [] { EXPECT_EQ(accept_connection(3), 0); }, 258},
      {"accept from a handle never opened", [] { EXPECT_EQ(accept_connection(-99), 0); }, 258},
      {"accept from a closed host", [&] { EXPECT_EQ(accept_connection(closed), 0); }, 258},
      {"connected of a file number", [] { EXPECT_EQ(tcp_connected(1), 0); }, 52},
      {"connected of a closed stream", [&] { EXPECT_EQ(tcp_connected(closed), 0); }, 52},
      {"address of a handle never opened", [] { EXPECT_EQ(tcp_address(-99)->length, 0); }, 52},
      {"PRINT # to a closed stream", [&] { file_print(closed, bstr("x"), false, false, true); }, 52},
      {"LINE INPUT # from a never-opened handle", [] { file_line_input(-99, string_new(0, true)); }, 52},
      {"EOF of a closed stream", [&] { EXPECT_EQ(file_eof(closed), 0); }, 52},
      {"CLOSE of a closed stream", [&] { file_close(closed, true); }, 52},
      {"GET # from a closed stream", [&] { int32_t v = 0; file_get_bytes(closed, 0, ByteSpan{&v, 4}, false); }, 52},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    k.call();
    // take_error also clears the error, so each case sees only its own.
    EXPECT_EQ(take_error(), k.error);
  }
  EXPECT_EQ(tcp_connected(h), -1) << "the streams that were open still are";
  EXPECT_EQ(tcp_connected(c), -1);
}

TEST_F(StreamsTest, HundredClientsLeaveSlotsAndDescriptorsAsTheyWere) {
  int port = 0;
  int32_t h = host(&port);
  ASSERT_NE(h, 0);
  // The counts are taken after the first round, once the host, the first client and the first
  // connection have used the table. Later rounds must then reuse slots and give back their
  // descriptors.
  size_t slots = 0;
  int descriptors = 0;
  BasicString* line = string_new(0, false);
  for (int i = 0; i < 100; ++i) {
    int32_t c = client(port);
    int32_t k = accept_waiting(h);
    ASSERT_TRUE(c != 0 && k != 0) << i;
    // A message from the client, read by the connection, shows the pair works before both ends
    // close.
    file_print(c, bstr("n" + std::to_string(i)), false, false, true);
    ASSERT_TRUE(line_waiting(k, line));
    EXPECT_EQ(text_of(line), "n" + std::to_string(i));
    file_close(c, true);
    file_close(k, true);
    if (i == 0) {
      slots = tcp_kinds.size();
      descriptors = open_descriptors();
    }
  }
  EXPECT_EQ(tcp_kinds.size(), slots);
  EXPECT_EQ(open_descriptors(), descriptors);
  EXPECT_EQ(take_error(), 0u);
}
}  // namespace
