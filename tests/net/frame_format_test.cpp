// Frame headers, the message scan over received bytes, and the receive
// buffer's put-back across a compaction.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/net/frame_format.h"
#include "runtime/net/receive_buffer.h"

using namespace basicrt::internal;

namespace {
// Copies each char as one byte, so the cases can spell wire bytes, zeros included, as std::string
// literals given explicit lengths.
std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(FrameFormat, HeadersTakeTheSmallestClass) {
  // Each case pairs a length and the continuation flag with the expected header. The low three
  // bits pick the class: 0 to 4 hold the length itself, 5 adds one length byte, 6 adds two and 7
  // adds four, least significant first. Bit 7 marks that more frames follow. For example, 300 is
  // 0x012C, so it becomes 06 2C 01.
  struct Case {
    uint32_t length;
    bool more;
    std::vector<uint8_t> header;
  } cases[] = {
      {0, false, {0x00}},           {3, false, {0x03}},
      {4, true, {0x84}},            {5, false, {0x05, 0x05}},
      {5, true, {0x85, 0x05}},      {255, false, {0x05, 0xFF}},
      {256, false, {0x06, 0x00, 0x01}}, {300, false, {0x06, 0x2C, 0x01}},
      {65535, true, {0x86, 0xFF, 0xFF}}, {65536, false, {0x07, 0x00, 0x00, 0x01, 0x00}},
      {0xFFFFFFFFu, false, {0x07, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    // frame_header returns how many bytes it wrote into this FRAME_HEADER_MAX array, and only that
    // prefix is compared.
    uint8_t out[FRAME_HEADER_MAX] = {};
    int32_t n = frame_header(c.length, c.more, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.header) << c.length;
  }
}

TEST(FrameFormat, ScanFindsWholeMessagesOnly) {
  constexpr size_t BOUND = 1000;
  // For complete messages a case also gives the end offset, the joined payload size and the frame
  // count. The bound of 1000 applies to where a frame ends, headers included. Length 0x03E6 (998)
  // after a 3-byte header ends at 1001 and is too long before its payload arrives, while 0x03E5
  // (997) ends at 1000 and only waits.
  struct Case {
    const char* what;
    std::string wire;
    FrameScan scan;
    size_t end, payload, frames;
  } cases[] = {
      {"empty message", std::string(1, '\0'), FRAME_COMPLETE, 1, 0, 1},
      {"short class, then more bytes", std::string("\x03" "abcX", 5), FRAME_COMPLETE, 4, 3, 1},
      {"two frames", std::string("\x82" "ab\x05\x05" "cdefg", 10), FRAME_COMPLETE, 10, 7, 2},
      {"last frame missing", std::string("\x82" "ab", 3), FRAME_INCOMPLETE, 0, 0, 0},
      {"length byte missing", std::string("\x05", 1), FRAME_INCOMPLETE, 0, 0, 0},
      {"payload short", std::string("\x06\x2C\x01" "abc", 6), FRAME_INCOMPLETE, 0, 0, 0},
      {"bits 3-6 set", std::string("\x08" "abc", 4), FRAME_BAD, 0, 0, 0},
      {"bad header after a good frame", std::string("\x81" "a\x40", 3), FRAME_BAD, 0, 0, 0},
      {"announces 2^32-1 bytes", std::string("\x07\xFF\xFF\xFF\xFF", 5), FRAME_TOO_LONG, 0, 0, 0},
      {"frame ends just past the bound", std::string("\x06\xE6\x03", 3), FRAME_TOO_LONG, 0, 0, 0},
      {"frame ends at the bound", std::string("\x06\xE5\x03", 3), FRAME_INCOMPLETE, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> w = bytes(c.wire);
    size_t end = 0, payload = 0, frames = 0;
    ASSERT_EQ(frame_scan_message(w.data(), w.size(), BOUND, &end, &payload, &frames), c.scan);
    if (c.scan != FRAME_COMPLETE) continue;
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(payload, c.payload);
    EXPECT_EQ(frames, c.frames);
  }
  // Continuation frames without end stop at the bound, never beyond it.
  std::string endless;
  while (endless.size() < BOUND) endless += std::string("\x84" "abcd", 5);
  // Five-byte frames with bit 7 set fill exactly 1000 bytes. The message cannot end inside the
  // bound, so the scan reports too long rather than waiting.
  std::vector<uint8_t> w = bytes(endless);
  size_t end = 0, payload = 0, frames = 0;
  EXPECT_EQ(frame_scan_message(w.data(), w.size(), BOUND, &end, &payload, &frames), FRAME_TOO_LONG);
}

TEST(FrameFormat, CopyJoinsThePayloads) {
  // The empty frame 0x80 between the two payload frames adds nothing to the joined text.
  std::vector<uint8_t> w = bytes(std::string("\x82" "ab\x80\x05\x05" "cdefg", 11));
  std::string out(7, '?');
  frame_copy_payload(w.data(), w.size(), reinterpret_cast<uint8_t*>(out.data()));
  EXPECT_EQ(out, "abcdefg");
}

TEST(ReceiveBuffer, PutBackSurvivesGrowthAndCompaction) {
  ReceiveBuffer b;
  auto add = [&](const std::string& s) {
    uint8_t* at = receive_space(b, s.size());
    std::memcpy(at, s.data(), s.size());
    receive_commit(b, s.size());
  };
  add("dropped|");
  receive_consume(b, 8, false);  // read by an earlier statement
  add("first|second|");
  // With the flag set, the six bytes "first|" are held: they leave the waiting count but can still
  // be put back.
  receive_consume(b, 6, true);  // taken by this statement
  add(std::string(5000, 'x'));   // grows the storage: the held bytes move with the rest
  // Put-back places the six held bytes before the seven unread ones, so 6 + 7 + 5000 = 5013 bytes
  // are waiting, starting at "first|".
  receive_put_back(b);
  ASSERT_EQ(receive_waiting(b), 13u + 5000u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(receive_front(b)), 13), "first|second|");
  receive_consume(b, 13, true);
  receive_release_held(b);
  receive_consume(b, 5000, false);
  EXPECT_EQ(receive_waiting(b), 0u);
  receive_clear(b);
  EXPECT_EQ(b.bytes.capacity(), 0u);
}
}  // namespace
