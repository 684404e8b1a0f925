/*
 * Converts screen characters to UTF-8. A code-page byte is mapped to its Unicode value through
 * code_page_table, with 0 read as a space, and each code point is then encoded in one to four
 * bytes.
 */
#include "runtime/screen/utf8_text.h"

#include "runtime/screen/font_table.h"

uint32_t code_page_character(uint8_t character) {
  if (character == 0) return ' ';
  return code_page_table[character];
}

void append_utf8(std::string* text, uint32_t c) {
  // Values past U+10FFFF and surrogate halves are encoded as U+FFFD.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  // The byte count follows the value's range: U+00E9 becomes C3 A9, and U+2592 becomes E2 96 92.
  if (c < 0x80) {
    *text += static_cast<char>(c);
  } else if (c < 0x800) {
    *text += static_cast<char>(0xC0 | (c >> 6));
    *text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *text += static_cast<char>(0xE0 | (c >> 12));
    *text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *text += static_cast<char>(0xF0 | (c >> 18));
    *text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void append_code_page_text(std::string* text, const uint8_t* data, size_t length) {
  for (size_t i = 0; i < length; ++i) append_utf8(text, code_page_character(data[i]));
}
