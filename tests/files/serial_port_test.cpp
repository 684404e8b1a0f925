// Serial-port names and option lists, and a port on a pseudo-terminal.
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "runtime/core/frame_state.h"
#include "runtime/files/com_options.h"
#include "runtime/files/sequential_io.h"
#include "runtime/files/stream_table.h"
#include "tests/files/files_fixture.h"

using namespace basicrt::internal;

namespace {
// Passes the string's bytes and length to parse_com_name without a terminator; the returned kind
// says whether the fields of o were filled.
ComNameKind parse(const std::string& name, ComOptions* o) {
  return parse_com_name(reinterpret_cast<const uint8_t*>(name.data()), name.size(), o);
}

// In the table, parity is expected as 0 for N, 1 for o, 3 for M and 2 when empty. Stop bits are in
// tenths: "1" gives 10 and "2" gives 20. With no stop field, 110 baud gives 20, five data bits
// give 15, and other cases give 10.
TEST(ComOptions, NamesAndOptionLists) {
  struct Case {
    const char* name;
    ComNameKind kind;
    uint32_t port, baud, parity, data, stop;
  } cases[] = {
      {"COM1:9600,N,8,1", COM_PORT, 1, 9600, 0, 8, 10},
      {"com1:", COM_PORT, 1, 300, 2, 7, 10},
      {"COM255:110", COM_PORT, 255, 110, 2, 7, 20},
      {"COM2:75,,5", COM_PORT, 2, 75, 2, 5, 15},
      {"COM3:1200,o,7,2,RS,ASC,LF,CD0,CS500,DS0,OP", COM_PORT, 3, 1200, 1, 7, 20},
      {"COM4:,M,6", COM_PORT, 4, 300, 3, 6, 10},
      {"COM01:", COM_NOT_A_PORT, 0, 0, 0, 0, 0},
      {"COMX:", COM_NOT_A_PORT, 0, 0, 0, 0, 0},
      {"COM1", COM_NOT_A_PORT, 0, 0, 0, 0, 0},
      {"data.txt", COM_NOT_A_PORT, 0, 0, 0, 0, 0},
      {"COM:", COM_MALFORMED, 0, 0, 0, 0, 0},
      {"COM256:", COM_MALFORMED, 0, 0, 0, 0, 0},
      {"COM4294967297:", COM_MALFORMED, 0, 0, 0, 0, 0},
      {"COM1:9600,X", COM_MALFORMED, 0, 0, 0, 0, 0},
      {"COM1:0", COM_MALFORMED, 0, 0, 0, 0, 0},
      {"COM1:09600", COM_MALFORMED, 0, 0, 0, 0, 0},
      {"COM1:4294967297", COM_MALFORMED, 0, 0, 0, 0, 0},
      {"COM1:9600,N,9", COM_MALFORMED, 0, 0, 0, 0, 0},
      {"COM1:9600,N,8,1.5", COM_MALFORMED, 0, 0, 0, 0, 0},
      {"COM1:9600,N,8,1,", COM_MALFORMED, 0, 0, 0, 0, 0},
      {"COM1:9600,N,8,1,BIN,ASC", COM_MALFORMED, 0, 0, 0, 0, 0},
      {"COM1:9600,N,8,1,RS,RS", COM_MALFORMED, 0, 0, 0, 0, 0},
      {"COM1:9600,N,8,1,CS65536", COM_MALFORMED, 0, 0, 0, 0, 0},
      {"COM1:9600,N,8,1,RS1", COM_MALFORMED, 0, 0, 0, 0, 0},
      {"COM1:9600,N,8,1,XYZW", COM_MALFORMED, 0, 0, 0, 0, 0},
  };
  // A wrong kind ends the test at the first bad name. The fields are compared only for COM_PORT,
  // since the other kinds give no values to check.
  for (const Case& c : cases) {
    ComOptions o{};
    ASSERT_EQ(parse(c.name, &o), c.kind) << c.name;
    if (c.kind != COM_PORT) continue;
    EXPECT_EQ(o.port, c.port) << c.name;
    EXPECT_EQ(o.baud, c.baud) << c.name;
    EXPECT_EQ(o.parity, c.parity) << c.name;
    EXPECT_EQ(o.data_bits, c.data) << c.name;
    EXPECT_EQ(o.stop_bits, c.stop) << c.name;
  }
  // One ComOptions is reused across three parses without a reset, so these checks also show that
  // each parse recomputes open_timeout and lf_option. CD100 with DS2000 gives 10 × 2000 = 20000.
  // DS9000 would give 90000, which is capped at 65535.
  ComOptions o{};
  parse("COM3:1200,o,7,2,RS,ASC,LF,CD0,CS500,DS0,OP", &o);
  EXPECT_EQ(o.rts_off, 1);
  EXPECT_EQ(o.ascii_mode, 1);
  EXPECT_EQ(o.lf_option, 1);
  EXPECT_EQ(o.cts_timeout, 500u);
  EXPECT_EQ(o.dsr_timeout, 0u);
  EXPECT_EQ(o.open_timeout, 10000u);
  parse("COM1:,,,,CD100,DS2000,LF", &o);
  EXPECT_EQ(o.open_timeout, 20000u) << "ten times the larger of CD and DS";
  EXPECT_EQ(o.lf_option, 0) << "LF only with ASC";
  parse("COM1:,,,,DS9000", &o);
  EXPECT_EQ(o.open_timeout, 65535u);
}

class SerialPortTest : public FilesTest {
 protected:
  // Points BASICRT_COM1 at the slave device's name so that opening COM1: reaches this
  // pseudo-terminal; the test talks through master.
  void SetUp() override {
    FilesTest::SetUp();
    char device[128];
    ASSERT_EQ(openpty(&master, &slave, device, nullptr, nullptr), 0);
    setenv("BASICRT_COM1", device, 1);
  }
  // The fixture's own teardown runs first, while both descriptors are still open; only then are
  // the pseudo-terminal ends closed.
  void TearDown() override {
    FilesTest::TearDown();
    close(master);
    close(slave);
    unsetenv("BASICRT_COM1");
  }
  // Reads until count bytes have arrived or read returns 0 or an error. If fewer bytes come, it
  // blocks until the port supplies more or fails.
  std::string take_from_port(size_t count) {
    std::string got;
    char buffer[256];
    while (got.size() < count) {
      ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }
  int master = -1, slave = -1;
};

// The settings are read back from the slave side, which the runtime opened as COM1.
TEST_F(SerialPortTest, TheOptionListSetsTheTerminal) {
  file_open(bstr("COM1:9600,N,8,1"), 0, 0, 0, 1, 0, false);
  ASSERT_EQ(take_error(), 0u);
  termios t{};
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
  file_close(1, true);
  file_open(bstr("COM1:2400,O,7,2"), 0, 0, 0, 1, 0, false);
  ASSERT_EQ(take_error(), 0u);
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B2400));
  // A pseudo-terminal keeps eight data bits and no parity generation whatever
  // it is told; the odd parity shows in PARODD and in the input check.
  EXPECT_EQ(t.c_cflag & (PARODD | CSTOPB), static_cast<tcflag_t>(PARODD | CSTOPB));
  EXPECT_NE(t.c_iflag & INPCK, 0u);
  // No BASICRT_COM2 is set by this fixture, so COM2 has no device and the open gives error 68.
  file_open(bstr("COM2:"), 0, 0, 0, 2, 0, false);
  EXPECT_EQ(take_error(), 68u) << "no such device";
  // 12345 has no termios speed constant, so the open is refused with the same error 68.
  file_open(bstr("COM1:12345"), 0, 0, 0, 2, 0, false);
  EXPECT_EQ(take_error(), 68u) << "a speed the terminal cannot take";
}

