// PRINT #, INPUT #, LINE INPUT # and INPUT$ on text files, byte for byte.
#include <cmath>

#include "runtime/files/field_reader.h"
#include "runtime/files/sequential_io.h"
#include "runtime/text/number_text.h"
#include "tests/files/files_fixture.h"

using namespace basicrt::internal;

namespace {
// The same mode codes as in open_close_test.cpp.
constexpr int32_t INPUT = 3, OUTPUT = 4, BINARY = 2, RANDOM = 1;
// Each type code is a width in bits, with FIELD_UNSIGNED or FIELD_FLOATING added for the byte and
// floating types.
constexpr int32_t INT16 = 16, INT32 = 32, UINT8 = 8 | FIELD_UNSIGNED, SINGLE = 32 | FIELD_FLOATING,
                  DOUBLE = 64 | FIELD_FLOATING;

using SequentialTest = FilesTest;

TEST_F(SequentialTest, PrintWritesZonesAndLineEnds) {
  file_open(name("out"), OUTPUT, 0, 0, 1, 0, false);
  // As the calls below use it, file_print takes the number, the text, whether it is a number,
  // whether a comma follows and whether the line ends.
  file_print(1, bstr("AB"), false, false, false);  // PRINT #1, "AB";
  file_print(1, bstr("XY"), false, false, true);   // PRINT #1, "XY"
  // Print zones are 14 columns wide: "A" takes column 1, so 13 spaces bring "B" to column 15.
  file_print(1, bstr("A"), false, true, false);    // PRINT #1, "A", "B"
  file_print(1, bstr("B"), false, false, true);
  // The 14 characters fill the first zone to its last column, so the comma moves on a whole zone,
  // with 14 spaces before "C".
  file_print(1, bstr("01234567890123"), false, true, false);  // a zone filled to its last column
  file_print(1, bstr("C"), false, false, true);
  // A number is followed by a space, so 12 and -3 come out as " 12 -3 " before the CR LF.
  file_print(1, number_text_int32(12), true, false, false);  // PRINT #1, 12; -3
  file_print(1, number_text_int32(-3), true, false, true);
  // After the CR, "c" is in column 1 again, so 13 spaces pad the zone just as after "A".
  file_print(1, bstr("ab\rc"), false, true, false);  // a CR inside the text starts the column again
  file_print(1, bstr("d"), false, false, true);
  file_print(1, bstr("\"q,1\""), false, false, false);  // WRITE #1, "q,1", 2 as the items it prints
  file_print(1, bstr(","), false, false, false);
  file_print(1, bstr("2"), false, false, true);
  // The empty string with a line end writes only CR LF, the empty line at the end of the file.
  file_print(1, empty_string, false, false, true);
  file_close(1, true);
  EXPECT_EQ(take_error(), 0u);
  std::string expected = "ABXY\r\n";
  expected += "A" + std::string(13, ' ') + "B\r\n";
  expected += "01234567890123" + std::string(14, ' ') + "C\r\n";
  expected += " 12 -3 \r\n";
  expected += "ab\rc" + std::string(13, ' ') + "d\r\n";
  expected += "\"q,1\",2\r\n\r\n";
  EXPECT_EQ(read("out"), expected);
}

TEST_F(SequentialTest, PrintNeedsAnOutputFile) {
  write("in", "x");
  file_open(name("in"), INPUT, 0, 0, 1, 0, false);
  file_print(1, bstr("x"), false, false, true);
  EXPECT_EQ(take_error(), 54u);
  file_print(2, bstr("x"), false, false, true);
  EXPECT_EQ(take_error(), 52u);
  // Negative numbers get 52 here as well.
  file_print(-1, bstr("x"), false, false, true);
  EXPECT_EQ(take_error(), 52u);
  file_open(name("out"), OUTPUT, 0, 0, 2, 0, false);
  // INPUT # from a file open for OUTPUT gives 54.
  file_input_string(2, string_new(0, true));
  EXPECT_EQ(take_error(), 54u);
  // The refused PRINT left the input file as it was.
  EXPECT_EQ(read("in"), "x");
}

// One read of an INPUT # table: the kind of variable and what it must give.
struct Read {
  // kind picks the runtime call; number holds the expected value for the numeric kinds and text
  // the one for STRING, and error is what each read must leave.
  enum Kind { NUMBER, INT64, UINT64, STRING } kind;
  int32_t type;
  long double number;
  std::string text;
  uint32_t error;
};

// These are short builders for table rows; only num carries a type code, since the 64-bit and
// string reads need none.
Read num(int32_t type, long double v, uint32_t error = 0) { return {Read::NUMBER, type, v, "", error}; }
Read i64(long double v, uint32_t error = 0) { return {Read::INT64, 0, v, "", error}; }
Read u64(long double v, uint32_t error = 0) { return {Read::UINT64, 0, v, "", error}; }
Read str(const std::string& s, uint32_t error = 0) { return {Read::STRING, 0, 0, s, error}; }

// Per the table, INT16 takes 2.5 to 2 and 3.5 to 4 while the 64-bit reads take 2.5 to 3, -2.5 to
// -3 and 0.5 to 1; &HFFFF is refused for INT16 rather than read as -1; 300 digits fail with 6 yet
// the next field still reads 5.
TEST_F(SequentialTest, InputFieldsFollowTheFieldRules) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<Read> reads;
  } cases[] = {
      {"a long, a single and a quoted text", "12, 3.5,\"x,y\"\r\n", {num(INT32, 12), num(SINGLE, 3.5L), str("x,y")}},
      {"spaces, exponents, &H, &O and letters", "  -1.5E2 ,&H1F,&o17,abc,&Q9", {num(SINGLE, -150), num(INT16, 31), num(INT16, 15), num(INT16, 0), num(INT16, 0)}},
      {"a space ends a numeric field", "1 2\n", {num(INT16, 1), num(INT16, 2)}},
      {"rounding: ties to even, 64 bits half away", "2.5,2.5,3.5,-2.5,0.5", {num(INT16, 2), i64(3), num(INT16, 4), i64(-3), u64(1)}},
      {"overflow into each type", "40000,&HFFFF,-1,255,1E39,9223372036854775808,-9223372036854775808,18446744073709551615,18446744073709551616",
       {num(INT16, 0, 6), num(INT16, 0, 6), num(UINT8, 0, 6), num(UINT8, 255), num(SINGLE, 0, 6), i64(0, 6), i64(-9223372036854775807.0L - 1), u64(18446744073709551615.0L), u64(0, 6)}},
      {"doubles at their limit and beyond", "1.7976931348623157D308,1.8D308,1E-400", {num(DOUBLE, 1.7976931348623157e308L), num(DOUBLE, 0, 6), num(DOUBLE, 0)}},
      {"empty fields", ",,\r\n", {num(INT16, 0), str(""), str("")}},
      {"unquoted text keeps inner spaces, loses trailing ones", " \t a b \t,\"q\"junk,last", {str("a b"), str("q"), str("last")}},
      {"a quoted text runs over line ends", "\"a\r\nb\"\r\nnext", {str("a\r\nb"), str("next")}},
      {"CR LF, LF, LF CR and CR endings", "1\r\n2\n3\n\r4\r5", {num(INT16, 1), num(INT16, 2), num(INT16, 3), num(INT16, 4), num(INT16, 5)}},
      {"the end of the file", "7", {num(INT16, 7), num(INT16, 0, 62), str("", 62)}},
      {"Ctrl-Z ends the file", std::string("8,\x1a" "9", 4), {num(INT16, 8), num(INT16, 0, 62), str("", 62)}},
      {"too many digits", std::string(300, '1') + ",5", {num(DOUBLE, 0, 6), num(INT16, 5)}},
  };
  // Each case writes its own file and reads its fields in order on #1, checking the error of every
  // read before its value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("in", c.file);
    file_open(name("in"), INPUT, 0, 0, 1, 0, false);
    ASSERT_EQ(take_error(), 0u);
    for (const Read& r : c.reads) {
      // A fresh temporary for each read, freed with the rest in TearDown.
      BasicString* s = string_new(0, true);
      long double got = 0;
      switch (r.kind) {
        case Read::NUMBER: got = file_input_integer(1, r.type); break;
        case Read::INT64: got = static_cast<long double>(file_input_int64(1)); break;
        case Read::UINT64: got = static_cast<long double>(file_input_uint64(1)); break;
        case Read::STRING: file_input_string(1, s); break;
      }
      EXPECT_EQ(take_error(), r.error) << r.number << " " << r.text;
      if (r.kind == Read::STRING) {
        EXPECT_EQ(text_of(s), r.text);
      } else if (r.type == SINGLE) {
        EXPECT_EQ(static_cast<float>(got), static_cast<float>(r.number));
      } else if (r.type == DOUBLE) {
        EXPECT_EQ(static_cast<double>(got), static_cast<double>(r.number));
      } else {
        // Integer results come back as long double and must match exactly.
        EXPECT_EQ(got, r.number);
      }
    }
    file_close(1, true);
  }
}

