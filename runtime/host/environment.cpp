// The process environment for ENVIRON$ and ENVIRON.
//
// Changes go through setenv and unsetenv, which copy their arguments, so the
// environment never refers to a buffer of ours.
#include "runtime/host/environment.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"

namespace basicrt::internal {

// Starts at 1, so before environment_startup runs, ENVIRON$(n) gives "" for every n of 1 or more.
int32_t environment_count = 1;

namespace {

// Copies length bytes into a new temporary string; the copy is skipped when string_new gave null
// or an error is pending.
BasicString* text_copy(const char* text, size_t length) {
  BasicString* s = string_new(static_cast<int64_t>(length), true);
  if (s != nullptr && length > 0 && !error_pending()) std::memcpy(s->data, text, length);
  return s;
}

BasicString* empty_text() { return string_new(0, true); }

}  // namespace

void environment_startup() {
  int64_t n = 0;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) ++n;
  // One more than the entry count, since entries are numbered from 1: with 3 entries the count is
  // 4, and ENVIRON$(1) to ENVIRON$(3) are answered.
  environment_count = n >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(n + 1);
}

BasicString* environment_value(BasicString* name) {
  if (error_pending() || name == nullptr || name->length <= 0) return empty_text();
  auto length = static_cast<size_t>(name->length);
  // A name holding '=' matches nothing, and neither does one holding a NUL, which strncmp would
  // cut short.
  if (std::memchr(name->data, '=', length) != nullptr || std::memchr(name->data, 0, length) != nullptr)
    return empty_text();
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const char* entry = *e;
    // strncmp stops at the entry's NUL, so a shorter entry fails; entry[length] == '=' rejects
    // longer names that merely begin with this one, such as PATHX for PATH.
    if (std::strncmp(entry, reinterpret_cast<const char*>(name->data), length) == 0 && entry[length] == '=') {
      const char* value = entry + length + 1;
      return text_copy(value, std::strlen(value));
    }
  }
  return empty_text();
}

BasicString* environment_entry(int32_t n) {
  if (error_pending()) return empty_text();
  if (n <= 0) {
    raise_error(5);
    return empty_text();
  }
  // The count also rises when ENVIRON removes a variable, so fewer entries may remain than it
  // allows; the walk below then still ends with "".
  if (n >= environment_count) return empty_text();
  int32_t index = 1;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e, ++index) {
    if (index == n) return text_copy(*e, std::strlen(*e));
  }
  return empty_text();
}

void environment_set(BasicString* assignment) {
  if (error_pending() || assignment == nullptr) return;
  size_t length = assignment->length > 0 ? static_cast<size_t>(assignment->length) : 0;
  // The text as the C library sees it: up to its first NUL.
  const void* nul = std::memchr(assignment->data, 0, length);
  if (nul != nullptr) length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - assignment->data);
  // A private NUL-terminated copy, because the '=' is overwritten to split name from value before
  // setenv or unsetenv gets them.
  char* buffer = static_cast<char*>(std::malloc(length + 1));
  if (buffer == nullptr) {
    raise_error(7);
    return;
  }
  if (length > 0) std::memcpy(buffer, assignment->data, length);
  buffer[length] = '\0';
  char* equals = std::strchr(buffer, '=');
  // No '=', or '=' as the first character (an empty name), changes nothing, but the count below
  // still rises.
  if (equals != nullptr && equals != buffer) {
    *equals = '\0';
    const char* value = equals + 1;
    if (*value == '\0') {
      unsetenv(buffer);
    } else {
      setenv(buffer, value, 1);
    }
  }
  std::free(buffer);
  // Counted whether or not the environment changed, stopping at INT32_MAX so that it never wraps.
  if (environment_count < INT32_MAX) ++environment_count;
}

}  // namespace basicrt::internal
