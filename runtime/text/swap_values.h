// SWAP of strings, fixed-length strings and records.
#pragma once
#include <cstddef>

namespace basicrt::internal {

struct BasicString;

// SWAP A$, B$: the two variables exchange their strings (the descriptors
// change hands; no text is copied). Works for string array elements too:
// swap_strings(&array_at<BasicString*>(&v->names, i), &v->name).
void swap_strings(BasicString** a, BasicString** b);
// SWAP of two records of one TYPE, or of two fixed-length strings of one
// length: their bytes are exchanged.
void swap_bytes(void* a, void* b, size_t size);

}  // namespace basicrt::internal