// INPUT #1, N%, A$ as translated code writes it, ended by file_input_end.
TEST_F(SequentialTest, AnInputStatementOfTwoVariables) {
  write("in", "5,five\r\n");
  file_open(name("in"), INPUT, 0, 0, 1, 0, false);
  int16_t n = 0;
  BasicString* a = string_new(0, true);
  // Each variable is read by its own call, in the order of the statement.
  n = static_cast<int16_t>(file_input_integer(1, INT16));
  file_input_string(1, a);
  // The file holds nothing after "five" but its CR LF, so EOF is true once the statement ends.
  file_input_end(1);
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(text_of(a), "five");
  EXPECT_EQ(file_eof(1), -1);
  file_input_end(-2);
  EXPECT_EQ(take_error(), 0u) << "the end of a statement asks nothing without a net layer";
}

TEST_F(SequentialTest, LineInputTakesEachKindOfLineEnd) {
  // LF CR after "lfcr" is a single line end, while CR followed by CR LF after "cr" ends two lines,
  // giving the empty fifth one.
  write("in", "crlf\r\nlf\nlfcr\n\rcr\r\r\nlast");
  file_open(name("in"), INPUT, 0, 0, 1, 0, false);
  std::vector<std::string> lines;
  BasicString* line = string_new(0, false);
  // EOF turns -1 right after "last" is read, so the loop takes six lines.
  while (file_eof(1) == 0) {
    file_line_input(1, line);
    ASSERT_EQ(take_error(), 0u);
    lines.push_back(text_of(line));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"crlf", "lf", "lfcr", "cr", "", "last"}));
  file_line_input(1, line);
  EXPECT_EQ(take_error(), 62u);
  EXPECT_EQ(text_of(line), "") << "past the end the variable becomes empty";
  string_free(line);
}

