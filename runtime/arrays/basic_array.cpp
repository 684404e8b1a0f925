// DIM, REDIM, ERASE, LBOUND, UBOUND and the subscript check's error path.
#include "runtime/arrays/basic_array.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"

namespace basicrt::internal {

namespace {
constexpr int32_t ERR_OUT_OF_MEMORY = 7;
constexpr int32_t ERR_SUBSCRIPT = 9;
constexpr int32_t ERR_DUPLICATE = 10;
constexpr int32_t CRITICAL_OUT_OF_MEMORY = 257;
// The largest array: beyond it the size of its bytes is not kept in 63 bits.
constexpr uint64_t MAX_ARRAY_BYTES = uint64_t{1} << 48;

// Where a rejected subscript reads and writes: zeroed bytes, or a string
// that is emptied each time.
alignas(16) uint8_t fault_small[64];
// Starts at the static buffer and is replaced by a heap block only when a fault needs a slot
// larger than 64 bytes; fault_size holds the current length.
uint8_t* fault_bytes = fault_small;
uint64_t fault_size = sizeof fault_small;
BasicString* fault_string = nullptr;

struct Shape {
  int32_t dimensions;
  int64_t lower[ARRAY_MAX_DIMENSIONS];
  int64_t extent[ARRAY_MAX_DIMENSIONS];
  uint64_t count;
};

// Checks the bounds and the size; false after raising the error.
bool shape_of(const int64_t* b, size_t values, int64_t element_size, Shape* shape) {
  // Bounds come as lower/upper pairs, so an odd count, no pair, more than ARRAY_MAX_DIMENSIONS
  // pairs or a non-positive element size are all error 9.
  size_t n = values / 2;
  if (values % 2 != 0 || n == 0 || n > ARRAY_MAX_DIMENSIONS || element_size <= 0) {
    raise_error(ERR_SUBSCRIPT);
    return false;
  }
  shape->dimensions = static_cast<int32_t>(n);
  shape->count = 1;
  for (size_t d = 0; d < n; ++d) {
    // Computed in 128 bits so that upper minus lower cannot wrap: lower INT64_MIN with upper
    // INT64_MAX gives 2^64, which then fails as out of memory. An extent of 0 (upper one below
    // lower) passes and gives an empty array.
    __int128 extent = static_cast<__int128>(b[2 * d + 1]) - b[2 * d] + 1;
    if (extent < 0) {
      raise_error(ERR_SUBSCRIPT);
      return false;
    }
    if (extent > static_cast<__int128>(MAX_ARRAY_BYTES)) {
      raise_error(ERR_OUT_OF_MEMORY);
      return false;
    }
    shape->lower[d] = b[2 * d];
    shape->extent[d] = static_cast<int64_t>(extent);
    __int128 count = static_cast<__int128>(shape->count) * extent;
    // The running element count times the element size is held to 2^48 bytes: 2^46 elements of 8
    // bytes is 2^49 bytes, so error 7 is raised before anything is allocated.
    if (count * element_size > static_cast<__int128>(MAX_ARRAY_BYTES)) {
      raise_error(ERR_OUT_OF_MEMORY);
      return false;
    }
    shape->count = static_cast<uint64_t>(count);
  }
  return true;
}

void release_strings(BasicArray* a) {
  if (a->kind != ARRAY_STRINGS || a->data == nullptr) return;
  auto** strings = reinterpret_cast<BasicString**>(a->data);
  for (int64_t i = 0; i < a->count; ++i) {
    if (strings[i] != nullptr) string_free(strings[i]);
    strings[i] = nullptr;
  }
}

// Fills elements [from, to) of a fresh block with empty strings.
void fill_strings(uint8_t* data, uint64_t from, uint64_t to) {
  auto** strings = reinterpret_cast<BasicString**>(data);
  for (uint64_t i = from; i < to; ++i) strings[i] = string_new(0, false);
}

// Allocates and installs a shape; false after raising the error.
bool install(BasicArray* a, const Shape& shape, uint8_t* kept, int64_t kept_count) {
  uint64_t bytes = shape.count * static_cast<uint64_t>(a->element_size);
  // calloc zero-fills, so numeric elements start at 0; a zero-element array still gets one byte,
  // so data is non-null and the array counts as dimensioned.
  auto* data = static_cast<uint8_t*>(std::calloc(bytes == 0 ? 1 : bytes, 1));
  if (data == nullptr) {
    raise_error(ERR_OUT_OF_MEMORY);
    return false;
  }
  uint64_t keep = 0;
  if (kept != nullptr) {
    // Copies the leading elements byte for byte, at most the new count; for strings this moves the
    // old descriptor pointers, so the new block takes them over.
    keep = std::min<uint64_t>(static_cast<uint64_t>(kept_count), shape.count);
    std::memcpy(data, kept, keep * static_cast<uint64_t>(a->element_size));
  }
  // Only the slots after the kept ones get new empty strings; the kept ones are the old
  // descriptors.
  if (a->kind == ARRAY_STRINGS) fill_strings(data, keep, shape.count);
  a->data = data;
  a->count = static_cast<int64_t>(shape.count);
  a->dimensions = shape.dimensions;
  // Unused dimensions are cleared so that no old bounds survive a change to fewer dimensions.
  for (int32_t d = 0; d < ARRAY_MAX_DIMENSIONS; ++d) {
    a->lower[d] = d < shape.dimensions ? shape.lower[d] : 0;
    a->extent[d] = d < shape.dimensions ? shape.extent[d] : 0;
  }
  return true;
}

// Frees only the element block; any string descriptors must already have been released, which is
// why callers run release_strings first.
void forget(BasicArray* a) {
  std::free(a->data);
  a->data = nullptr;
  a->count = 0;
  a->dimensions = 0;
  for (int32_t d = 0; d < ARRAY_MAX_DIMENSIONS; ++d) a->lower[d] = a->extent[d] = 0;
}
}  // namespace

void array_dim(BasicArray* a, int64_t element_size, int32_t kind, bool dynamic,
               std::initializer_list<int64_t> bounds) {
  // The list holds bound pairs, so its size halves to a dimension count.
  array_dim_bounds(a, element_size, kind, dynamic, bounds.begin(), static_cast<int32_t>(bounds.size() / 2));
}

void array_dim_bounds(BasicArray* a, int64_t element_size, int32_t kind, bool dynamic, const int64_t* bounds,
                      int32_t dimensions) {
  // A pending error makes the call do nothing, as in the other entry points here.
  if (error_pending()) return;
  if (a->data != nullptr) {
    raise_error(ERR_DUPLICATE);
    return;
  }
  // A string array holds pointers, whatever element size the caller passed.
  if (kind == ARRAY_STRINGS) element_size = sizeof(BasicString*);
  Shape shape;
  // A negative count gives an odd number of values: error 9.
  size_t values = dimensions < 0 ? 1 : 2 * static_cast<size_t>(dimensions);
  if (!shape_of(bounds, values, element_size, &shape)) return;
  a->element_size = element_size;
  a->kind = kind;
  a->dynamic = dynamic ? 1 : 0;
  // On failure install has already raised the error, and the array stays not dimensioned because
  // data is still null.
  install(a, shape, nullptr, 0);
}

void array_redim(BasicArray* a, int64_t element_size, int32_t kind, bool keep,
                 std::initializer_list<int64_t> bounds) {
  if (error_pending()) return;
  if (a->data == nullptr) {
    // An array that is not dimensioned is created as dynamic, with the caller's element size and
    // kind.
    array_dim(a, element_size, kind, true, bounds);
    return;
  }
  if (!a->dynamic) {
    raise_error(ERR_DUPLICATE);
    return;
  }
  Shape shape;
  // The stored element size is used, not the argument: size and kind are fixed by the first
  // sizing.
  if (!shape_of(bounds.begin(), bounds.size(), a->element_size, &shape)) return;
  if (keep && a->data != nullptr) {
    // Only the last dimension may change: the elements keep their places.
    bool same = shape.dimensions == a->dimensions;
    for (int32_t d = 0; same && d + 1 < shape.dimensions; ++d)
      same = shape.lower[d] == a->lower[d] && shape.extent[d] == a->extent[d];
    if (!same) {
      raise_error(ERR_SUBSCRIPT);
      return;
    }
    uint8_t* old = a->data;
    int64_t old_count = a->count;
    if (a->kind == ARRAY_STRINGS) {
      // Strings past the new end go; the others move with their descriptors.
      auto** strings = reinterpret_cast<BasicString**>(old);
      // Strings past the new count are freed now, because install copies only the first
      // shape.count pointers and the rest would be lost.
      for (int64_t i = static_cast<int64_t>(shape.count); i < old_count; ++i) string_free(strings[i]);
    }
    // If the new block cannot be allocated, the remaining old strings and the old block are freed
    // and the array is left not dimensioned, so no element points at freed memory.
    if (!install(a, shape, old, old_count)) {
      if (a->kind == ARRAY_STRINGS) {
        auto** strings = reinterpret_cast<BasicString**>(old);
        for (int64_t i = 0; i < std::min<int64_t>(old_count, static_cast<int64_t>(shape.count)); ++i)
          string_free(strings[i]);
      }
      std::free(old);
      forget(a);
      return;
    }
    std::free(old);
    return;
  }
  // Without PRESERVE every element goes, and the array is rebuilt with zeroes and fresh empty
  // strings.
  release_strings(a);
  forget(a);
  install(a, shape, nullptr, 0);
}

void array_erase(BasicArray* a) {
  if (error_pending() || a->data == nullptr) return;
  if (a->dynamic) {
    release_strings(a);
    forget(a);
    return;
  }
  if (a->kind == ARRAY_STRINGS) {
    auto** strings = reinterpret_cast<BasicString**>(a->data);
    // A static string array keeps its descriptors; each one is emptied in place.
    for (int64_t i = 0; i < a->count; ++i) string_assign(strings[i], empty_string);
  } else {
    std::memset(a->data, 0, static_cast<size_t>(a->count * a->element_size));
  }
}

void array_free(BasicArray* a) {
  release_strings(a);
  forget(a);
}

int64_t array_lbound(const BasicArray* a, int32_t dimension) {
  if (error_pending()) return 0;
  // An array that is not dimensioned, or a dimension outside 1 to dimensions, is error 9.
  if (a->data == nullptr || dimension < 1 || dimension > a->dimensions) {
    raise_error(ERR_SUBSCRIPT);
    return 0;
  }
  return a->lower[dimension - 1];
}

int64_t array_ubound(const BasicArray* a, int32_t dimension) {
  if (error_pending()) return 0;
  if (a->data == nullptr || dimension < 1 || dimension > a->dimensions) {
    raise_error(ERR_SUBSCRIPT);
    return 0;
  }
  // The upper bound is lower + extent - 1: DIM A(-3 TO 5) stores lower -3 and extent 9, which
  // gives 5.
  return a->lower[dimension - 1] + a->extent[dimension - 1] - 1;
}

void* array_element_n(const BasicArray* a, std::initializer_list<int64_t> subscripts) {
  if (static_cast<int32_t>(subscripts.size()) != a->dimensions || a->data == nullptr)
    return array_subscript_fault(a);
  uint64_t index = 0;
  int32_t d = 0;
  for (int64_t s : subscripts) {
    // Unsigned subtraction turns a subscript below the lower bound into a huge offset, so one
    // comparison checks both ends: lower 1 with subscript 0 gives 2^64 - 1, which fails.
    uint64_t offset = static_cast<uint64_t>(s) - static_cast<uint64_t>(a->lower[d]);
    if (offset >= static_cast<uint64_t>(a->extent[d])) return array_subscript_fault(a);
    // Row-major index: with extents 3 and 4 and offsets (2, 1), index goes 0*3+2 = 2, then 2*4+1 =
    // 9.
    index = index * static_cast<uint64_t>(a->extent[d]) + offset;
    ++d;
  }
  return a->data + index * static_cast<uint64_t>(a->element_size);
}

void* array_subscript_fault(const BasicArray* a) {
  raise_error(ERR_SUBSCRIPT);
  // A string element (or one of an array never dimensioned, whose kind is
  // not known) reads as an empty string.
  bool strings = a->kind == ARRAY_STRINGS || a->element_size == 0;
  // The slot must hold the element the caller will read or write, and at least one pointer so that
  // it can stand for a string.
  uint64_t need = std::max<uint64_t>(a->element_size > 0 ? static_cast<uint64_t>(a->element_size) : 0,
                                     sizeof(BasicString*));
  if (need > fault_size) {
    auto* bigger = static_cast<uint8_t*>(std::calloc(need, 1));
    // No room for a slot as large as the element: the critical "Out of
    // memory" ends the process.
    if (bigger == nullptr) raise_error(CRITICAL_OUT_OF_MEMORY);
    // The static buffer is never freed; only an earlier heap slot is.
    if (fault_bytes != fault_small) std::free(fault_bytes);
    fault_bytes = bigger;
    fault_size = need;
  }
  // Cleared on every fault, so a write through an earlier faulted slot never shows up in a later
  // read.
  std::memset(fault_bytes, 0, need);
  if (strings) {
    if (fault_string == nullptr) fault_string = string_new(0, false);
    string_assign(fault_string, empty_string);
    // The slot holds a pointer to one reusable string, which the caller may assign to; it is
    // emptied again at the next fault.
    std::memcpy(fault_bytes, &fault_string, sizeof fault_string);
  }
  return fault_bytes;
}

}  // namespace basicrt::internal
