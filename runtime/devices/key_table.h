// The PC BIOS keyboard table: for every key code the scan code and the code
// that each modifier state produces.
#pragma once
#include <cstdint>

namespace basicrt::internal {

// Rows 0-255: character codes; 256-511: extended codes (256 + high byte);
// 512-527: keypad 0-9, '.', '/', '*', '-', '+', Enter.
constexpr int32_t KEY_TABLE_ROWS = 528;
constexpr int32_t KEYPAD_ROWS = 512;

// Modifier states of a row.
constexpr int32_t KEY_STATE_PLAIN = 0;
constexpr int32_t KEY_STATE_SHIFT = 1;
constexpr int32_t KEY_STATE_CTRL = 2;
constexpr int32_t KEY_STATE_ALT = 3;
constexpr int32_t KEY_STATE_KEYPAD = 4;
constexpr int32_t KEY_STATE_KEYPAD_SHIFT = 7;

struct KeyTableRow {
  int32_t code;         // the key's own code, 0 for an empty row
  int32_t scan;         // scan code, 0 for an empty row
  int32_t produced[8];  // by modifier state; 0 gives nothing; above 255: extended (scan x 256)
};

// The row of the table; rows out of range read as empty.
const KeyTableRow& key_table_row(int32_t row);

}  // namespace basicrt::internal
