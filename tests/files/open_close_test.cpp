// OPEN in its modes and forms, CLOSE, FREEFILE, the queries, SEEK, LOCK and
// UNLOCK, sharing between opens, read-only files and a full disk.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "runtime/files/record_io.h"
#include "runtime/files/sequential_io.h"
#include "runtime/files/stream_table.h"
#include "tests/files/files_fixture.h"

using namespace basicrt::internal;

namespace {
// The mode codes that file_open takes as its second argument; the other two test files define the
// same values for the modes they use.
constexpr int32_t RANDOM = 1, BINARY = 2, INPUT = 3, OUTPUT = 4, APPEND = 5;

// Runs the body with the rights of an ordinary user when the tests run as
// root (who may write any file), so that read-only files are read-only.
template <class Body>
void as_ordinary_user(Body body) {
  // Only the effective user id changes, so the switch back to 0 below works; an ASSERT that fails
  // inside body returns from the lambda alone, so that switch still runs.
  bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(seteuid(65534), 0);
  }
  body();
  if (root) {
    ASSERT_EQ(seteuid(0), 0);
  }
}

using OpenTest = FilesTest;

TEST_F(OpenTest, ModesCreateEmptyOrKeepTheFile) {
  // The arguments are name, mode, access, lock, file number, record length and whether a length
  // was given, in the order that every file_open call below uses.
  file_open(name("missing"), INPUT, 0, 0, 1, 0, false);
  EXPECT_EQ(take_error(), 53u) << "INPUT needs the file";
  EXPECT_EQ(free_file_number(), 1) << "a failed OPEN leaves the number free";
  // Each create mode opens on #1 and closes it before the next mode, so the same number is free
  // every time round.
  for (int32_t mode : {OUTPUT, APPEND, RANDOM, BINARY}) {
    std::string file = "new" + std::to_string(mode);
    file_open(name(file), mode, 0, 0, 1, 0, false);
    EXPECT_EQ(take_error(), 0u) << mode;
    file_close(1, true);
    EXPECT_EQ(access(path(file).c_str(), F_OK), 0) << "mode " << mode << " creates the file";
  }
  write("old", "old text");
  file_open(name("old"), OUTPUT, 0, 0, 1, 0, false);
  file_close(1, true);
  EXPECT_EQ(read("old"), "") << "OUTPUT empties";
  write("log", "one\r\n");
  file_open(name("log"), APPEND, 0, 0, 2, 0, false);
  // The last argument ends the line, which is why "two" is followed by CR LF in the file.
  file_print(2, bstr("two"), false, false, true);
  // Number 0 closes the open numbers, which the sharing test's loop also needs before it reopens
  // #1 and #2.
  file_close(0, false);
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(read("log"), "one\r\ntwo\r\n") << "APPEND writes after the end";
}

TEST_F(OpenTest, NumbersLengthsAndNamesThatAreRefused) {
  struct Case {
    const char* what;
    int32_t number;
    int64_t length;
    bool length_given;
    std::string file;
    uint32_t error;
  } cases[] = {
      {"LEN = 0", 1, 0, true, "f", 5},
      {"LEN = -5", 1, -5, true, "f", 5},
      {"a record beyond the bound", 1, RECORD_LENGTH_LIMIT + 1, true, "f", 5},
      {"#0", 0, 0, false, "f", 52},
      {"a number beyond the bound", FILE_NUMBER_LIMIT + 1, 0, false, "f", 5},
      {"a NUL in the name", 1, 0, false, std::string("a\0b", 3), 64},
      {"a folder that is not there", 1, 0, false, "nowhere/f", 76},
      {"a folder as a file", 1, 0, false, ".", 70},
      {"COM:", 1, 0, false, "", 64},
      {"COM1:9600,X", 1, 0, false, "", 64},
  };
  for (const Case& c : cases) {
    // A case with an empty file passes its description as the name, so "COM:" and "COM1:9600,X"
    // reach file_open as written, not inside the test folder.
    BasicString* n = c.file.empty() ? bstr(c.what) : name(c.file);
    file_open(n, RANDOM, 0, 0, c.number, c.length, c.length_given);
    EXPECT_EQ(take_error(), c.error) << c.what;
  }
  // Had the name been cut at the NUL, the OPEN of "a\0b" would have created "a" in the folder.
  EXPECT_EQ(access(path("a").c_str(), F_OK), -1) << "the name was not cut at its NUL";
  EXPECT_LT(file_numbers.size(), 100u) << "refused numbers do not grow the table";

  file_open(name("f"), RANDOM, 0, 0, 1, -1, true);
  EXPECT_EQ(take_error(), 0u);
  file_seek(1, 2);
  EXPECT_EQ(file_loc(1), 2) << "LEN = -1 gives records of 128 bytes";
  // #1 is still open from the line above, so any OPEN on it fails with 55, whatever the file.
  file_open(name("g"), RANDOM, 0, 0, 1, 0, false);
  EXPECT_EQ(take_error(), 55u);
  file_close(7, true);
  EXPECT_EQ(take_error(), 0u) << "closing a number that is not open does nothing";
}

