/*
 * Copies each literal into a runtime string, checks error_pending before printing, and ends every
 * PRINT with a new line.
 */
#include "drill/print_statements.h"

#include <basicrt.h>

using namespace basicrt::internal;

// fit_print_width runs on the copy before it is printed.
void print_literal(const char* text, int32_t length) {
  BasicString* work = string_new(0, false);
  string_assign(work, string_from_literal(text, length));
  if (!error_pending()) {
    fit_print_width(work);
    print_string(work, false);
    print_string(empty_string, true);
  }
  string_free(work);  // released on the error path too
}

void print_new_line() { print_string(empty_string, true); }

// The position returned for the first field tells the second call where to resume in the picture;
// print_using_finish runs even after an error.
void print_using_pair(const char* picture_text, int32_t length, float first, float second) {
  BasicString* output = string_new(0, false);
  BasicString* picture = string_new(0, false);
  string_assign(picture, string_from_literal(picture_text, length));
  if (!error_pending()) {
    int32_t position = print_using_single(picture, first, 0, output);
    if (!error_pending()) print_using_single(picture, second, position, output);
  }
  print_using_finish(picture, output, true);
}
