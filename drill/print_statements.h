// PRINT of a literal and PRINT USING of two single values, in the shapes the
// translated drill uses for them.
#pragma once
#include <cstdint>

// PRINT "text" (a literal of the given length).
void print_literal(const char* text, int32_t length);
// PRINT with no items.
void print_new_line();
// PRINT USING picture; first; second
void print_using_pair(const char* picture, int32_t length, float first, float second);

template <int32_t N>
inline void print_literal(const char (&text)[N]) {
  print_literal(text, N - 1);
}
template <int32_t N>
inline void print_using_pair(const char (&picture)[N], float first, float second) {
  print_using_pair(picture, N - 1, first, second);
}
