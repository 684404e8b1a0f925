// WRITE # and INPUT # round trips, and TAB and SPC in PRINT #.
#include "runtime/arrays/basic_array.h"
#include "runtime/files/field_reader.h"
#include "runtime/files/file_print_items.h"
#include "runtime/files/record_io.h"
#include "runtime/files/sequential_io.h"
#include "runtime/text/number_forms.h"
#include "tests/files/files_fixture.h"

using namespace basicrt::internal;

namespace {
constexpr int32_t INPUT = 3, OUTPUT = 4;
constexpr int32_t INT16 = 16, SINGLE = 32 | FIELD_FLOATING, DOUBLE = 64 | FIELD_FLOATING;

using WriteInput = FilesTest;

TEST_F(WriteInput, WriteThenInputRoundTrips) {
  // WRITE #1, A$, N%, X!, D#  for each row; strings with commas, spaces, nothing.
  struct Row {
    std::string text;
    int16_t n;
    float x;
    double d;
    std::string written;
  };
  const Row rows[] = {
      {"a,b", -32768, 0.5f, 1e300, "\"a,b\",-32768,.5,1D+300\r\n"},
      {"  lead and trail  ", 32767, -1.5e-20f, -2.5, "\"  lead and trail  \",32767,-1.5E-20,-2.5\r\n"},
      {"", 0, 3.402823e38f, 1.0 / 3.0, "\"\",0,3.402823E+38,.3333333333333333\r\n"},
      {"semi;colon:tab\t", 7, 0.0f, 0.0, "\"semi;colon:tab\t\",7,0,0\r\n"},
  };
  file_open(name("w"), OUTPUT, 0, 0, 1, 0, false);
  std::string expected;
  for (const Row& r : rows) {
    file_write_item(1, string_write_form(bstr(r.text)), false);
    file_write_item(1, number_write_integer(r.n), false);
    file_write_item(1, number_write_single(r.x), false);
    file_write_item(1, number_write_double(r.d), true);
    expected += r.written;
  }
  file_close(1, true);
  ASSERT_EQ(take_error(), 0u);
  EXPECT_EQ(read("w"), expected);

  file_open(name("w"), INPUT, 0, 0, 1, 0, false);
  BasicString* s = string_new(0, false);
  for (const Row& r : rows) {
    file_input_string(1, s);
    EXPECT_EQ(text_of(s), r.text);
    EXPECT_EQ(file_input_integer(1, INT16), r.n);
    EXPECT_EQ(static_cast<float>(file_input_integer(1, SINGLE)), r.x);
    EXPECT_EQ(static_cast<double>(file_input_integer(1, DOUBLE)), r.d) << r.written;
    file_input_end(1);
  }
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(file_eof(1), -1);
  file_close(1, true);
  string_free(s);
}

// A string that holds a double quote is written as it is: INPUT # ends the
// item at that quote, so the rest of the text comes back as a field of its own.
TEST_F(WriteInput, DoubleQuoteInsideAStringIsNotReadBack) {
  file_open(name("q"), OUTPUT, 0, 0, 1, 0, false);
  file_write_item(1, string_write_form(bstr("say \"hi\"")), false);
  file_write_item(1, number_write_integer(1), true);
  file_close(1, true);
  EXPECT_EQ(read("q"), "\"say \"hi\"\",1\r\n");
  file_open(name("q"), INPUT, 0, 0, 1, 0, false);
  BasicString* s = string_new(0, false);
  file_input_string(1, s);
  EXPECT_EQ(text_of(s), "say ");
  file_close(1, true);
  take_error();
  string_free(s);
}

TEST_F(WriteInput, TabAndSpcInPrint) {
  file_open(name("t"), OUTPUT, 0, 0, 1, 0, false);
  file_print(1, bstr("AB"), false, false, false);  // PRINT #1, "AB"; TAB(5); "C"
  file_print_tab(1, 5);
  file_print(1, bstr("C"), false, false, true);
  file_print(1, bstr("ABCDEF"), false, false, false);  // past column 3: the next line
  file_print_tab(1, 3);
  file_print(1, bstr("D"), false, false, true);
  file_print_tab(1, 0);  // TAB(0) counts as TAB(1)
  file_print(1, bstr("E"), false, false, false);
  file_print_spc(1, 3);  // SPC(3)
  file_print(1, bstr("F"), false, false, false);
  file_print_spc(1, -4);
  file_print_tab(1, 300);  // a file's line has no width
  file_print(1, bstr("G"), false, false, true);
  file_close(1, true);
  EXPECT_EQ(take_error(), 0u);
  std::string expected = "AB  C\r\nABCDEF\r\n  D\r\nE   F" + std::string(300 - 6, ' ') + "G\r\n";
  EXPECT_EQ(read("t"), expected);
  file_print_tab(1, 3);  // closed
  EXPECT_EQ(take_error(), 52u);
}

// TYPE Entry: tag AS STRING * 4, value AS DOUBLE: elements of a record array
// go to a RANDOM file and come back; a record longer than LEN is refused.
TEST_F(WriteInput, RecordArrayElementsThroughGetAndPut) {
  struct [[gnu::packed]] Entry {
    char tag[4];
    double value;
  };
  BasicArray entries{};
  array_dim(&entries, sizeof(Entry), ARRAY_BYTES, false, {1, 3});
  Entry& first = array_at<Entry>(&entries, 1);
  std::memcpy(first.tag, "ABCD", 4);
  first.value = -2.5;
  file_open(name("r"), 1, 0, 0, 1, sizeof(Entry), true);  // OPEN ... FOR RANDOM AS #1 LEN = 12
  file_put_bytes(1, 2, ByteSpan{&array_at<Entry>(&entries, 1), sizeof(Entry)}, true);  // PUT #1, 2, E(1)
  file_get_bytes(1, 2, ByteSpan{&array_at<Entry>(&entries, 3), sizeof(Entry)}, true);  // GET #1, 2, E(3)
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(std::string(array_at<Entry>(&entries, 3).tag, 4), "ABCD");
  EXPECT_EQ(array_at<Entry>(&entries, 3).value, -2.5);
  file_close(1, true);
  file_open(name("r"), 1, 0, 0, 1, sizeof(Entry) - 1, true);  // LEN = 11: one byte short
  file_put_bytes(1, 1, ByteSpan{&array_at<Entry>(&entries, 1), sizeof(Entry)}, true);
  EXPECT_EQ(take_error(), 59u);
  file_close(1, true);
  array_free(&entries);
}

}  // namespace
