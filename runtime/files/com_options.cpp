// The serial-port name and its option list.
#include "runtime/files/com_options.h"

#include <cstring>

namespace basicrt::internal {

namespace {
constexpr uint32_t NUMBER_LIMIT = 65536;  // later items' numbers stay below this

struct Item {
  // Holds up to three upper-cased letters without a terminating NUL; empty marks an item of no
  // bytes at all, as between two commas.
  char word[4];
  size_t word_length;
  bool has_number;
  uint64_t number;
  bool empty;
};

// ASCII only: bytes outside a-z, those above 127 among them, come back unchanged.
inline char upper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : static_cast<char>(c); }

// One item between commas: letters (at most 3), then digits without a leading
// zero (0 alone allowed). Numbers saturate above 2^32 and then fail the
// item's own limit. False when the item is malformed.
bool read_item(const uint8_t* p, size_t n, Item* item) {
  *item = Item{};
  item->empty = n == 0;
  size_t i = 0;
  while (i < n && upper(p[i]) >= 'A' && upper(p[i]) <= 'Z') {
    if (item->word_length == 3) return false;
    item->word[item->word_length++] = upper(p[i]);
    ++i;
  }
  if (i < n) {
    // A leading zero is refused unless it is the only digit: "0" passes, "08" fails.
    if (p[i] == '0' && i + 1 < n) return false;
    item->has_number = true;
    for (; i < n; ++i) {
      if (p[i] < '0' || p[i] > '9') return false;
      // Once number passes 0xFFFFFFFF it stops growing, so a long digit run ends below about
      // 4.3e10 and cannot wrap the 64-bit value.
      if (item->number <= 0xFFFFFFFFull) item->number = item->number * 10 + (p[i] - '0');
    }
  }
  return true;
}

bool word_is(const Item& item, const char* word) {
  return item.word_length == std::strlen(word) && std::memcmp(item.word, word, item.word_length) == 0;
}

// Items are positional: speed, parity, data bits, stop bits, then named options in any order.
// Defaults are 300 baud, even parity, 7 data bits, CTS and DSR time-outs of 1000 ms, with stop
// bits and open time-out settled after the loop.
bool parse_options(const uint8_t* p, size_t n, ComOptions* o) {
  o->baud = 300;
  o->parity = 2;
  o->data_bits = 7;
  o->stop_bits = 0;
  o->cts_timeout = 1000;
  o->dsr_timeout = 1000;
  bool have_op = false;
  uint32_t seen = 0;  // later items given, one bit each
  size_t position = 0;
  // position <= n lets a trailing comma yield one last empty item: "9600," reads "9600", then an
  // empty item with end == n.
  for (int index = 1; position <= n; ++index) {
    size_t end = position;
    while (end < n && p[end] != ',') ++end;
    Item item;
    if (!read_item(p + position, end - position, &item)) return false;
    bool last = end == n;
    // "COM1:" has no items at all; an item that is empty and last after a comma is one.
    if (n == 0) break;
    if (index == 1) {
      if (item.word_length != 0) return false;
      if (!item.empty) {
        // A speed of 0 or above COM_SPEED_LIMIT fails; an empty first item keeps 300.
        if (item.number == 0 || item.number > COM_SPEED_LIMIT) return false;
        o->baud = static_cast<uint32_t>(item.number);
      }
    } else if (index == 2) {
      if (item.has_number) return false;
      if (item.empty || word_is(item, "E")) o->parity = 2;
      else if (word_is(item, "N")) o->parity = 0;
      else if (word_is(item, "O")) o->parity = 1;
      else if (word_is(item, "S")) o->parity = 4;
      else if (word_is(item, "M")) o->parity = 3;
      else if (word_is(item, "PE")) o->parity = 5;
      else return false;
    } else if (index == 3) {
      if (item.word_length != 0) return false;
      if (!item.empty) {
        if (item.number < 5 || item.number > 8) return false;
        o->data_bits = static_cast<uint8_t>(item.number);
      }
    } else if (index == 4) {
      if (!item.empty) {
        if (item.word_length != 0 || (item.number != 1 && item.number != 2)) return false;
        // Stop bits are kept in tenths: 1 gives 10 and 2 gives 20; 15 arises only from the default
        // below.
        o->stop_bits = static_cast<uint8_t>(item.number * 10);
      }
    } else {
      if (item.empty) return false;
      static const char* const WORDS[] = {"RS", "BIN", "ASC", "TB", "RB", "LF", "CD", "CS", "DS", "OP"};
      int which = -1;
      for (int w = 0; w < 10; ++w) {
        if (word_is(item, WORDS[w])) which = w;
      }
      // seen holds one bit per WORDS index, so a repeated option such as "CD0,CD5" fails.
      if (which < 0 || (seen & (1u << which)) != 0) return false;
      seen |= 1u << which;
      // RS, BIN, ASC, TB, RB and LF take no number; CD, CS and DS without a number get 0, and OP
      // without one gets 10000.
      if (which < 6 && item.has_number) return false;
      if (item.has_number && item.number >= NUMBER_LIMIT) return false;
      auto value = static_cast<uint32_t>(item.number);
      switch (which) {
        case 0: o->rts_off = 1; break;
        case 1: o->ascii_mode = 0; break;
        case 2: o->ascii_mode = 1; break;
        case 5: o->lf_option = 1; break;
        case 6: o->cd_timeout = value; break;
        case 7: o->cts_timeout = value; break;
        case 8: o->dsr_timeout = value; break;
        case 9:
          o->open_timeout = item.has_number ? value : 10000;
          have_op = true;
          break;
        default: break;  // TB and RB are accepted and do nothing here
      }
    }
    if (last) break;
    position = end + 1;
  }
  if ((seen & 0x2) != 0 && (seen & 0x4) != 0) return false;  // BIN and ASC
  // LF counts only in ASCII mode; ascii_mode starts at 0 from the zeroed options, so LF without
  // ASC is dropped.
  if (!o->ascii_mode) o->lf_option = 0;
  // Above 110 baud one stop bit; at 110 or below 1.5 for 5 data bits, else 2. For example
  // "COM1:110,N,5" gives 15.
  if (o->stop_bits == 0) o->stop_bits = o->baud > 110 ? 10 : o->data_bits == 5 ? 15 : 20;
  if (!have_op) {
    // Without OP the open time-out is ten times the larger of the CD and DS time-outs, capped at
    // 65535: CD left at 0 and DS at its default 1000 give 10000.
    uint64_t t = 10ull * (o->cd_timeout > o->dsr_timeout ? o->cd_timeout : o->dsr_timeout);
    o->open_timeout = static_cast<uint32_t>(t > 65535 ? 65535 : t);
  }
  return true;
}
}  // namespace

