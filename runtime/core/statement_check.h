// The statement check of translated code, in its three shapes. Each translated
// statement is written as one of:
//   BASIC_STATEMENT(line, statement);      ordinary statement, retried on request
//   if (BASIC_CONDITION(line, condition))  IF: an error in the condition is
//                                          reported and the THEN block runs
//   BASIC_NOTHING_REPEAT(line);            a line that does nothing at run time
//   BASIC_NOTHING_ONCE(line);              the same, ignoring a retry request
// Translated code records its temporary-string mark once, as `statement_mark`.
#pragma once
#include <cstdint>
#include "runtime/core/basic_string.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame_state.h"

namespace basicrt::internal {

inline bool event_is_pending() { return event_pending.load(std::memory_order_relaxed) != 0; }
inline bool retry_is_set() { return retry_statement.load(std::memory_order_relaxed) != 0; }

template <class Body>
inline void basic_statement(int32_t line, uint32_t mark, Body&& body) {
  for (;;) {
    body();
    free_temporaries(mark, 0);
    if (!event_is_pending()) return;
    statement_event(line);
    if (!retry_is_set()) return;
  }
}

template <class Condition>
inline bool basic_condition(int32_t line, uint32_t mark, Condition&& condition) {
  for (;;) {
    int64_t value = free_temporaries(mark, static_cast<int64_t>(condition()));
    if (value == 0 && !error_pending()) return false;
    if (event_is_pending()) {
      statement_event(line);
      if (retry_is_set()) continue;
    }
    return true;
  }
}

inline void basic_nothing_repeat(int32_t line) {
  while (event_is_pending()) {
    statement_event(line);
    if (!retry_is_set()) return;
  }
}

inline void basic_nothing_once(int32_t line) {
  if (event_is_pending()) {
    statement_event(line);
    retry_statement.store(0, std::memory_order_relaxed);
  }
}

#define BASIC_STATEMENT(line, ...) ::basicrt::internal::basic_statement((line), statement_mark, [&] { __VA_ARGS__; })
#define BASIC_CONDITION(line, ...) \
  ::basicrt::internal::basic_condition((line), statement_mark, [&]() -> int64_t { return (__VA_ARGS__); })
#define BASIC_NOTHING_REPEAT(line) ::basicrt::internal::basic_nothing_repeat(line)
#define BASIC_NOTHING_ONCE(line) ::basicrt::internal::basic_nothing_once(line)

}  // namespace basicrt::internal