TEST_F(OpenTest, FreeFileAndClassicForms) {
  EXPECT_EQ(free_file_number(), 1);
  // The classic form takes the mode as a string; both lower-case "o" and the whole word "Random"
  // are accepted.
  file_open_classic(bstr("o"), 1, name("a"), 0, false);
  file_open_classic(bstr("Random"), 3, name("b"), 16, true);
  EXPECT_EQ(take_error(), 0u);
  // #1 and #3 are taken, so 2 is the lowest free number.
  EXPECT_EQ(free_file_number(), 2);
  file_open_classic(bstr("X"), 2, name("c"), 0, false);
  EXPECT_EQ(take_error(), 54u);
  // An empty mode string is refused with the same 54 as an unknown letter.
  file_open_classic(bstr(""), 2, name("c"), 0, false);
  EXPECT_EQ(take_error(), 54u);
  file_print(1, bstr("x"), false, false, false);
  EXPECT_EQ(take_error(), 0u) << "the O form is OUTPUT";
  file_print(3, bstr("x"), false, false, false);
  EXPECT_EQ(take_error(), 54u) << "the R form is RANDOM";
  // With LEN 16 nothing has been written yet, so SEEK moves the position while LOF stays 0.
  file_seek(3, 3);
  EXPECT_EQ(file_seek_position(3), 3);
  EXPECT_EQ(file_lof(3), 0);
  // "a" was created by the O form on #1, which is still open; this second open for reading is let
  // in.
  file_open_classic(bstr("i"), 4, name("a"), 0, false);
  EXPECT_EQ(take_error(), 0u);
}