ComNameKind parse_com_name(const uint8_t* name, size_t length, ComOptions* options) {
  // Needs "COM" in any case plus at least one more byte; anything shorter is an ordinary file
  // name.
  if (length < 4 || upper(name[0]) != 'C' || upper(name[1]) != 'O' || upper(name[2]) != 'M') return COM_NOT_A_PORT;
  size_t i = 3;
  uint32_t number = 0;
  // A port number may not start with 0, so "COM0:" and "COM01:" are ordinary file names.
  if (name[i] == '0') return COM_NOT_A_PORT;
  while (i < length && name[i] >= '0' && name[i] <= '9') {
    // number stops growing after passing 255, so a long digit run stays out of range without
    // overflowing.
    if (number <= 255) number = number * 10 + (name[i] - '0');
    ++i;
  }
  if (i >= length || name[i] != ':') return COM_NOT_A_PORT;
  *options = ComOptions{};
  // Before this point a mismatch means an ordinary file; from the colon on, a bad number makes the
  // name malformed, as with "COM:" (number 0) or "COM300:".
  if (number < 1 || number > 255) return COM_MALFORMED;
  options->port = static_cast<uint8_t>(number);
  if (!parse_options(name + i + 1, length - i - 1, options)) return COM_MALFORMED;
  return COM_PORT;
}

}  // namespace basicrt::internal
