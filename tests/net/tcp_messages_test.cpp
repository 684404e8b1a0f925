// Messages and raw bytes on streams: the frames PRINT # sends, what INPUT #
// and LINE INPUT # make of messages, the put-back, GET # and PUT #, and peers
// that split, break or flood the framing.
#include "runtime/files/byte_span.h"
#include "runtime/net/frame_format.h"
#include "tests/net/net_fixture.h"

using namespace basicrt::internal;

namespace {
using MessagesTest = NetTest;
constexpr int32_t INT16 = 16;
constexpr int32_t DOUBLE = 64 | (1 << 29);

TEST_F(MessagesTest, PrintSendsOneFramePerItem) {
  int fd = -1;
  int32_t s = stream_with_plain_peer(&fd);
  // Stream handles are the complement of a slot index, so a successful open is below zero.
  ASSERT_LT(s, 0);
  // Each PRINT # item goes out as its own frame. A new line ends the message, and a semicolon sets
  // bit 7 (0x85 against 0x05). A number's extra space joins the payload ("-7 " under 0x83). A
  // comma ends the message like a new line and sends no tab.
  struct Case {
    const char* what;
    std::string text;
    bool extra_space, tab, newline;
    std::string wire;
  } cases[] = {
      {"five letters and a new line", "hello", false, false, true, std::string("\x05\x05" "hello", 7)},
      {"five letters and a semicolon", "hello", false, false, false, std::string("\x85\x05" "hello", 7)},
      {"three letters", "abc", false, false, true, std::string("\x03" "abc", 4)},
      {"an empty line", "", false, false, true, std::string(1, '\0')},
      {"an empty text continuing: nothing", "", false, false, false, ""},
      {"a number's space", "-7", true, false, false, std::string("\x83" "-7 ", 4)},
      {"a comma ends the message, sends no tab", "x", false, true, false, std::string("\x01" "x", 2)},
      {"300 bytes", std::string(300, 'z'), false, false, true, std::string("\x06\x2C\x01", 3) + std::string(300, 'z')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    file_print(s, bstr(c.text), c.extra_space, c.tab, c.newline);
    ASSERT_EQ(take_error(), 0u);
    // An empty item that continues the message sends no frame, so there is nothing to receive.
    if (c.wire.empty()) continue;
    EXPECT_EQ(recv_exact(fd, c.wire.size()), c.wire);
  }
  file_print(s, bstr("end"), false, false, true);  // proves nothing was sent for the empty item
  EXPECT_EQ(recv_exact(fd, 4), std::string("\x03" "end", 4));
}

TEST_F(MessagesTest, EachMessageIsOneFieldOrOneLine) {
  int fd = -1;
  int32_t s = stream_with_plain_peer(&fd);
  // Each payload goes out three times and is read in turn by LINE INPUT #, INPUT # into a string
  // and INPUT # into a DOUBLE. Each statement takes one whole message, so what a field leaves,
  // like ",34" after "12", is dropped with its message rather than read next.
  struct Case {
    const char* what;
    std::string payload;
    std::string as_string;  // INPUT # into a string
    long double as_number;  // INPUT # into a DOUBLE
  } cases[] = {
      {"plain text", "hello", "hello", 0},
      {"a comma ends the field", "12,34", "12", 12},
      {"quotes keep commas", "\"a,b\",c", "a,b", 0},
      {"a line feed ends the field", "7\nx", "7", 7},
      {"spaces around", "  3.5  ", "3.5", 3.5L},
      {"&H prefix", "&H1F", "&H1F", 31},
      {"an empty message", "", "", 0},
      {"only spaces", "   ", "", 0},
  };
  BasicString* line = string_new(0, false);
  BasicString* field = string_new(0, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(send_all(fd, frame(c.payload) + frame(c.payload) + frame(c.payload)));
    ASSERT_TRUE(line_waiting(s, line));
    EXPECT_EQ(text_of(line), c.payload) << "LINE INPUT # takes the payload unchanged";
    file_input_string(s, field);
    file_input_end(s);
    EXPECT_EQ(text_of(field), c.as_string);
    // The old value passed is -1, yet a payload that is no number, such as "hello", reads as 0:
    // the message was there, so the variable is assigned.
    EXPECT_EQ(file_input_integer(s, DOUBLE, -1), c.as_number);
    file_input_end(s);
    // EOF is 0 here although nothing is left buffered, because it follows whether the last
    // statement found its message.
    EXPECT_EQ(file_eof(s), 0);
    EXPECT_EQ(take_error(), 0u);
  }
}

TEST_F(MessagesTest, SemicolonsContinueAMessage) {
  int32_t a = 0, b = 0;
  pair(&a, &b);
  // Without a new line each PRINT # sends a frame with bit 7 set, and the receiver sees no message
  // until a frame without that bit arrives.
  file_print(a, bstr("one"), false, false, false);
  file_print(a, bstr(",two"), false, false, false);
  BasicString* line = string_new(0, false);
  file_line_input(b, line);
  file_input_end(b);
  EXPECT_EQ(file_eof(b), -1) << "no message until its last frame";
  file_print(a, bstr(",three"), false, false, true);
  ASSERT_TRUE(line_waiting(b, line));
  EXPECT_EQ(text_of(line), "one,two,three");
}

TEST_F(MessagesTest, AFailedReadPutsTheStatementsMessagesBack) {
  int fd = -1;
  int32_t s = stream_with_plain_peer(&fd);
  ASSERT_TRUE(send_all(fd, frame("11")));
  long double first = -5, second = -6;
  // INPUT # of two INT16 variables runs with one message waiting. The first is assigned 11 and the
  // second finds nothing, so file_input_end puts the statement's message back to be read again.
  for (int i = 0; i < 5000 && first != 11; ++i) {
    first = file_input_integer(s, INT16, first);
    second = file_input_integer(s, INT16, second);
    file_input_end(s);
    if (first != 11) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(first, 11);
  EXPECT_EQ(second, -6) << "the second variable keeps its value";
  EXPECT_EQ(file_eof(s), -1);
  // The statement repeated once the second message is there reads both.
  ASSERT_TRUE(send_all(fd, frame("22")));
  // Reset to 0 so both values below come from the repeated statement: 11 again from the message
  // put back, and 22 from the new one.
  first = second = 0;
  for (int i = 0; i < 5000; ++i) {
    first = file_input_integer(s, INT16, first);
    second = file_input_integer(s, INT16, second);
    file_input_end(s);
    if (file_eof(s) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(first, 11);
  EXPECT_EQ(second, 22);
  EXPECT_EQ(file_eof(s), 0);
}

TEST_F(MessagesTest, MessagesOfEverySizeBothWays) {
  int fd = -1;
  int32_t s = stream_with_plain_peer(&fd);
  BasicString* line = string_new(0, false);
  // These sizes reach the length classes: 0 and 1 sit in the header byte, 1000 takes two length
  // bytes and 1,000,000 takes four. The a-to-z cycle makes a misplaced or dropped byte show.
  for (size_t size : {size_t{0}, size_t{1}, size_t{1000}, size_t{1000000}}) {
    SCOPED_TRACE(size);
    std::string payload(size, 'm');
    for (size_t i = 0; i < size; ++i) payload[i] = static_cast<char>('a' + i % 26);
    // Out: the peer reads while PRINT # sends.
    std::string wire;
    // The peer reads on its own thread while PRINT # sends, so a payload larger than the socket
    // buffers can drain as it goes.
    std::thread reader([&] { wire = recv_exact(fd, frame(payload).size()); });
    file_print(s, bstr(payload), false, false, true);
    reader.join();
    EXPECT_TRUE(wire == frame(payload));
    // In: the runtime reads while the peer sends.
    std::thread sender([&] { send_all(fd, frame(payload)); });
    bool got = line_waiting(s, line);
    sender.join();
    ASSERT_TRUE(got);
    EXPECT_TRUE(text_of(line) == payload);
  }
  EXPECT_EQ(tcp_connected(s), -1);
}

TEST_F(MessagesTest, RawBytesWithPutAndGet) {
  int fd = -1;
  int32_t s = stream_with_plain_peer(&fd);
  int32_t number = 0x01020304;
  // PUT # sends raw bytes with no frame header. The expected 04 03 02 01 is the value in a
  // little-endian host's byte order.
  file_put_bytes(s, 0, ByteSpan{&number, 4}, false);
  file_put_string(s, 0, bstr("raw"), false);
  EXPECT_EQ(recv_exact(fd, 7), std::string("\x04\x03\x02\x01" "raw", 7));
  // A fixed-size target needs all its bytes.
  int32_t value = -1;
  ASSERT_TRUE(send_all(fd, "ab"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Only two of four bytes are buffered, so the target keeps -1 and EOF is set. The two bytes
  // stay: the next GET # reads "abcd" as 0x64636261. The sleeps are there because GET # does not
  // wait for bytes.
  file_get_bytes(s, 0, ByteSpan{&value, 4}, false);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(file_eof(s), -1);
  ASSERT_TRUE(send_all(fd, "cdefgh"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  file_get_bytes(s, 0, ByteSpan{&value, 4}, false);
  EXPECT_EQ(value, 0x64636261);
  EXPECT_EQ(file_eof(s), 0);
  // A fixed-length string the same; a variable-length one takes the rest.
  uint8_t storage[3] = {'-', '-', '-'};
  BasicString* fixed = string_fixed_view(storage, 3, false);
  file_get_string(s, 0, fixed, false);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(storage), 3), "efg");
  BasicString* rest = string_new(0, false);
  file_get_string(s, 0, rest, false);
  EXPECT_EQ(text_of(rest), "h");
  file_get_string(s, 0, rest, false);
  EXPECT_EQ(text_of(rest), "") << "nothing buffered: empty, and no EOF";
  EXPECT_EQ(file_eof(s), 0);
  EXPECT_EQ(take_error(), 0u);
}

TEST_F(MessagesTest, PeersThatSplitBreakOrFloodTheFraming) {
  BasicString* line = string_new(0, false);
  {
    SCOPED_TRACE("one byte per write");
    int fd = -1;
    int32_t s = stream_with_plain_peer(&fd);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // The message is split into a frame with bit 7 set and a 300-byte frame, then written one byte
    // at a time with TCP_NODELAY, so headers and payloads arrive in pieces the scan must wait on.
    std::string wire = frame("split ", true) + frame(std::string(300, 's'));
    std::thread sender([&] {
      for (char c : wire) {
        send_all(fd, std::string(1, c));
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
    bool got = line_waiting(s, line);
    sender.join();
    ASSERT_TRUE(got);
    EXPECT_EQ(text_of(line), "split " + std::string(300, 's'));
  }
  struct Case {
    const char* what;
    std::string wire;
  } broken[] = {
      {"a header with bits 3-6 set", frame("ok") + std::string("\x48" "abcd", 5)},
      {"a frame of 2^32-1 bytes", frame("ok") + std::string("\x07\xFF\xFF\xFF\xFF", 5) + std::string(100000, 'f')},
  };
  for (const Case& c : broken) {
    SCOPED_TRACE(c.what);
    int fd = -1;
    int32_t s = stream_with_plain_peer(&fd);
    ASSERT_TRUE(send_all(fd, c.wire));
    ASSERT_TRUE(line_waiting(s, line));
    EXPECT_EQ(text_of(line), "ok");
    file_line_input(s, line);
    file_input_end(s);
    EXPECT_EQ(file_eof(s), -1);
    EXPECT_EQ(tcp_connected(s), 0) << "marked disconnected";
    EXPECT_LE(tcp_connections[static_cast<size_t>(~s)].buffer.bytes.size(), size_t{65536});
  }
  {
    SCOPED_TRACE("a message continued without end");
    int fd = -1;
    int32_t s = stream_with_plain_peer(&fd);
    std::atomic<bool> stop{false};
    std::thread flood([&] {
      std::string chunk;
      // Each chunk holds 4096 frames of 250 bytes with bit 7 set, 252 bytes each on the wire, so
      // the message never ends.
      for (int i = 0; i < 4096; ++i) chunk += frame(std::string(250, 'f'), true);
      while (!stop && send_all(fd, chunk)) {
      }
    });
    size_t most = 0;
    for (int i = 0; i < 20000 && tcp_connected(s) != 0; ++i) {
      // One pump takes at most its bound before the program goes on.
      size_t before = receive_waiting(tcp_connections[static_cast<size_t>(~s)].buffer);
      file_line_input(s, line);
      file_input_end(s);
      size_t after = receive_waiting(tcp_connections[static_cast<size_t>(~s)].buffer);
      if (after > before) most = std::max(most, after - before);
    }
    stop = true;
    EXPECT_EQ(tcp_connected(s), 0) << "over the bound";
    EXPECT_EQ(file_eof(s), -1);
    EXPECT_LE(most, TCP_PUMP_BOUND);
    EXPECT_LE(tcp_connections[static_cast<size_t>(~s)].buffer.bytes.size(), TCP_BUFFER_BOUND);
    // Shutting the socket lets the flooder's send_all fail, so its thread can be joined.
    shutdown(fd, SHUT_RDWR);
    flood.join();
  }
}
}  // namespace

namespace {
TEST_F(MessagesTest, ASendToAPeerThatStopsReadingGivesUp) {
  int fd = -1;
  int32_t s = stream_with_plain_peer(&fd);  // the peer never reads
  std::string block(1 << 20, 'b');
  BasicString* text = bstr(block);
  int sends = 0;
  // Each round sends one 1 MiB message to a peer that never reads. Once the buffers fill, a send
  // gives up and the stream is marked disconnected with no error, well before 1000 rounds.
  while (tcp_connected(s) != 0 && sends < 1000) {
    file_print(s, text, false, false, true);
    ++sends;
  }
  EXPECT_EQ(tcp_connected(s), 0) << "marked disconnected after the send timeout";
  EXPECT_LT(sends, 1000);
  EXPECT_EQ(take_error(), 0u);
}
}  // namespace
