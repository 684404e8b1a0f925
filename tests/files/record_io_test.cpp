// GET # and PUT # of numbers, fixed and variable-length strings and records;
// FIELD, LSET and RSET.
#include <malloc.h>

#include <cstring>

#include "runtime/files/field_buffer.h"
#include "runtime/files/record_io.h"
#include "runtime/files/sequential_io.h"
#include "tests/files/files_fixture.h"

using namespace basicrt::internal;

namespace {
// The same mode codes as in open_close_test.cpp.
constexpr int32_t RANDOM = 1, BINARY = 2;

using RecordTest = FilesTest;

// Little-endian bytes of a value, built without the runtime.
template <class T>
std::string bytes_of(T value) {
  // The expected files are built from these bytes, so they follow the host's own layout of each
  // type.
  std::string out(sizeof value, '\0');
  std::memcpy(out.data(), &value, sizeof value);
  return out;
}

TEST_F(RecordTest, NumbersAndFixedStringsLieAsInMemory) {
  // With LEN 10, record n starts at byte (n-1)*10.
  file_open(name("r"), RANDOM, 0, 0, 1, 10, true);
  int32_t long_value = 0x01020304;
  // Record 3 is bytes 20 to 29; the long takes bytes 20 to 23, and the rest of the record is left
  // unwritten.
  file_put_bytes(1, 3, ByteSpan{&long_value, 4}, true);
  EXPECT_EQ(file_seek_position(1), 4) << "the position moved to the record's end (byte 30)";
  int16_t integer = -2;
  float single = 1.5f;
  file_put_bytes(1, 1, ByteSpan{&integer, 2}, true);
  // The PUT of record 1 left the position at record 2, so the single lands at byte 10 and bytes 2
  // to 9 stay zero.
  file_put_bytes(1, -7, ByteSpan{&single, 4}, false);  // the position, not -7
  char fixed[10] = {'N', 'A', 'M', 'E', ' ', ' ', ' ', ' ', ' ', ' '};
  file_put_bytes(1, 4, ByteSpan{fixed, 10}, true);
  double twelve = 0.1;
  file_put_bytes(1, 5, ByteSpan{&twelve, 8}, true);
  // Eleven bytes do not fit a 10-byte record, so nothing is written and the file keeps the 48
  // bytes that the expected string adds up to.
  file_put_bytes(1, 6, ByteSpan{fixed, 11}, true);
  EXPECT_EQ(take_error(), 59u) << "a variable longer than the record";
  file_close(1, true);
  EXPECT_EQ(take_error(), 0u);
  // 2 + 8 + 4 + 6 bytes fill records 1 and 2, 4 + 6 fill record 3, then 10 and 8 bytes go to
  // records 4 and 5.
  std::string expected = bytes_of<int16_t>(-2) + std::string(8, '\0') + bytes_of(1.5f) + std::string(6, '\0') +
                         "\x04\x03\x02\x01" + std::string(6, '\0') + "NAME      " + bytes_of(0.1);
  EXPECT_EQ(read("r"), expected);

  file_open(name("r"), RANDOM, 0, 0, 1, 10, true);
  int32_t back = 0;
  file_get_bytes(1, 3, ByteSpan{&back, 4}, true);
  double d = 0;
  file_get_bytes(1, 5, ByteSpan{&d, 8}, true);
  EXPECT_EQ(back, 0x01020304);
  EXPECT_EQ(d, 0.1);
  EXPECT_EQ(file_eof(1), 0);
  // After reading record 5 the position is record 6, byte 50, past the 48-byte file, so all eight
  // bytes of d are set to zero.
  file_get_bytes(1, 5, ByteSpan{&d, 8}, false);
  EXPECT_EQ(take_error(), 0u) << "GET past the end is no error";
  EXPECT_EQ(d, 0.0) << "the bytes not read are zero";
  EXPECT_EQ(file_eof(1), -1);
}

TEST_F(RecordTest, RecordPositionsThatWouldOverflow) {
  file_open(name("r"), RANDOM, 0, 0, 1, 128, true);
  char record[128];
  std::memset(record, 'a', sizeof record);
  file_put_bytes(1, 1, ByteSpan{record, 128}, true);
  std::memset(record, 'b', sizeof record);
  // LEN 128 is 2^7, so record 2^57 + 1 would start at byte 2^57 * 2^7 = 2^64, past any int64
  // offset.
  file_put_bytes(1, (int64_t{1} << 57) + 1, ByteSpan{record, 128}, true);
  EXPECT_EQ(take_error(), 63u);
  file_put_bytes(1, INT64_MAX, ByteSpan{record, 1}, true);
  EXPECT_EQ(take_error(), 63u);
  // Record 0 lies below the first record and is refused the same way.
  file_put_bytes(1, 0, ByteSpan{record, 1}, true);
  EXPECT_EQ(take_error(), 63u);
  // file_put_record checks the same bound even with no FIELD set up.
  file_put_record(1, (int64_t{1} << 57) + 1, true);
  EXPECT_EQ(take_error(), 63u);
  file_close(1, true);
  EXPECT_EQ(read("r"), std::string(128, 'a')) << "record 1 is untouched";
}

TEST_F(RecordTest, VariableLengthStringsCarryTheirPrefix) {
  file_open(name("r"), RANDOM, 0, 0, 1, 64, true);
  // A variable-length string is written as a 2-byte length followed by its text, 7 bytes in all
  // for "hello".
  file_put_string(1, 1, bstr("hello"), true);
  BasicString* back = string_new(0, true);
  file_get_string(1, 1, back, true);
  EXPECT_EQ(text_of(back), "hello");
  file_put_string(1, 2, bstr(std::string(63, 'x')), true);
  // 2 prefix bytes plus 63 characters make 65, one more than LEN 64.
  EXPECT_EQ(take_error(), 59u) << "prefix and text longer than the record";
  file_close(1, true);
  EXPECT_EQ(read("r"), std::string("\x05\x00hello", 7)) << "only the prefix and the text are written";

  // Longer than 32,767: the 8-byte prefix.
  std::string big(40000, 'q');
  // LEN 40008 is exactly 8 prefix bytes plus the 40000 characters.
  file_open(name("big"), RANDOM, 0, 0, 1, 40008, true);
  file_put_string(1, 1, bstr(big), true);
  file_get_string(1, 1, back, true);
  EXPECT_EQ(take_error(), 0u);
  EXPECT_TRUE(text_of(back) == big) << back->length;
  file_close(1, true);
  EXPECT_EQ(read("big").substr(0, 8), std::string("\x40\x9C\x01\x00\x00\x00\x00\x00", 8));
}

TEST_F(RecordTest, APrefixThatClaimsTooMuchIsRefused) {
  struct Case {
    const char* what;
    std::string record;
    int64_t length;
  } cases[] = {
      {"2^63 - 1 in the long prefix", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8) + std::string(8, 'z'), 16},
      {"a short prefix beyond the record", std::string("\x20\x00", 2) + std::string(14, 'z'), 16},
      {"a long prefix in a short record", std::string("\x01\x80", 2) + "zz", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file holds the record twice, so the GET of record 2 reads the second copy, starting at
    // byte c.length.
    write("bad", c.record + c.record);
    file_open(name("bad"), RANDOM, 0, 0, 1, c.length, true);
    BasicString* s = bstr("kept");
    // The refused GET leaves the target's old text in place and sets the position back.
    file_get_string(1, 2, s, true);
    EXPECT_EQ(take_error(), 59u);
    EXPECT_EQ(text_of(s), "kept");
    EXPECT_EQ(file_seek_position(1), 2) << "back at the record's start";
    file_close(1, true);
  }
}

TEST_F(RecordTest, BinaryFilesMoveBytes) {
  write("b", "abcdef");
  file_open(name("b"), BINARY, 0, 0, 1, 0, false);
  BasicString* three = bstr("...");
  // In BINARY the position is a byte number from 1, so byte 2 is "b", and the string's own length,
  // 3, sets how much is read.
  file_get_string(1, 2, three, true);
  EXPECT_EQ(text_of(three), "bcd");
  BasicString* none = string_new(0, true);
  // The position after "bcd" is 5; the empty string reads nothing and leaves it there.
  file_get_string(1, 0, none, false);
  EXPECT_EQ(file_seek_position(1), 5) << "an empty string reads nothing";
  // Bytes 6 to 8 replace "f" and add two more, giving an 8-byte file.
  file_put_string(1, 6, bstr("XYZ"), true);
  uint32_t beyond = 0xFFFFFFFF;
  // From byte 8 on only one byte exists, the "Z".
  file_get_bytes(1, 8, ByteSpan{&beyond, 4}, true);
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(beyond, 0x5Au) << "one byte read, the rest zero";
  EXPECT_EQ(file_eof(1), -1);
  file_close(1, true);
  EXPECT_EQ(read("b"), "abcdeXYZ");
}

TEST_F(RecordTest, MillionsOfTransfersTakeNoMemory) {
  file_open(name("r"), RANDOM, 0, 0, 1, 64, true);
  char record[64] = {};
  // Made with false and freed by string_free at the end, not by the fixture's free_temporaries
  // like the strings made with true.
  BasicString* s = string_new(0, false);
  file_put_string(1, 1, bstr("text"), true);
  struct mallinfo2 before = mallinfo2();
  for (int i = 0; i < 200000; ++i) {
    // Records 2 to 101 are used, so record 1 keeps the string that is read back on each pass.
    file_put_bytes(1, i % 100 + 2, ByteSpan{record, 64}, true);
    file_get_bytes(1, i % 100 + 2, ByteSpan{record, 64}, true);
    file_get_string(1, 1, s, true);
  }
  struct mallinfo2 after = mallinfo2();
  // uordblks is glibc's count of bytes in use; 65,536 bytes over 600,000 transfers allows less
  // than one byte each on average.
  EXPECT_LT(after.uordblks, before.uordblks + 65536);
  EXPECT_EQ(take_error(), 0u);
  string_free(s);
}

TEST_F(RecordTest, FieldBindsStringsToTheRecordBuffer) {
  file_open(name("r"), RANDOM, 0, 0, 1, 25, true);
  BasicString* a = string_new(0, false);
  BasicString* b = string_new(0, false);
  field_begin(1);
  // 10 + 20 = 30 bytes do not fit LEN 25, so the second item fails with 50 and only a$ is bound.
  field_item(a, 10);
  field_item(b, 20);
  EXPECT_EQ(take_error(), 50u) << "FIELD overflow at the second item";
  EXPECT_EQ(a->length, 10) << "a$ stays bound";
  EXPECT_EQ(b->field_binding, nullptr);
  field_begin(1);
  field_item(a, 10);
  // 10 + 15 = 25 fills the record exactly.
  field_item(b, 15);
  lset(a, bstr("AB"));
  // RSET puts "xyz" at the right of b's 15 bytes, after 12 spaces, in the buffer that PUT writes.
  rset(b, bstr("xyz"));
  EXPECT_EQ(text_of(a), "AB        ");
  file_put_record(1, 1, true);
  file_close(1, true);
  EXPECT_EQ(read("r"), "AB        " + std::string(12, ' ') + "xyz");

  // A record read back refreshes the bound strings.
  write("r2", std::string(25, '-') + "0123456789abcdefghijklmno");
  file_open(name("r2"), RANDOM, 0, 0, 2, 25, true);
  field_begin(2);
  field_item(a, 10);
  field_item(b, 15);
  file_get_record(2, 2, true);
  EXPECT_EQ(text_of(a), "0123456789");
  EXPECT_EQ(text_of(b), "abcdefghijklmno");
  file_close(2, true);

  // Reopened on the same number, the old bindings are stale.
  file_open(name("r2"), RANDOM, 0, 0, 2, 25, true);
  // The bindings belong to the earlier open of #2, so LSET changes a$ alone, and the new buffer,
  // still zero, is what PUT writes.
  lset(a, bstr("new"));
  EXPECT_EQ(text_of(a), "new       ");
  EXPECT_EQ(a->field_binding, nullptr);
  file_put_record(2, 1, true);
  file_close(2, true);
  EXPECT_EQ(read("r2").substr(0, 25), std::string(25, '\0')) << "LSET wrote nothing into the new file";
  string_free(a);
  string_free(b);
  EXPECT_EQ(take_error(), 0u);
}

TEST_F(RecordTest, LsetAndRsetAlignAndCut) {
  struct Case {
    bool right;
    const char* source;
    const char* result;
  } cases[] = {{true, "AB", "   AB"}, {true, "ABCDEFG", "ABCDE"}, {false, "AB", "AB   "}, {false, "ABCDEFG", "ABCDE"}};
  for (const Case& c : cases) {
    // Each case starts from a fresh five-character target, so each result is five characters.
    BasicString* target = bstr("12345");
    if (c.right) {
      rset(target, bstr(c.source));
    } else {
      lset(target, bstr(c.source));
    }
    EXPECT_EQ(text_of(target), c.result) << c.source;
  }
  field_begin(1);
  // #1 is not open yet.
  EXPECT_EQ(take_error(), 52u);
  file_open(name("b"), BINARY, 0, 0, 1, 0, false);
  field_begin(1);
  // FIELD needs a RANDOM file; BINARY is refused with 54.
  EXPECT_EQ(take_error(), 54u);
  field_item(string_new(0, true), 4);
  EXPECT_EQ(take_error(), 0u) << "the items of an abandoned FIELD do nothing";
}
}  // namespace
