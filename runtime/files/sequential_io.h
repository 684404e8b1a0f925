// PRINT #, INPUT #, LINE INPUT #, and INPUT$ on a file: text files opened
// FOR INPUT, OUTPUT or APPEND, and serial ports in any mode. Negative numbers
// go to the TCP/IP streams (runtime/files/net_streams.h).
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

// One item of PRINT #: the text, then one space with extra_space, then (with
// tab) one more space and spaces up to the next 14-column zone; newline ends
// the line with CR LF.
void file_print(int32_t number, BasicString* text, bool extra_space, bool tab, bool newline);
// One numeric field of INPUT # for integers up to 32 bits, SINGLE and DOUBLE;
// type_code: the width in bits 0-8, bit 28 unsigned, bit 29 floating point.
// 0 after an error. On a TCP/IP stream a read that finds no message returns
// `keep`: translated code passes the variable's own value there.
long double file_input_integer(int32_t number, int32_t type_code, long double keep = 0);
int64_t file_input_int64(int32_t number, int64_t keep = 0);
uint64_t file_input_uint64(int32_t number, uint64_t keep = 0);
// One string field of INPUT #.
void file_input_string(int32_t number, BasicString* variable);
// The end of an INPUT # or LINE INPUT # statement (after its last variable).
void file_input_end(int32_t number);
// LINE INPUT #.
void file_line_input(int32_t number, BasicString* variable);
// The next byte of the file, -1 at its end, -2 after an error (raised).
int32_t file_read_char(int32_t number);
// INPUT$(count, #number): a temporary.
BasicString* file_input_chars(int32_t count, int32_t number);

}  // namespace basicrt::internal