TEST_F(SequentialTest, LineInputAcrossTheReadAheadAndAtCtrlZ) {
  // A 100,000-character line must come back whole, however the runtime reads ahead.
  std::string long_line(100000, 'w');
  write("in", long_line + "\r\nshort\r\n" + std::string("cut\x1a" "hidden\r\n"));
  file_open(name("in"), INPUT, 0, 0, 1, 0, false);
  BasicString* line = string_new(0, true);
  file_line_input(1, line);
  EXPECT_TRUE(text_of(line) == long_line) << line->length;
  file_line_input(1, line);
  EXPECT_EQ(text_of(line), "short");
  file_line_input(1, line);
  // The Ctrl-Z ends "cut" as a line end would, and it also marks the end of the file.
  EXPECT_EQ(text_of(line), "cut");
  EXPECT_EQ(file_eof(1), -1);
  file_line_input(1, line);
  EXPECT_EQ(take_error(), 62u) << "nothing after the Ctrl-Z is read";
}

TEST_F(SequentialTest, InputCharsFromFiles) {
  write("in", "abcdef");
  file_open(name("in"), INPUT, 0, 0, 1, 0, false);
  // file_input_chars takes the count first, then the file number.
  EXPECT_EQ(text_of(file_input_chars(4, 1)), "abcd");
  BasicString* rest = file_input_chars(3, 1);
  // Only "ef" was left for three characters, so 62 is set and only the first two bytes are
  // checked.
  EXPECT_EQ(take_error(), 62u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(rest->data), 2), "ef");
  EXPECT_EQ(text_of(file_input_chars(-1, 1)), "");
  EXPECT_EQ(take_error(), 52u);
  file_open(name("in"), BINARY, 0, 0, 2, 0, false);
  EXPECT_EQ(text_of(file_input_chars(4, 2)), "abcd");
  // BINARY returns the two bytes left without an error, unlike INPUT.
  EXPECT_EQ(text_of(file_input_chars(4, 2)), "ef") << "BINARY gives what there was";
  EXPECT_EQ(take_error(), 0u);
  file_open(name("r"), RANDOM, 0, 0, 3, 0, false);
  // #3 is a new, empty RANDOM file, so there is nothing to read and 62 is set.
  EXPECT_EQ(text_of(file_input_chars(1, 3)), "");
  EXPECT_EQ(take_error(), 62u);
  // #4 was never opened.
  EXPECT_EQ(text_of(file_input_chars(1, 4)), "");
  EXPECT_EQ(take_error(), 52u);
}

TEST(FieldReader, ParsesAMessageInMemory) {
  // With no fixture here, the string pools are set up and the error is cleared by hand.
  strings_init();
  const char message[] = "&H7FFFFFFF, \"tail\"";
  // The source reads the message's bytes from offset 0, leaving out the closing NUL.
  MemoryFieldSource memory{reinterpret_cast<const uint8_t*>(message), sizeof message - 1, 0};
  FieldSource source = memory_field_source(&memory);
  long double v = 0;
  // INT32 takes &H7FFFFFFF, which is 2,147,483,647, its largest value.
  EXPECT_TRUE(field_read_number(source, INT32, &v));
  EXPECT_EQ(v, 2147483647.0L);
  uint32_t mark = temp_count;
  BasicString* s = string_new(0, true);
  EXPECT_TRUE(field_read_string(source, s));
  EXPECT_EQ(text_of(s), "tail");
  // A third field past the end returns false and leaves 62 pending.
  EXPECT_FALSE(field_read_string(source, s));
  EXPECT_EQ(error_state.error_number.load(), 62u);
  error_state.error_number = 0;
  // Frees the temporaries made since mark, as the fixture's TearDown would.
  free_temporaries(mark, 0);
}
}  // namespace
