// Gathering PRINT USING output and appending it to the output string.
#include "runtime/text/print_using_output.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"

namespace basicrt::internal {

// The buffer is shared by every call. A reset only zeroes its length and clears failed, so the
// memory and capacity grown by one call are reused by later calls.
UsingOutput using_output;

namespace {
constexpr int64_t INITIAL_CAPACITY = 512;
}

void using_output_reset(UsingOutput* o) {
  o->length = 0;
  o->failed = false;
}

bool using_output_reserve(UsingOutput* o, int64_t n) {
  if (o->failed) return false;
  if (n <= o->capacity - o->length) return true;
  // The gathered text may never be longer than a string length can hold (INT32_MAX). Once failed
  // is set, it stays set until the next reset, and every later put is dropped.
  if (n > INT32_MAX - o->length) {
    o->failed = true;
    return false;
  }
  // Capacity starts at 512 and doubles until n fits. For example, with length 500, capacity 512
  // and n 20, only 12 characters are free, so capacity becomes 1024.
  int64_t capacity = o->capacity < INITIAL_CAPACITY ? INITIAL_CAPACITY : o->capacity;
  while (capacity - o->length < n) capacity *= 2;
  auto* data = static_cast<char*>(std::realloc(o->data, static_cast<size_t>(capacity)));
  if (data == nullptr) {
    o->failed = true;
    return false;
  }
  o->data = data;
  o->capacity = capacity;
  return true;
}

void using_put_run(UsingOutput* o, char c, int64_t n) {
  if (n <= 0 || !using_output_reserve(o, n)) return;
  std::memset(o->data + o->length, c, static_cast<size_t>(n));
  o->length += n;
}

void using_put_text(UsingOutput* o, const uint8_t* text, int64_t n) {
  if (n <= 0 || !using_output_reserve(o, n)) return;
  std::memcpy(o->data + o->length, text, static_cast<size_t>(n));
  o->length += n;
}

void using_output_flush(UsingOutput* o, BasicString* out) {
  // Failed and length are read before the reset clears them. The buffer is emptied even when error
  // 14 is raised.
  bool failed = o->failed;
  int64_t n = o->length;
  using_output_reset(o);
  if (failed) {
    raise_error(14);
    return;
  }
  // Empty output leaves out untouched.
  if (n == 0 || error_pending()) return;
  if (n > INT32_MAX - int64_t{out->length}) {
    raise_error(14);
    return;
  }
  // The joined string holds out's old text followed by the gathered text.
  BasicString* joined = string_new(int64_t{out->length} + n, true);
  if (joined == nullptr || error_pending()) return;
  if (out->length > 0) std::memcpy(joined->data, out->data, static_cast<size_t>(out->length));
  std::memcpy(joined->data + out->length, o->data, static_cast<size_t>(n));
  string_assign(out, joined);
}

}  // namespace basicrt::internal
