// COMMON: the variables a program hands to the program it chains to. A
// translated program declares its COMMON list, in declaration order, before
// its prologue; CHAIN writes their values and the next program's start-up
// reads them into its own list.
#pragma once
#include <cstdint>

namespace basicrt::internal {

enum CommonType : int32_t {
  COMMON_INTEGER = 1,    // int16_t
  COMMON_LONG = 2,       // int32_t
  COMMON_INTEGER64 = 3,  // int64_t
  COMMON_SINGLE = 4,     // float
  COMMON_DOUBLE = 5,     // double
  COMMON_STRING = 6,     // BasicString (the variable's descriptor)
};
// Added to an element type: a whole array of it, its BasicArray record. The
// array goes with its bounds and elements, and arrives sized with them
// (dynamic), whatever it held before.
constexpr int32_t COMMON_ARRAY = 16;

struct CommonVariable {
  int32_t type;   // a CommonType, plus COMMON_ARRAY for an array
  void* address;  // the variable's storage, its descriptor for a string, its record for an array
};

// Replaces the program's COMMON list (the array must outlive the program).
void common_declare(const CommonVariable* variables, int32_t count);

extern const CommonVariable* common_variables;
extern int32_t common_count;

}  // namespace basicrt::internal