TEST_F(OpenTest, EofLocLofAndSeek) {
  // The file is six bytes with byte 26 first; EOF treats that byte as the end, while LOF still
  // counts all six.
  write("z", std::string("\x1a" "after", 6));
  file_open(name("z"), INPUT, 0, 0, 1, 0, false);
  EXPECT_EQ(file_eof(1), -1) << "a first byte 26 is the end at once";
  EXPECT_EQ(file_lof(1), 6);
  write("t", "abc");
  file_open(name("t"), INPUT, 0, 0, 2, 0, false);
  EXPECT_EQ(file_eof(2), 0);
  EXPECT_EQ(file_loc(2), 1);
  // file_input_chars takes the count first and the file number second.
  EXPECT_EQ(text_of(file_input_chars(3, 2)), "abc");
  EXPECT_EQ(file_eof(2), -1);
  file_open(name("r"), RANDOM, 0, 0, 3, 100, true);
  // Records count from 1, so SEEK 0 is refused with 63.
  file_seek(3, 0);
  EXPECT_EQ(take_error(), 63u);
  file_seek(3, 3);
  EXPECT_EQ(file_seek_position(3), 3);
  int32_t value = 7;
  // With the last argument false, the record number is not used and the bytes go where SEEK left
  // the position: record 3 of LEN 100 starts at (3-1)*100 = 200, and 4 bytes end the file at 204.
  file_put_bytes(3, 0, ByteSpan{&value, 4}, false);
  EXPECT_EQ(file_lof(3), 204) << "SEEK 3 moved to byte 200";
  // 2^62 records of 100 bytes would start past 2^63 bytes, beyond any int64 offset.
  file_seek(3, (int64_t{1} << 62));
  EXPECT_EQ(take_error(), 63u) << "a record beyond any file";
  file_open(name("b"), BINARY, 0, 0, 4, 0, false);
  file_seek(4, 11);
  // For BINARY the two queries differ by one: file_seek_position returns the 11 given to SEEK, and
  // file_loc returns 10.
  EXPECT_EQ(file_loc(4), 10);
  EXPECT_EQ(file_seek_position(4), 11);
  EXPECT_EQ(file_lof(9), 0);
  EXPECT_EQ(take_error(), 52u);
  // A negative number also gives 0 and 52.
  EXPECT_EQ(file_eof(-3), 0);
  EXPECT_EQ(take_error(), 52u) << "a TCP/IP number without the net layer";
}

TEST_F(OpenTest, RawTransfersByNumber) {
  file_open(name("b"), BINARY, 0, 0, 1, 0, false);
  // The position here is a byte offset from 0, so "xyz" fills bytes 2 to 4 after two zero bytes;
  // -1 on the next line writes at the current position, 5.
  file_write_bytes(1, 2, reinterpret_cast<const uint8_t*>("xyz"), 3);
  file_write_bytes(1, -1, reinterpret_cast<const uint8_t*>("!"), 1);
  uint8_t buffer[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  // Only six bytes exist, so the last two of the eight are set to 0 rather than left at 1, as the
  // expected string shows.
  file_read_bytes(1, 0, buffer, 8);
  EXPECT_EQ(take_error(), 0u) << "a short read is no error";
  EXPECT_EQ(file_bytes_read(), 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 8), std::string("\0\0xyz!\0\0", 8));
  // -1 stands for the current position; any other negative position is refused with 5.
  file_read_bytes(1, -5, buffer, 1);
  EXPECT_EQ(take_error(), 5u);
  write("t", "ab");
  file_open(name("t"), INPUT, 0, 0, 2, 0, false);
  file_write_bytes(2, -1, buffer, 1);
  EXPECT_EQ(take_error(), 75u);
  EXPECT_EQ(file_read_char(2), 'a');
  EXPECT_EQ(file_read_char(2), 'b');
  // At the end file_read_char gives -1; for a number that is not open it gives -2 and sets 52.
  EXPECT_EQ(file_read_char(2), -1);
  EXPECT_EQ(file_read_char(3), -2);
  EXPECT_EQ(take_error(), 52u);
}

