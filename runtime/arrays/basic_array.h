// Arrays of every type: DIM with lower and upper bounds, REDIM, ERASE,
// LBOUND, UBOUND and elements whose subscripts are checked (error 9,
// "Subscript out of range").
//
// A translated program keeps one BasicArray record per array in its
// variables (zeroed at the start). Numbers and records are plain bytes;
// fixed-length strings are bytes too and are reached through
// string_fixed_view; variable-length strings are elements of kind
// ARRAY_STRINGS, each a BasicString* that the array owns.
// OPTION BASE is the lower bound that the translator passes for a dimension
// written without TO.
#pragma once
#include <cstdint>
#include <initializer_list>

namespace basicrt::internal {

struct BasicString;

constexpr int32_t ARRAY_MAX_DIMENSIONS = 8;
// Element kinds.
constexpr int32_t ARRAY_BYTES = 0;    // numbers, records, fixed-length strings
constexpr int32_t ARRAY_STRINGS = 1;  // variable-length strings

struct BasicArray {
  uint8_t* data;          // elements, first subscript varying slowest; null when not dimensioned
  int64_t element_size;   // bytes per element
  int64_t count;          // elements
  int32_t kind;           // ARRAY_BYTES or ARRAY_STRINGS
  int32_t dimensions;
  uint8_t dynamic;        // REDIM may size it again; ERASE frees it
  int64_t lower[ARRAY_MAX_DIMENSIONS];
  int64_t extent[ARRAY_MAX_DIMENSIONS];  // upper - lower + 1
};

// DIM: `bounds` holds a lower and an upper bound per dimension. A static
// array is sized once: a second DIM is "Duplicate definition" (10). Upper
// below lower is 9; more elements than memory holds is "Out of memory" (7).
// Elements start at 0 (strings empty).
void array_dim(BasicArray* a, int64_t element_size, int32_t kind, bool dynamic,
               std::initializer_list<int64_t> bounds);
// DIM with the bounds in an array: `bounds` holds 2 x `dimensions` values.
void array_dim_bounds(BasicArray* a, int64_t element_size, int32_t kind, bool dynamic, const int64_t* bounds,
                      int32_t dimensions);
// REDIM: sizes a dynamic array, the first time as DIM does, and again later
// with its elements reset (with `keep`, REDIM PRESERVE: the elements that
// still exist keep their values; only the last dimension may change then,
// else 9). The element size and kind count only the first time. An array
// sized by a static DIM gives 10.
void array_redim(BasicArray* a, int64_t element_size, int32_t kind, bool keep,
                 std::initializer_list<int64_t> bounds);
// ERASE: a dynamic array is freed (it must be dimensioned again); a static
// one keeps its size and its elements return to 0 and "".
void array_erase(BasicArray* a);
// Frees any array, static ones included, and leaves it not dimensioned: for
// the arrays local to a SUB or FUNCTION as it returns.
void array_free(BasicArray* a);
// LBOUND(a, dimension) and UBOUND(a, dimension); dimension is 1-based.
int64_t array_lbound(const BasicArray* a, int32_t dimension);
int64_t array_ubound(const BasicArray* a, int32_t dimension);

// The slot of a rejected subscript: error 9 has been raised and the caller
// reads 0 or "" and writes where nothing is kept.
[[gnu::cold, gnu::noinline]] void* array_subscript_fault(const BasicArray* a);

// The address of an element, subscripts checked. Every subscript is held
// against its own dimension, so the address stays inside the array whatever
// the count of subscripts (an array not dimensioned has extents of 0).
inline void* array_element(const BasicArray* a, int64_t i) {
  uint64_t offset = static_cast<uint64_t>(i) - static_cast<uint64_t>(a->lower[0]);
  if (offset >= static_cast<uint64_t>(a->extent[0])) return array_subscript_fault(a);
  return a->data + offset * static_cast<uint64_t>(a->element_size);
}
inline void* array_element(const BasicArray* a, int64_t i, int64_t j) {
  uint64_t oi = static_cast<uint64_t>(i) - static_cast<uint64_t>(a->lower[0]);
  uint64_t oj = static_cast<uint64_t>(j) - static_cast<uint64_t>(a->lower[1]);
  if (oi >= static_cast<uint64_t>(a->extent[0]) || oj >= static_cast<uint64_t>(a->extent[1]))
    return array_subscript_fault(a);
  return a->data + (oi * static_cast<uint64_t>(a->extent[1]) + oj) * static_cast<uint64_t>(a->element_size);
}
// Any number of subscripts.
void* array_element_n(const BasicArray* a, std::initializer_list<int64_t> subscripts);

// Typed forms: A%(I) is array_at<int16_t>(&v->a, i); a string element is
// array_at<BasicString*>(&v->names, i).
template <typename T>
inline T& array_at(const BasicArray* a, int64_t i) {
  return *static_cast<T*>(array_element(a, i));
}
template <typename T>
inline T& array_at(const BasicArray* a, int64_t i, int64_t j) {
  return *static_cast<T*>(array_element(a, i, j));
}

}  // namespace basicrt::internal