// DS200 limits each input wait to 200 ms, which keeps the empty-port read near the end short.
TEST_F(SerialPortTest, BytesBothWaysWithLoneCrLineEnds) {
  file_open(bstr("COM1:9600,N,8,1,DS200"), 0, 0, 0, 1, 0, false);
  ASSERT_EQ(take_error(), 0u);
  // PRINT # ends the line with CR LF, so seven bytes are awaited.
  file_print(1, bstr("HELLO"), false, false, true);
  EXPECT_EQ(take_from_port(7), "HELLO\r\n");
  const char incoming[] = "12\r34\rfirst line\rsecond\r";
  ASSERT_EQ(::write(master, incoming, sizeof incoming - 1), static_cast<ssize_t>(sizeof incoming - 1));
  EXPECT_EQ(file_input_integer(1, 16), 12.0L);
  EXPECT_EQ(file_input_integer(1, 16), 34.0L) << "the byte after a lone CR is not lost";
  BasicString* line = string_new(0, true);
  file_line_input(1, line);
  EXPECT_EQ(text_of(line), "first line");
  file_line_input(1, line);
  EXPECT_EQ(text_of(line), "second");
  EXPECT_EQ(take_error(), 0u);
  // file_eof gives -1 here because no byte is waiting.
  EXPECT_EQ(file_eof(1), -1) << "nothing waits";
  // Nothing was written, so this read waits out the DS time-out and raises error 62.
  file_line_input(1, line);
  EXPECT_EQ(take_error(), 62u) << "after the DS time-out";
  ASSERT_EQ(::write(master, "xyz", 3), 3);
  // Reads exactly three characters, with no line end needed.
  EXPECT_EQ(text_of(file_input_chars(3, 1)), "xyz");
}
// A minute's DS time-out does not hold a program that must stop (its window
// was closed) for that minute.
TEST_F(SerialPortTest, AWaitEndsWhenTheProgramMustStop) {
  file_open(bstr("COM1:9600,N,8,1,DS60000"), 0, 0, 0, 1, 0, false);
  ASSERT_EQ(take_error(), 0u);
  // Sets the stop flag after 100 ms, while file_line_input is still inside its 60-second DS wait.
  std::thread closer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop_requested.store(1);
  });
  auto start = std::chrono::steady_clock::now();
  BasicString* line = string_new(0, true);
  file_line_input(1, line);
  auto waited = std::chrono::steady_clock::now() - start;
  closer.join();
  // Clears the flag again so later tests are not told to stop.
  stop_requested.store(0);
  // Thirty seconds is far below the minute the wait could otherwise take; the read still ends with
  // error 62.
  EXPECT_LT(waited, std::chrono::seconds(30));
  EXPECT_EQ(take_error(), 62u);
}
}  // namespace