TEST_F(OpenTest, SharingBetweenOpensOfOneFile) {
  struct Case {
    int32_t first_lock, second_mode, second_access, second_lock;
    uint32_t error;
  } cases[] = {
      {2, RANDOM, 0, 0, 70},  // LOCK READ WRITE lets nobody in
      {3, INPUT, 0, 0, 70},   // LOCK READ refuses readers
      {2, OUTPUT, 0, 0, 70},  // ... and OUTPUT's emptying does not happen
      {3, OUTPUT, 0, 0, 0},   // LOCK READ lets writers in
      {4, INPUT, 0, 0, 0},    // LOCK WRITE lets readers in
      {4, APPEND, 0, 0, 70},
      {1, RANDOM, 0, 2, 70},  // a second open may not lock out the first
      {1, RANDOM, 0, 1, 0},   // SHARED both
  };
  // Each case rewrites "shared" with "data", opens it on #1 with the first lock and on #2 with the
  // second mode, access and lock, then closes both.
  for (const Case& c : cases) {
    write("shared", "data");
    file_open(name("shared"), RANDOM, 0, c.first_lock, 1, 0, false);
    ASSERT_EQ(take_error(), 0u);
    file_open(name("shared"), c.second_mode, c.second_access, c.second_lock, 2, 0, false);
    EXPECT_EQ(take_error(), c.error) << c.first_lock << " then " << c.second_mode;
    file_close(0, false);
    // Only an OUTPUT open that succeeds empties the file, so every other case must find the four
    // bytes unchanged.
    if (c.second_mode != OUTPUT || c.error != 0) {
      EXPECT_EQ(read("shared"), "data");
    }
  }
  // RANDOM falls back to reading only when only writing is locked out.
  file_open(name("shared"), RANDOM, 0, 4, 1, 0, false);
  file_open(name("shared"), BINARY, 0, 0, 2, 0, false);
  EXPECT_EQ(take_error(), 0u);
  // #2 was let in for reading only, so the PUT fails with 75 instead of the OPEN failing with 70;
  // both numbers stay open until TearDown.
  file_put_bytes(2, 1, ByteSpan{const_cast<char*>("X"), 1}, true);
  EXPECT_EQ(take_error(), 75u);
}

TEST_F(OpenTest, LockAndUnlockRanges) {
  write("db", std::string(1000, 'r'));
  // Lock 1 on both opens is SHARED, so the two opens of one file can exist side by side.
  file_open(name("db"), RANDOM, 0, 1, 1, 100, true);
  file_open(name("db"), RANDOM, 0, 1, 2, 100, true);
  // As the calls below use it, the last argument is 3 when both records are given, 1 when only the
  // first is, and 0 for the whole file.
  file_lock(1, 2, 3, 3);  // records 2 and 3: bytes 100-299
  EXPECT_EQ(take_error(), 0u);
  char record[100];
  // Record 3 spans bytes 200 to 299, inside the locked range, while record 4 on the next call
  // starts at 300.
  file_get_bytes(2, 3, ByteSpan{record, 100}, true);
  EXPECT_EQ(take_error(), 70u) << "another open reads a locked record";
  file_get_bytes(2, 4, ByteSpan{record, 100}, true);
  EXPECT_EQ(take_error(), 0u);
  file_get_bytes(1, 3, ByteSpan{record, 100}, true);
  EXPECT_EQ(take_error(), 0u) << "the locking open itself may";
  file_lock(2, 3, 0, 1);
  EXPECT_EQ(take_error(), 70u) << "an overlapping lock";
  file_unlock(1, 2, 0, 1);
  EXPECT_EQ(take_error(), 70u) << "only the range as locked can be unlocked";
  file_unlock(1, 2, 3, 3);
  EXPECT_EQ(take_error(), 0u);
  file_lock(2, 3, 0, 1);
  EXPECT_EQ(take_error(), 0u);
  file_lock(1, 0, 0, 1);
  EXPECT_EQ(take_error(), 5u) << "a first record below 1";
  file_lock(1, 0, 0, 0);
  EXPECT_EQ(take_error(), 70u) << "the whole file overlaps record 3";
  file_close(2, true);
  file_lock(1, 0, 0, 0);
  EXPECT_EQ(take_error(), 0u) << "CLOSE releases its locks";
}

