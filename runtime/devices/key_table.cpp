/*
 * Builds, on first use, the translation table that key_table_row serves: each row holds a key's
 * code, scan code and what it produces in the plain, Shift, Ctrl and Alt columns and two keypad
 * columns. Rows 0-255 are one-byte characters, 256 + high byte are two-byte extended keys, and the
 * 16 rows from KEYPAD_ROWS are the keypad. Rows never set stay zeroed, so their scan is 0 and they
 * produce nothing.
 */
#include "runtime/devices/key_table.h"

#include <cstring>

namespace basicrt::internal {

namespace {

struct KeyTable {
  KeyTableRow rows[KEY_TABLE_ROWS];
};

void set_row(KeyTable& t, int32_t row, int32_t code, int32_t scan, int32_t plain, int32_t shift,
             int32_t ctrl, int32_t alt, int32_t keypad = 0, int32_t keypad_shift = 0) {
  KeyTableRow& r = t.rows[row];
  r.code = code;
  r.scan = scan;
  r.produced[KEY_STATE_PLAIN] = plain;
  r.produced[KEY_STATE_SHIFT] = shift;
  r.produced[KEY_STATE_CTRL] = ctrl;
  r.produced[KEY_STATE_ALT] = alt;
  r.produced[KEY_STATE_KEYPAD] = keypad;
  r.produced[KEY_STATE_KEYPAD_SHIFT] = keypad_shift;
}

// A pair of characters on one key: both give themselves plain and shifted.
void set_pair(KeyTable& t, int32_t a, int32_t b, int32_t scan, int32_t ctrl, int32_t alt) {
  set_row(t, a, a, scan, a, a, ctrl, alt);
  set_row(t, b, b, scan, b, b, ctrl, alt);
}

KeyTable build_table() {
  KeyTable t;
  // A produced value of 0 means nothing is buffered for that column.
  std::memset(&t, 0, sizeof t);
  static const uint8_t letter_scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int32_t i = 0; i < 26; ++i) {
    int32_t scan = letter_scan[i];
    // Ctrl gives 1-26 (Ctrl+A is 1) and Alt gives scan × 256, e.g. 'a' with scan 0x1E gives Alt
    // 0x1E00. Both cases share the scan and produce themselves in the plain and Shift columns.
    set_pair(t, 'a' + i, 'A' + i, scan, i + 1, scan * 256);
  }
  struct Pair {
    char a, b;
    int32_t scan, ctrl, alt;
  };
  // A ctrl of 0 means the key produces nothing with Ctrl held.
  static const Pair pairs[] = {
      {'1', '!', 0x02, 0, 0x7800},  {'2', '@', 0x03, 0x0300, 0x7900}, {'3', '#', 0x04, 0, 0x7A00},
      {'4', '$', 0x05, 0, 0x7B00},  {'5', '%', 0x06, 0, 0x7C00},      {'6', '^', 0x07, 30, 0x7D00},
      {'7', '&', 0x08, 0, 0x7E00},  {'8', '*', 0x09, 0, 0x7F00},      {'9', '(', 0x0A, 0, 0x8000},
      {'0', ')', 0x0B, 0, 0x8100},  {'-', '_', 0x0C, 31, 0x8200},     {'=', '+', 0x0D, 0, 0x8300},
      {'[', '{', 0x1A, 27, 0x1A00}, {'\\', '|', 0x2B, 28, 0x2B00},    {']', '}', 0x1B, 29, 0x1B00},
      {';', ':', 0x27, 0, 0x2700},  {'\'', '"', 0x28, 0, 0x2800},     {'`', '~', 0x29, 0, 0x2900},
      {',', '<', 0x33, 0, 0x3300},  {'.', '>', 0x34, 0, 0x3400},      {'/', '?', 0x35, 0, 0x3500},
  };
  for (const Pair& p : pairs) set_pair(t, p.a, p.b, p.scan, p.ctrl, p.alt);
  set_row(t, 8, 8, 0x0E, 8, 8, 127, 0x0E00);
  // Shift+Tab produces the two-byte code 0x0F00 instead of a character.
  set_row(t, 9, 9, 0x0F, 9, 0x0F00, 0x9400, 0);
  set_row(t, 13, 13, 0x1C, 13, 13, 10, 0);
  set_row(t, 27, 27, 0x01, 27, 27, 27, 0);
  set_row(t, 32, 32, 0x39, 32, 32, 32, 0);

