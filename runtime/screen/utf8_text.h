// Screen characters as UTF-8 text: code page 437 through code_page_table.
#pragma once
#include <cstdint>
#include <string>

// The Unicode character of a code-page character (0 reads as a space).
uint32_t code_page_character(uint8_t character);
// Appends the character in UTF-8 (invalid code points as U+FFFD).
void append_utf8(std::string* text, uint32_t character);
// Appends code-page text in UTF-8.
void append_code_page_text(std::string* text, const uint8_t* data, size_t length);