TEST_F(OpenTest, ALockHeldByAnotherProcess) {
  write("db", std::string(100, 'r'));
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  // The child takes an open-file-description write lock on the 5 bytes from offset 10, reports 'y'
  // or 'n' through ready, then blocks on done until the parent lets it exit.
  if (child == 0) {
    int h = open(path("db").c_str(), O_RDWR);
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = 10;
    l.l_len = 5;
    char c = fcntl(h, F_OFD_SETLK, &l) == 0 ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(done[0], &c, 1);
    _exit(0);
  }
  char c = 0;
  // Waiting for the child's answer makes sure the lock is held before the runtime tries its own.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  file_open(name("db"), BINARY, 0, 0, 1, 0, false);
  // Bytes 1 to 20 take in the child's bytes at offsets 10 to 14, so this lock is refused with 70.
  file_lock(1, 1, 20, 3);
  EXPECT_EQ(take_error(), 70u);
  // Bytes 16 to 20 stay clear of those five bytes, so this lock is granted.
  file_lock(1, 16, 20, 3);
  EXPECT_EQ(take_error(), 0u) << "bytes outside the other lock";
  (void)!::write(done[1], "x", 1);
  int status = 0;
  // Once the child has exited, its descriptor is closed, which drops its lock; waitpid makes sure
  // that has happened before the next lock.
  waitpid(child, &status, 0);
  file_lock(1, 1, 15, 3);
  EXPECT_EQ(take_error(), 0u) << "free once the other process has ended";
}

TEST_F(OpenTest, ReadOnlyFilesOpenForReading) {
  write("ro", "record");
  // The folder from mkdtemp is 0700 and belongs to the user who ran the tests, so it is opened to
  // everyone so that the ordinary user can reach the file.
  chmod(path("ro").c_str(), 0444);
  chmod(folder.c_str(), 0777);
  as_ordinary_user([&] {
    for (int32_t mode : {RANDOM, BINARY}) {
      // RANDOM and BINARY with no ACCESS fall back to reading a file that cannot be written: OPEN
      // and GET succeed, and only PUT fails with 75.
      file_open(name("ro"), mode, 0, 0, 1, 6, true);
      EXPECT_EQ(take_error(), 0u);
      char bytes[6] = {};
      file_get_bytes(1, 1, ByteSpan{bytes, 6}, true);
      EXPECT_EQ(std::string(bytes, 6), "record");
      file_put_bytes(1, 1, ByteSpan{bytes, 6}, true);
      EXPECT_EQ(take_error(), 75u);
      file_close(1, true);
    }
    // OUTPUT has no such fallback and fails with 70.
    file_open(name("ro"), OUTPUT, 0, 0, 1, 0, false);
    EXPECT_EQ(take_error(), 70u);
    file_open(name("ro"), RANDOM, 1, 0, 1, 0, false);
    EXPECT_EQ(take_error(), 70u) << "ACCESS READ WRITE has no fallback";
  });
  // The file is read back after as_ordinary_user has switched back, and it still holds its six
  // bytes.
  EXPECT_EQ(read("ro"), "record");
}

TEST_F(OpenTest, AFullDiskIsAWriteError) {
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // From here on, files may grow to 100 bytes at most.
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  file_open(name("r"), RANDOM, 0, 0, 1, 64, true);
  char record[64];
  std::memset(record, 'x', sizeof record);
  file_put_bytes(1, 1, ByteSpan{record, 64}, true);
  EXPECT_EQ(take_error(), 0u);
  // Record 1 fills bytes 0 to 63, but record 2 would end at byte 128, past the 100-byte limit.
  file_put_bytes(1, 2, ByteSpan{record, 64}, true);
  EXPECT_EQ(take_error(), 75u) << "the second record does not fit";
  file_open(name("t"), OUTPUT, 0, 0, 2, 0, false);
  // Twenty lines of ten characters plus CR LF come to 240 bytes, past the limit, yet no error
  // shows while they are buffered.
  for (int i = 0; i < 20; ++i) file_print(2, bstr("0123456789"), false, false, true);
  EXPECT_EQ(take_error(), 0u) << "lines wait in the buffer";
  file_open(name("other"), INPUT, 0, 0, 3, 0, false);
  EXPECT_EQ(take_error(), 53u) << "another OPEN writes the lines out and cannot report their failure";
  file_close(2, true);
  EXPECT_EQ(take_error(), 75u) << "CLOSE reports the lines that did not fit";
  EXPECT_EQ(free_file_number(), 2) << "and the number is free";
  // The EXPECTs above never leave the test early, so the limit is set back before any later test
  // runs.
  setrlimit(RLIMIT_FSIZE, &old);
}
}  // namespace
