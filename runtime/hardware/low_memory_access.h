// DEF SEG, PEEK and POKE on the emulated 1 MB low-memory image.
//
// An address is the current segment times 16 plus the offset, wrapped to
// 1 MB as on the original machine. What the image holds: the BIOS data area
// with the key buffer (head 0x41A, tail 0x41C, keys from 0x41E), the
// keyboard status bytes 0x417 and 0x418 and the tick count 0x46C (kept by
// the main loop, 18.2 ticks a second); the data segment from 0x500 with the
// segment strings. Elsewhere the image is plain memory of the program's own:
// nothing else of the old machine (video memory, the BIOS code) is there.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// The segment of DEF SEG without an argument: the data segment.
constexpr int64_t DEFAULT_SEGMENT = 0x50;

// DEF SEG [= segment]: 0 to 65535 (-32768 to -1 count as 65536 more, as an
// INTEGER's bits); other values are "Overflow" (6).
void def_seg(int64_t segment, bool segment_given);
// PEEK(offset) and POKE offset, value: offsets 0 to 65535 (-32768 to -1 as
// an INTEGER's bits), values 0 to 255; others are "Illegal function call" (5).
int32_t peek_byte(int64_t offset);
void poke_byte(int64_t offset, int64_t value);

}  // namespace basicrt::internal
