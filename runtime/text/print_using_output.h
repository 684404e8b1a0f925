// The text that one PRINT USING call produces, gathered before it is
// appended to the statement's output string in one step.
#pragma once
#include <cstdint>

namespace basicrt::internal {

struct BasicString;

struct UsingOutput {
  char* data;
  int64_t length;
  int64_t capacity;
  bool failed;  // grew beyond a string's length or out of memory
};

// The one buffer of the program thread, emptied at the start of every call.
extern UsingOutput using_output;

void using_output_reset(UsingOutput* o);
// Makes room for n more characters; false (and failed set) when it cannot.
bool using_output_reserve(UsingOutput* o, int64_t n);

inline void using_put(UsingOutput* o, char c) {
  if (o->length < o->capacity || using_output_reserve(o, 1)) o->data[o->length++] = c;
}
void using_put_run(UsingOutput* o, char c, int64_t n);
void using_put_text(UsingOutput* o, const uint8_t* text, int64_t n);

// Appends the gathered text to out (raising error 14 when the result would
// be too long) and empties the buffer. out is never released, temporary or not.
void using_output_flush(UsingOutput* o, BasicString* out);

}  // namespace basicrt::internal
