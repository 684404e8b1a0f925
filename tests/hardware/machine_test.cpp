// DEF SEG, PEEK and POKE on the low-memory image; INP, OUT and WAIT.
#include "runtime/core/frame_state.h"
#include "runtime/core/key_buffer.h"
#include "runtime/hardware/low_memory_access.h"
#include "runtime/hardware/port_emulation.h"
#include "tests/text/string_fixture.h"

using namespace basicrt::internal;

namespace {

using Machine = StringTest;

TEST_F(Machine, PeekAndPokeReachTheBiosDataArea) {
  key_buffer_reset();
  def_seg(0, true);  // DEF SEG = 0
  EXPECT_EQ(peek_byte(0x41A), peek_byte(0x41C));  // an empty key buffer
  ASSERT_TRUE(key_buffer_put('A', 0x1E));
  EXPECT_EQ(peek_byte(0x41C), peek_byte(0x41A) + 2);
  EXPECT_EQ(peek_byte(0x400 + peek_byte(0x41A)), 'A');
  EXPECT_EQ(port_in(0x60), 0x1E);  // the keyboard data port: the last key's scan code
  // POKE &H41A, PEEK(&H41C): the program empties the key buffer itself.
  poke_byte(0x41A, peek_byte(0x41C));
  EXPECT_EQ(key_buffer_count(), 0);
  low_memory[0x46C] = 0x34;
  def_seg(0x40, true);  // the same byte through another segment
  EXPECT_EQ(peek_byte(0x6C), 0x34);
  def_seg(-1, true);  // &HFFFF: FFFF0 + offset wraps past 1 MB
  poke_byte(0x10, 0x5A);
  def_seg(0, true);
  EXPECT_EQ(peek_byte(0), 0x5A);
  poke_byte(0, 0);
  def_seg(0, false);  // DEF SEG: the data segment again
  poke_byte(-1, 7);   // &HFFFF as an INTEGER
  EXPECT_EQ(low_memory[DEFAULT_SEGMENT * 16 + 0xFFFF], 7);
  low_memory[DEFAULT_SEGMENT * 16 + 0xFFFF] = 0;
  EXPECT_EQ(take_error(), 0u);
  key_buffer_reset();
}

TEST_F(Machine, OutOfRangeArgumentsAndMissingPorts) {
  struct Case {
    void (*call)();
    uint32_t error;
  };
  const Case cases[] = {
      {[] { peek_byte(65536); }, 5},  {[] { peek_byte(-32769); }, 5}, {[] { poke_byte(0, 256); }, 5},
      {[] { poke_byte(0, -1); }, 5},  {[] { def_seg(65536, true); }, 6},
      {[] { port_in(0x3C9); }, 5},    {[] { port_out(0x3C8, 1); }, 5}, {[] { port_wait(0x201, 1, 0, false); }, 5},
      {[] { port_in(0x3DA); }, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    cases[i].call();
    EXPECT_EQ(take_error(), cases[i].error) << "case " << i;
  }
}

TEST_F(Machine, WaitEndsOnTheVideoStatusBits) {
  in_retrace.store(1);
  port_wait(0x3DA, 8, 0, false);  // WAIT &H3DA, 8: in the retrace already
  EXPECT_EQ(port_in(0x3DA) & 8, 8);
  in_retrace.store(0);
  port_wait(0x3DA, 8, 8, true);  // WAIT &H3DA, 8, 8: out of it already
  EXPECT_EQ(port_in(0x3DA), 0);
  stop_requested.store(1);  // a wait that would never end gives up for the shutdown
  port_wait(0x3DA, 8, 0, false);
  stop_requested.store(0);
  EXPECT_EQ(take_error(), 0u);
}

}  // namespace
