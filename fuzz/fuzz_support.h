// What the fuzz targets share: a check that stops the run, the pending BASIC
// error read and cleared between inputs, the string pools started once, and
// values taken from the input.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"

using namespace basicrt::internal;

// A broken invariant ends the run, so that libFuzzer keeps the input.
inline void check(bool ok) {
  if (!ok) std::abort();
}

// The error an operation raised (0: none).
inline uint32_t pending() { return error_state.error_number.load(std::memory_order_relaxed); }

// Forgets the pending error, so that the next operation runs.
inline void clear_error() {
  error_state.error_number.store(0, std::memory_order_relaxed);
  event_pending.store(0, std::memory_order_relaxed);
}

// The pending error (0: none), forgotten.
inline uint32_t take_error() {
  uint32_t e = pending();
  clear_error();
  return e;
}

// Starts the string pools on the first input.
inline void strings_ready() {
  static bool ready = (strings_init(), true);
  (void)ready;
}

// A string's bytes as a std::string.
inline std::string text_of(const BasicString* s) {
  return std::string(reinterpret_cast<const char*>(s->data), static_cast<size_t>(s->length));
}

// The next sizeof(T) bytes of the input (zeros past its end), consumed.
template <typename T>
T take(const uint8_t*& data, size_t& size) {
  T v{};
  size_t n = size < sizeof v ? size : sizeof v;
  std::memcpy(&v, data, n);
  data += n;
  size -= n;
  return v;
}