  // Extended rows: row 256 + the code's high byte.
  for (int32_t scan = 0x3B; scan <= 0x44; ++scan)
    set_row(t, 256 + scan, scan * 256, scan, scan * 256, (scan + 0x19) * 256, (scan + 0x23) * 256,
            (scan + 0x2D) * 256);
  struct Extended {
    int32_t scan, plain, shift, ctrl, alt;
  };
  // Rows F1-F10 above derive their columns from the scan, e.g. scan 0x3B gives plain 0x3B00, Shift
  // 0x5400, Ctrl 0x5E00 and Alt 0x6800; these keys are listed one by one instead.
  static const Extended extended[] = {
      {0x57, 0x8500, 0x8500, 0x8900, 0x8B00}, {0x58, 0x8600, 0x8600, 0x8A00, 0x8C00},
      {0x47, 0x4700, 0x4700, 0x7700, 0x9700}, {0x48, 0x4800, 0x4800, 0x8D00, 0x9800},
      {0x49, 0x4900, 0x4900, 0x8400, 0x9900}, {0x4B, 0x4B00, 0x4B00, 0x7300, 0x9B00},
      {0x4D, 0x4D00, 0x4D00, 0x7400, 0x9D00}, {0x4F, 0x4F00, 0x4F00, 0x7500, 0x9F00},
      {0x50, 0x5000, 0x5000, 0x9100, 0xA000}, {0x51, 0x5100, 0x5100, 0x7600, 0xA100},
      {0x52, 0x5200, 0x5200, 0x9200, 0xA200}, {0x53, 0x5300, 0x5300, 0x9300, 0xA300},
  };
  for (const Extended& e : extended) {
    // F11 and F12 sit in the rows of their codes' high bytes (0x85, 0x86).
    int32_t row = 256 + e.plain / 256;
    set_row(t, row, e.plain, e.scan, e.plain, e.shift, e.ctrl, e.alt);
  }

  // Keypad rows: 0-9, '.', then '/', '*', '-', '+', Enter.
  struct Keypad {
    int32_t scan, plain, shift, ctrl, alt, keypad, keypad_shift;
  };
  // In the first 11 rows, plain gives the two-byte navigation code and Shift the character, while
  // the keypad columns give the reverse; buffer_key picks the keypad columns only for those rows.
  static const Keypad keypad[16] = {
      {0x52, 0x5200, '0', 0x9200, 0, '0', 0x5200}, {0x4F, 0x4F00, '1', 0x7500, 0, '1', 0x4F00},
      {0x50, 0x5000, '2', 0x9100, 0, '2', 0x5000}, {0x51, 0x5100, '3', 0x7600, 0, '3', 0x5100},
      {0x4B, 0x4B00, '4', 0x7300, 0, '4', 0x4B00}, {0x4C, 0x4C00, '5', 0x8F00, 0, '5', 0x4C00},
      {0x4D, 0x4D00, '6', 0x7400, 0, '6', 0x4D00}, {0x47, 0x4700, '7', 0x7700, 0, '7', 0x4700},
      {0x48, 0x4800, '8', 0x8D00, 0, '8', 0x4800}, {0x49, 0x4900, '9', 0x8400, 0, '9', 0x4900},
      {0x53, 0x5300, '.', 0x9300, 0, '.', 0x5300}, {0x35, '/', '/', 0x9500, 0xA400, '/', '/'},
      {0x37, '*', '*', 0x9600, 0x3700, '*', '*'},  {0x4A, '-', '-', 0x8E00, 0x4A00, '-', '-'},
      {0x4E, '+', '+', 0x9000, 0x4E00, '+', '+'},  {0x1C, 13, 13, 10, 0xA600, 13, 13},
  };
  // Row i gets code 100256 + i, the keypad code that table_row_of maps to this row.
  for (int32_t i = 0; i < 16; ++i) {
    const Keypad& k = keypad[i];
    set_row(t, KEYPAD_ROWS + i, 100256 + i, k.scan, k.plain, k.shift, k.ctrl, k.alt, k.keypad,
            k.keypad_shift);
  }
  return t;
}

}  // namespace

// Function-local statics, so the table is built once, with thread-safe initialization. An
// out-of-range row returns an all-zero row.
const KeyTableRow& key_table_row(int32_t row) {
  static const KeyTable table = build_table();
  static const KeyTableRow empty{};
  if (row < 0 || row >= KEY_TABLE_ROWS) return empty;
  return table.rows[row];
}

}  // namespace basicrt::internal
