/*
 * These tests check read_variable_reference, which decodes three bytes — a type code followed by a
 * little-endian 16-bit offset into data_segment. It checks the code against a table and returns
 * whether the table accepts it, writing the value as a long double. store puts raw bytes at an
 * offset and read assembles the reference, so each case needs only a code and an offset.
 */
#include "runtime/text/variable_reference.h"

#include <gtest/gtest.h>

#include <cstring>

#include "runtime/core/basic_string.h"

using namespace basicrt::internal;

namespace {

template <typename T>
void store(uint16_t offset, T v) {
  std::memcpy(data_segment + offset, &v, sizeof v);
}

long double read(uint8_t code, uint16_t offset, const VariableReferenceCodes& codes, bool* ok) {
  const uint8_t ref[3] = {code, static_cast<uint8_t>(offset & 0xFF), static_cast<uint8_t>(offset >> 8)};
  long double v = -12345;
  *ok = read_variable_reference(ref, codes, &v);
  return v;
}

TEST(VariableReference, ReadsEachTypeByItsCode) {
  strings_init();
  store<int8_t>(0x1000, -5);
  store<int16_t>(0x1010, -30000);
  store<int32_t>(0x1020, -2000000000);
  store<int64_t>(0x1030, -5000000000LL);
  store<float>(0x1040, 2.5f);
  store<double>(0x1050, -0.125);
  store<uint64_t>(0x1060, 0xFFFFFFFFFFFFFFFFull);
  long double ext = 1e400L;
  std::memcpy(data_segment + 0x1070, &ext, 10);
  // Adding 128 to a code reads the value unsigned: the byte -5 gives 251, and -2000000000 gives
  // 2^32 - 2000000000. For code 133, the draw table reads all ones as 2^64-1, while the play table
  // reads it as -1.
  struct Case { uint8_t code; uint16_t offset; long double draw, play; } cases[] = {
      {1, 0x1000, -5, -5},           {129, 0x1000, 251, 251},
      {2, 0x1010, -30000, -30000},   {130, 0x1010, 35536, 35536},
      {20, 0x1020, -2000000000, -2000000000},
      {148, 0x1020, 2294967296.0L, 2294967296.0L},
      {5, 0x1030, -5000000000.0L, -5000000000.0L},
      {4, 0x1040, 2.5, 2.5},         {8, 0x1050, -0.125, -0.125},
      {133, 0x1060, 18446744073709551615.0L, -1},
      {6, 0x1070, 1e400L, 1e400L},
  };
  for (const auto& c : cases) {
    bool ok = false;
    EXPECT_EQ(read(c.code, c.offset, draw_reference_codes, &ok), c.draw) << int(c.code);
    EXPECT_TRUE(ok);
    EXPECT_EQ(read(c.code, c.offset, play_reference_codes, &ok), c.play) << int(c.code);
    EXPECT_TRUE(ok);
  }
}

TEST(VariableReference, BitFieldsOnlyForTablesThatAcceptThem) {
  strings_init();
  // 64 + n asks for an n-bit field. The low 5 bits 10101 read 21 unsigned, and signed 21 - 32 =
  // -11. The play table accepts widths up to 56 and rejects 57. The draw table accepts no bit
  // fields.
  store<uint64_t>(0x2000, 0x1F5);  // low 5 bits 10101, low 4 bits 0101
  bool ok = true;
  read(64 + 5, 0x2000, draw_reference_codes, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(read(64 + 5, 0x2000, play_reference_codes, &ok), 21);
  EXPECT_TRUE(ok);
  EXPECT_EQ(read(128 + 64 + 5, 0x2000, play_reference_codes, &ok), 21 - 32);
  EXPECT_EQ(read(128 + 64 + 4, 0x2000, play_reference_codes, &ok), 5);
  EXPECT_EQ(read(64 + 56, 0x2000, play_reference_codes, &ok), 0x1F5);
  read(64 + 57, 0x2000, play_reference_codes, &ok);
  EXPECT_FALSE(ok);
  for (uint8_t code : {0, 3, 7, 9, 21, 63, 255}) {
    read(code, 0x2000, play_reference_codes, &ok);
    EXPECT_FALSE(ok) << int(code);
  }
}

TEST(VariableReference, OffsetNearTheEndWrapsInsideTheSegment) {
  strings_init();
  data_segment[0xFFFF] = 0x34;
  data_segment[0] = 0x12;
  bool ok = false;
  // The second byte of the 2-byte read at 0xFFFF comes from offset 0, giving 0x1234.
  EXPECT_EQ(read(2, 0xFFFF, draw_reference_codes, &ok), 0x1234);
  EXPECT_TRUE(ok);
  read(6, 0xFFFA, draw_reference_codes, &ok);  // 10 bytes across the end: no read outside
  EXPECT_TRUE(ok);
}

}  // namespace
