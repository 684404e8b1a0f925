// The chain state file: the screen (mode, pages with their pixels and
// records, font, palette), the next program's folder and the COMMON values,
// as CHAIN writes them and the next program's start-up reads them back.
//
// Layout, all integers 32-bit little-endian: version (512), folder length,
// folder, the screen block of tagged records (256 mode [258 columns rows];
// or 257 mode width height; 259 font; 260 page pixels record, the visible
// page last; 261 visual active; 262 and 256 palette entries; 511 end), the
// COMMON block (count, then per value its type and its bytes; a string is
// its length and its text; an array its dimensions, a lower bound and an
// extent of 64 bits per dimension, then its elements in their order), and 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace basicrt::internal {

constexpr int32_t CHAIN_STATE_VERSION = 512;
// A state file larger than this is not read.
constexpr size_t CHAIN_STATE_LIMIT = size_t{1} << 30;
// Errors of a state file that cannot be used: cut short, or not a state
// file of this version (foreign version, unknown record, values out of range).
constexpr int32_t CHAIN_STATE_CUT_SHORT = 62;  // "Input past end of file"
constexpr int32_t CHAIN_STATE_CORRUPT = 57;    // "Device I/O error"

// Size of the image-record block of a page record.
constexpr size_t CHAIN_RECORD_SIZE = 176;

// The state file's bytes for the running program, naming `folder` as the
// next program's folder.
std::string chain_state_bytes(const std::string& folder);

// Restores the screen and the COMMON values from a state file's bytes and
// gives the stored folder. Nothing read is trusted: records, counts and
// lengths are checked against the bytes there are and the screen's limits.
// On a file that cannot be used the error above is raised, the screen is
// back to the start-up screen, no COMMON value has changed, and the result
// is false.
bool chain_state_restore(const uint8_t* data, size_t size, std::string* folder);

// Puts the start-up screen back (80 x 25 text screen 0).
void chain_reset_screen();

}  // namespace basicrt::internal
