// Code page 437, the screen's character set: each code's Unicode character
// and text in UTF-8.
#pragma once
#include <cstdint>
#include <string>

namespace basicrt::internal {

// Code page 437 to Unicode, with the symbols of codes 1-31 and 127.
extern const uint16_t code_page_table[256];

// The Unicode character of a code-page character (0 reads as a space).
uint32_t code_page_character(uint8_t character);
// Appends the character in UTF-8 (invalid code points as U+FFFD).
void append_utf8(std::string* text, uint32_t character);
// Appends code-page text in UTF-8.
void append_code_page_text(std::string* text, const uint8_t* data, size_t length);

}  // namespace basicrt::internal
