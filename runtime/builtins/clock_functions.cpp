// DATE$, TIME$ and COMMAND$ from the system's clock and the kept command line.
#include "runtime/builtins/clock_functions.h"

#include <cstdio>
#include <ctime>

#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"

namespace basicrt::internal {

namespace {
constexpr int32_t ERR_PERMISSION_DENIED = 70;

std::tm local_now() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  // localtime_r fills the caller's struct, so no static storage is shared between calls.
  localtime_r(&now, &parts);
  return parts;
}

BasicString* temporary_of(const char* text, int n) {
  BasicString* s = string_new(n, true);
  // Bounded by both n and the new string's length, so a string that string_new made shorter is not
  // written past its end.
  for (int i = 0; i < n && i < s->length; ++i) s->data[i] = static_cast<uint8_t>(text[i]);
  return s;
}
}  // namespace

BasicString* date_text() {
  if (error_pending()) return string_new(0, true);
  std::tm t = local_now();
  char text[32];
  // tm_mon counts from 0 and tm_year from 1900, so a tm_mon of 2 is written as "03" and the year
  // in full with four digits.
  int n = std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
  return temporary_of(text, n);
}

BasicString* time_text() {
  if (error_pending()) return string_new(0, true);
  std::tm t = local_now();
  char text[32];
  int n = std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return temporary_of(text, n);
}

void date_assign(BasicString*) {
  if (error_pending()) return;
  // The text is ignored; assignment always fails with 70 unless an error is already pending.
  raise_error(ERR_PERMISSION_DENIED);
}

void time_assign(BasicString*) {
  if (error_pending()) return;
  raise_error(ERR_PERMISSION_DENIED);
}

BasicString* command_text() {
  // With no command line kept, COMMAND$ is an empty temporary.
  if (error_pending() || command_line == nullptr) return string_new(0, true);
  BasicString* s = string_new(command_line->length, true);
  // Copies raw bytes up to the new string's length, which matches command_line's length unless
  // string_new shortened it.
  for (int32_t i = 0; i < s->length; ++i) s->data[i] = command_line->data[i];
  return s;
}

}  // namespace basicrt::internal
